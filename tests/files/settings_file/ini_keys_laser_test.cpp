// Laser, raster engraving, laser-probe scanner and touch-probe scan keys.
#include <climits>
#include <vector>

#include "ini_keys_fixture.h"

namespace {

// Without letters LASER still configures everything: raster axes 0 and 1, power 100 percent, feed
// fraction 1, and the slider at the top of its 1 to 100 range.
TEST_F(IniKeysTest, LaserWithNoLettersUsesFullPowerAndFeed) {
    // Axes other than 0 and 1 are set first, so the checks below prove that the line put the
    // defaults back.
    g_BitmapEngrave.SetRasterAxes(4, 5);
    ASSERT_TRUE(Run("LASER="));
    EXPECT_EQ(g_BitmapEngrave.firstAxis, 0);
    EXPECT_EQ(g_BitmapEngrave.secondAxis, 1);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 100.0f);
    EXPECT_FLOAT_EQ(g_LaserFeedFraction, 1.0f);
    EXPECT_EQ(Load(Block(), shm::VectorLaserEnabled), 1);
    EXPECT_EQ(Load(Block(), shm::VectorLaserTwoLevel), 0);
    EXPECT_EQ(g_LaserConfigured, 1);
    EXPECT_EQ(g_LaserSlider.shown, 1);
    EXPECT_EQ(g_LaserSlider.value, 100);
    EXPECT_EQ(g_LaserSlider.lowest, 1);
    EXPECT_EQ(g_LaserSlider.highest, 100);
}

TEST_F(IniKeysTest, LaserPowerAndFeedOutOfRangeAreZeroAndReported) {
    struct Case {
        const char* line;
        bool accepted;
        float power;
        float fraction;
    };
    // P and D are judged separately, so a bad one becomes zero and the other keeps its value:
    // "P150" gives power 0 with feed 1. A given 0 counts as full, not as off. Power is stored in
    // percent, feed as a fraction, so D50 becomes 0.5.
    const std::vector<Case> cases = {
        {"LASER=P150", false, 0.0f, 1.0f},  {"LASER=P-5", false, 0.0f, 1.0f},
        {"LASER=P0 D0", true, 100.0f, 1.0f}, {"LASER=P40 D50", true, 40.0f, 0.5f},
        {"LASER=D150", false, 100.0f, 0.0f}, {"LASER=D-1 P100", false, 100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        StartClean();
        EXPECT_EQ(Run(c.line), c.accepted) << c.line;
        EXPECT_FLOAT_EQ(g_LaserPowerPercent, c.power) << c.line;
        EXPECT_FLOAT_EQ(g_LaserFeedFraction, c.fraction) << c.line;
        // The vector laser is switched on even by a line that reports an error; a bad power or
        // feed does not undo it.
        EXPECT_EQ(Load(Block(), shm::VectorLaserEnabled), 1) << c.line;
    }
}

TEST_F(IniKeysTest, LaserRasterLetters) {
    // O goes into a whole number and loses its fraction, 40.7 becoming 40. U is a switch: 1 stores
    // a round-up of 0.99, 0 stores none.
    ASSERT_TRUE(Run("LASER=A1 B0 R2.5 S0 M0.3 O40.7 U1 T1"));
    // A reference, not a copy, so the checks after the second LASER line see its changes.
    const CBitmapEngrave& raster = g_BitmapEngrave;
    EXPECT_EQ(raster.firstAxis, 1);
    EXPECT_EQ(raster.secondAxis, 0);
    EXPECT_FLOAT_EQ(raster.rotaryRadius, 2.5f);
    EXPECT_EQ(raster.trimBlanks, 0);
    EXPECT_FLOAT_EQ(raster.minRunUp, 0.3f);
    EXPECT_EQ(raster.fixedRunUp, 40);
    EXPECT_FLOAT_EQ(raster.stepRoundUp, 0.99f);
    EXPECT_EQ(Load(Block(), shm::VectorLaserTwoLevel), 1);
    ASSERT_TRUE(Run("LASER=S2 U0"));
    EXPECT_EQ(raster.trimBlanks, 0);  // only 0 or 1 are taken
    EXPECT_EQ(raster.stepRoundUp, 0.0f);
}

TEST_F(IniKeysTest, LaserRasterAxesOutsideTheSlotsAreRefused) {
    g_BitmapEngrave.SetRasterAxes(0, 1);
    // The axis is refused and keeps its old slot, but P50 on the same line is still stored. A
    // false result therefore does not mean that nothing changed.
    EXPECT_FALSE(Run("LASER=A8 P50"));
    EXPECT_EQ(g_BitmapEngrave.firstAxis, 0);
    EXPECT_FLOAT_EQ(g_LaserPowerPercent, 50.0f);
}

TEST_F(IniKeysTest, RasterRunUpKeys) {
    ASSERT_TRUE(Run("BMPOFFSET=L1 H3 S100"));  // F missing: nothing changes
    EXPECT_EQ(g_BitmapEngrave.highRunUp, 0);
    // All four letters are present, so the line takes effect; L1.9 is cut to 1.
    ASSERT_TRUE(Run("BMPOFFSET=L1.9 H3 S100 F400"));
    EXPECT_EQ(g_BitmapEngrave.fixedRunUp, 0);
    EXPECT_EQ(g_BitmapEngrave.lowRunUp, 1);
    EXPECT_EQ(g_BitmapEngrave.highRunUp, 3);
    EXPECT_EQ(g_BitmapEngrave.lowSpeed, 100);
    EXPECT_EQ(g_BitmapEngrave.highSpeed, 400);
    // BMPSET writes the same run-up fields as the M and O letters of LASER. It switches the vector
    // laser on too, but leaves the laser marked as not configured.
    ASSERT_TRUE(Run("BMPSET=M0.2 O12"));
    EXPECT_FLOAT_EQ(g_BitmapEngrave.minRunUp, 0.2f);
    EXPECT_EQ(g_BitmapEngrave.fixedRunUp, 12);
    EXPECT_EQ(Load(Block(), shm::VectorLaserEnabled), 1);
    EXPECT_EQ(g_LaserConfigured, 0);
    // BMPMARGIN is another way to set the smallest run-up, so its 0.4 replaces the 0.2 from
    // BMPSET.
    ASSERT_TRUE(Run("BMPMARGIN=0.4"));
    EXPECT_FLOAT_EQ(g_BitmapEngrave.minRunUp, 0.4f);
    ASSERT_TRUE(Run("BMPSTART=m3 s1000"));
    ASSERT_TRUE(Run("BMPEND=m5"));
    EXPECT_STREQ(g_BitmapEngrave.startCommand, "M3 S1000");
    EXPECT_STREQ(g_BitmapEngrave.endCommand, "M5");
}

TEST_F(IniKeysTest, LaserScanAddsToItsOffsetsAndHoldsItsBounds) {
    // The offsets start from known values because X and Y are added to them: two lines with X10
    // take 520 to 540, and Y-5 takes 415 to 410.
    g_LaserScanSettings.x = 520;
    g_LaserScanSettings.y = 415;
    g_LaserScanSettings.overTravelFactor = 1.0f;
    ASSERT_TRUE(Run("LASERSCAN=X10"));
    // Apart from X and Y, most letters here are out of range to show what each falls back to: M-2
    // and W-1 become 0, U0.5 leaves the factor at 1, A2 gives axis 0 and O3 gives sign 1.
    ASSERT_TRUE(Run("LASERSCAN=X10 Y-5 M-2 U0.5 W-1 A2 O3 T1 R3"));
    const LaserScanSettings& scanner = g_LaserScanSettings;
    EXPECT_EQ(scanner.x, 540);
    EXPECT_EQ(scanner.y, 410);
    EXPECT_EQ(scanner.overTravel, 0.0f);
    EXPECT_FLOAT_EQ(scanner.overTravelFactor, 1.0f);
    EXPECT_EQ(scanner.overTravelPoints, 0);
    EXPECT_EQ(scanner.scanAxis, 0);
    EXPECT_EQ(scanner.rotationSign, 1);
    EXPECT_EQ(scanner.counterKind, 1);
    EXPECT_EQ(scanner.rotaryAxis, 3);
    // No S has been given, so the sync channel is 5, and its output bit is 1 shifted left by 5,
    // which is 32.
    EXPECT_EQ(scanner.syncChannel, 5);
    EXPECT_EQ(Load(Block(), shm::ScannerPresent), 1);
    EXPECT_EQ(Load(Block(), shm::OutputFreqBit), 32);
    // S2 moves the bit to 1 shifted left by 2, which is 4. P1 sets the active-high flag in the
    // step line slot of that same channel.
    ASSERT_TRUE(Run("LASERSCAN=S2 P1 O-1"));
    EXPECT_EQ(Load(Block(), shm::OutputFreqBit), 4);
    EXPECT_EQ(Load(Block(), shm::AxisStepActiveHigh, 2), 1);
    EXPECT_EQ(scanner.rotationSign, -1);
}

// Offsets added past the int range stay at its bound; the line is still taken.
TEST_F(IniKeysTest, LaserScanOffsetsAddedPastTheIntRangeStayAtItsBound) {
    struct Case {
        int start;
        const char* line;
        int x;
        int y;
    };
    // Both offsets start at the same value but are bounded separately. From 15520, adding
    // 2147483647 stops at INT_MAX, while adding -2147483648 still fits and gives -2147468128. The
    // last row's X does not even fit 64 bits, and its missing Y leaves that offset alone.
    const std::vector<Case> cases = {
        {15520, "LASERSCAN=X2147483647 Y-2147483648", INT_MAX, 15520 + INT_MIN},
        {-10, "LASERSCAN=X-2147483648 Y2147483647", INT_MIN, INT_MAX - 10},
        {INT_MAX, "LASERSCAN=X1 Y1", INT_MAX, INT_MAX},
        {INT_MAX, "LASERSCAN=X-1 Y0", INT_MAX - 1, INT_MAX},
        {15520, "LASERSCAN=X9999999999999999999", INT_MAX, 15520},
    };
    for (const Case& c : cases) {
        StartClean();
        g_LaserScanSettings.x = c.start;
        g_LaserScanSettings.y = c.start;
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(g_LaserScanSettings.x, c.x) << c.line;
        EXPECT_EQ(g_LaserScanSettings.y, c.y) << c.line;
    }
}

// The sync channel is one of the card's six step lines: its bit goes into tick commands
// and it indexes the step line table.
TEST_F(IniKeysTest, LaserScanSyncChannelPastTheStepLinesIsRefused) {
    // Channels 0 to 5 are valid. 6 is the first one past the end, -1 the first below, and 40 would
    // also shift a bit out of a 32-bit word.
    for (const char* line : {"LASERSCAN=S6 P1", "LASERSCAN=S8 P1", "LASERSCAN=S-1 P1",
                             "LASERSCAN=S40"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Load(Block(), shm::ScannerPresent), 0) << line;
        EXPECT_EQ(Load(Block(), shm::OutputFreqBit), 0) << line;
        // All axis slots are checked, since a bad channel used as an index could set the flag in a
        // slot other than the expected one.
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            EXPECT_EQ(Load(Block(), shm::AxisStepActiveHigh, axis), 0) << line;
        }
    }
}

TEST_F(IniKeysTest, ScanStopSpeedLimitIsAtLeastTen) {
    struct Case {
        const char* line;
        int limit;
    };
    // The four limits fit twice S less one, with 10 as the floor: S20 gives 2 * 19 = 38 and S7
    // gives 2 * 6 = 12, while S3 would give 4 and is raised to 10.
    for (const Case& c : std::vector<Case>{{"SCAN=T1 C1 S3", 10}, {"SCAN=T1 C1 S20", 38},
                                           {"SCAN=T2 C1 S6", 10}, {"SCAN=T2 C1 S7", 12}}) {
        StartClean();
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(Load(Block(), shm::StopSpeedLimit), c.limit) << c.line;
    }
}

TEST_F(IniKeysTest, ScanStoresTheProbeSettings) {
    // C counts inputs from one and is stored from zero, so C12 becomes 11; A is stored as written.
    ASSERT_TRUE(Run("SCAN=T2 A3 C12 H0.01 F20 P40 R900 D3 U0 O-1 L0.004"));
    EXPECT_EQ(g_ScanType, 2);
    EXPECT_EQ(Load(Block(), shm::ProbeAxis), 3);
    EXPECT_EQ(Load(Block(), shm::ProbeInput), 11);
    EXPECT_EQ(Load(Block(), shm::ProbeDebounce), 3);
    EXPECT_FLOAT_EQ(g_ProbeSettings.h, 0.01f);
    EXPECT_FLOAT_EQ(g_ProbeSettings.r, 900.0f);
    EXPECT_FLOAT_EQ(g_ProbeSettings.l, 0.004f);
    EXPECT_EQ(g_ProbeSettings.optionU, 0);
    EXPECT_EQ(g_ProbeSettings.direction, -1);
    // C64 is the last input, stored as 63. A negative debounce becomes 0 and the line is still
    // taken.
    ASSERT_TRUE(Run("SCAN=T1 C64 D-2"));
    EXPECT_EQ(Load(Block(), shm::ProbeInput), 63);
    EXPECT_EQ(Load(Block(), shm::ProbeDebounce), 0);
}

TEST_F(IniKeysTest, ScanTypeOtherThanOneOrTwoStoresNothing) {
    for (const char* line : {"SCAN=T3 C1 S20", "SCAN=T0 C1", "SCAN=C1 S20"}) {
        StartClean();
        // The type starts at 1, so the 0 checked below shows that a refused line clears the
        // earlier type instead of keeping it.
        g_ScanType = 1;
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_ScanType, 0) << line;
        EXPECT_EQ(Load(Block(), shm::StopSpeedLimit), 0) << line;
    }
}

// The probe input and axis index the engine's input and axis tables; a line without C or
// A keeps the input and axis the probe has.
TEST_F(IniKeysTest, ScanProbeInputAndAxisOutsideTheTablesAreRefused) {
    struct Case {
        const char* line;
        bool accepted;
        int input;
        int axis;
    };
    // Letters stand or fall one by one: "C65 A1" reports an error but stores axis 1, and "C5 A8"
    // stores input 4 while the axis stays 0. The O2 row is refused as well, with its input kept.
    for (const Case& c : std::vector<Case>{{"SCAN=T1 C0", false, 0, 0}, {"SCAN=T1 C65 A1", false, 0, 1},
                                           {"SCAN=T1 C128", false, 0, 0}, {"SCAN=T1", true, 0, 0},
                                           {"SCAN=T2", true, 0, 0}, {"SCAN=T2 A2", true, 0, 2},
                                           {"SCAN=T1 C5 A8", false, 4, 0}, {"SCAN=T1 C5 O2", false, 4, 0}}) {
        StartClean();
        EXPECT_EQ(Run(c.line), c.accepted) << c.line;
        // Character 6 is the digit after "SCAN=T", so each row has to begin that way. The type is
        // stored even when the line is refused.
        EXPECT_EQ(g_ScanType, c.line[6] - '0') << c.line;
        EXPECT_EQ(Load(Block(), shm::ProbeInput), c.input) << c.line;
        EXPECT_EQ(Load(Block(), shm::ProbeAxis), c.axis) << c.line;
    }
    ASSERT_TRUE(Run("FSLOCK=1"));
    EXPECT_EQ(g_FrameScanLock, 1);
}

}  // namespace
