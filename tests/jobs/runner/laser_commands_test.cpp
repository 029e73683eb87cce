// The laser and raster commands in jobs: L249 to L256 as the card link, the ring and the
// engraver's settings see them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../../import/bmp_test_image.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_laser.h"
#include "data/state/job_levels.h"
#include "import/bitmap_engrave.h"
#include "interp/command_protocol.h"
#include "machine/bitmap_raster.h"
#include "machine_job_fixture.h"
#include "motion/file_restart.h"
#include "motion/record_writers.h"

namespace runnertest {
namespace {

// Runs laser lines as small jobs and checks three places: the records released to the card, the
// shared memory, and the globals of the laser and the engraver. Dwells and LaserCommands pick
// their kind of record out of the captured list, so a test can compare plain numbers. SetUp
// enables the laser in shared memory, and one test turns it off again to see the commands refused.
// Settings carry over from one job to the next within a test, and several checks depend on that
// order.
constexpr std::int32_t kCommandLaserPower = 9;
// This is 2 to the power 24, so D2 is expected as 33,554,432, which still fits a signed 32-bit
// word.
constexpr std::int32_t kOneLaserUnit = 16'777'216;

class LaserCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetBitmapEngrave();
        // With 0 here, L249, L250, L251 and L253 end in error 34.
        Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
        Store(g_SharedMemory, shm::UnitsPerMetre, 1000.0f);
        g_BitmapEngrave.SetRasterAxes(0, 1);
        g_LaserClockFactor = 1;
        g_LaserFeedFraction = 1.0f;
        g_LaserMode = 0;
        for (int axis = 0; axis < e2etest::kAxes; ++axis) g_AxisLaserVelocity[axis] = g_AxisVelocity[axis];
        // Bare image names are looked up in this folder, which is how L253 PLAIN.BMP finds the
        // file a test has just written. snprintf cuts a path that is too long instead of writing
        // past the buffer.
        std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", folder_.Path().c_str());
    }
    // The bitmap is closed before the engraver is reset and while the base fixture is still up.
    // The work folder is cleared so that a later test does not inherit this one's path.
    void TearDown() override {
        CloseBitmap();
        ResetBitmapEngrave();
        g_LaserMode = 0;
        g_WorkFolder[0] = '\0';
        MachineJobTest::TearDown();
    }

    // The power count of `percent` with a power scale of 1 on the simulated card's clock.
    static std::int32_t Count(double percent) {
        // The cast drops the fraction. 100 percent is the full clock rate and 50 percent half of
        // it.
        return static_cast<std::int32_t>(percent / 100.0 * static_cast<double>(cardsim::kTickClockHz));
    }
    // The dwells after the synchronisation point of the deferred command: seconds and
    // whether each fires the laser.
    std::vector<std::pair<double, int>> Dwells() const {
        // Dwells shorter than a second are dropped from the front until the first that lasts one;
        // later short ones stay. A list of 0.05, 1, 0.1, 1 becomes 1, 0.1, 1, so the pulse of
        // L251.1 survives. If no dwell lasts a second, the result is empty.
        std::vector<std::pair<double, int>> dwells;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordDwell) continue;
            dwells.push_back({static_cast<double>(Load(bytes, rec::Ticks)) / motion::kDwellTicksPerSecond,
                              Load(bytes, rec::RasterMode)});
        }
        while (!dwells.empty() && dwells.front().first < 1.0) dwells.erase(dwells.begin());
        return dwells;
    }
    // Returns the first three arguments of each laser power command in the order released. The
    // kind is tested first, so the command code is read just from command records.
    std::vector<std::array<std::int32_t, 3>> LaserCommands() const {
        std::vector<std::array<std::int32_t, 3>> laser;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordCommand || Load(bytes, rec::CommandCode) != kCommandLaserPower) continue;
            laser.push_back({Load(bytes, rec::CommandArgs, 0), Load(bytes, rec::CommandArgs, 1),
                             Load(bytes, rec::CommandArgs, 2)});
        }
        return laser;
    }
};

TEST_F(LaserCommandsTest, PowerAndPulseCommands) {
    struct Case {
        const char* line;
        int error;
        std::vector<std::array<std::int32_t, 3>> commands;
    };
    // L249 pulls its power into range, 0 becoming 1 percent and 250 becoming 100, whereas L251
    // refuses 0 and 101 with error 33. L251 without P succeeds but sends no power command.
    const std::vector<Case> cases = {
        {"L249 P0", 0, {{Count(1), -1, 0}}},
        {"L249 P250", 0, {{Count(100), -1, 0}}},
        {"L249 I1", 0, {}},
        {"L251 P0", 33, {}},
        {"L251 P101", 33, {}},
        {"L251 P50", 0, {{Count(50), 0, 0}}},
        {"L251 P50 D2", 0, {{Count(50), 2 * kOneLaserUnit, kOneLaserUnit}}},
        {"L251", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), c.error) << c.line;
        EXPECT_EQ(LaserCommands(), c.commands) << c.line;
    }
    // The invert flag comes from the L249 I1 row and has to outlast the five jobs after it.
    EXPECT_EQ(g_BitmapEngrave.GetInvert(), 1) << "L249 I1";
    EXPECT_EQ(g_LaserMode, 1) << "L251 leaves the laser on";
    EXPECT_EQ(RunLines("L250\n"), 0);
    EXPECT_EQ(g_LaserMode, 0);
    EXPECT_EQ(Dwells().front(), (std::pair<double, int>{1.0, 0})) << "L250 waits a second first";
}

// One pulse of 0.1 s framed by two 1-second dwells; the laser state is as it was.
TEST_F(LaserCommandsTest, TimedPulse) {
    ASSERT_EQ(RunLines("L251.1\n"), 0);
    const std::vector<std::pair<double, int>> dwells = Dwells();
    // Guards the three indexed reads below; an assertion that merely noted the failure would let
    // them run past the end.
    ASSERT_GE(dwells.size(), 3u);
    EXPECT_EQ(dwells[0], (std::pair<double, int>{1.0, 0}));
    EXPECT_NEAR(dwells[1].first, 0.1, 1e-3);
    EXPECT_EQ(dwells[1].second, 1) << "the pulse fires the laser";
    EXPECT_EQ(dwells[2], (std::pair<double, int>{1.0, 0}));
    EXPECT_EQ(g_LaserMode, 0);
}

TEST_F(LaserCommandsTest, SettingsAndRefusals) {
    struct Case {
        const char* line;
        int error;
    };
    // L252 without a name fails with 23. The second row's words are all checked after the loop, so
    // no later row may change them.
    for (const Case& c : std::vector<Case>{{"L256 S2", 33}, {"L256 R-25 S0 O40", 0}, {"L252", 23}, {"L254.1", 0}}) {
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), c.error) << c.line;
    }
    // The sign of R-25 is dropped and the radius is kept as 25.
    EXPECT_FLOAT_EQ(g_BitmapEngrave.rotaryRadius, 25.0f);
    EXPECT_EQ(g_BitmapEngrave.GetTrimBlanks(), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::RasterRunUp), 40);
    EXPECT_EQ(g_BitmapEngrave.GetDirection(), 2) << "L254.1 only remembers";

    // From here on the laser is absent. A.BMP is not written by this test, yet L253 answers 34
    // rather than a file error, so the laser check comes first.
    Store(g_SharedMemory, shm::VectorLaserEnabled, 0);
    for (const char* line : {"L249 P10", "L249.1 F0.5", "L250", "L251 P5", "L251.1", "L253 A.BMP"}) {
        EXPECT_EQ(RunLines(std::string(line) + "\n"), 34) << line;
    }
    EXPECT_EQ(RunLines("L256 S1\n"), 0) << "L256 needs no laser";
}

TEST_F(LaserCommandsTest, ImageNames) {
    bmptest::Image image;
    image.rows = {"X.X"};
    WriteFile("PLAIN.BMP", bmptest::Bytes(image));
    // L254.1 runs before either image command, so both are tried with a direction already
    // remembered.
    ASSERT_EQ(RunLines("L254.1\n"), 0);
    ASSERT_EQ(SimulateLines("F300\nL253 PLAIN.BMP\n"), 0);
    EXPECT_EQ(std::string(g_BitmapEngrave.GetFileName()), folder_.Path() + "/PLAIN.BMP");
    EXPECT_EQ(Load(g_SharedMemory, shm::PowerTableOrder), 1) << "L253 scans in direction 1";
    // A full path with a backslash before the name is accepted as well as a bare name.
    ASSERT_EQ(SimulateLines("F300\nL252 " + folder_.Path() + "\\PLAIN.BMP\n"), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::PowerTableOrder), 0) << "a remembered direction does not change L252";

    EXPECT_EQ(SimulateLines("L252 PLAIN.BMP G1 X5\n"), 1) << "the rest of the line is the name";
    // The job fails because no such file exists, but the engraver keeps the path it tried, which
    // shows where the name was taken to end.
    EXPECT_EQ(std::string(g_BitmapEngrave.GetFileName()), folder_.Path() + "/PLAIN.BMP G1 X5");
    const std::string longName(245, 'A');
    // With 245 letters and one separator, the folder must have at least 10 characters to reach
    // 256. With a shorter folder the next check could pass merely because the file is missing.
    ASSERT_GE(folder_.Path().size() + 1 + longName.size(), 256u);
    EXPECT_EQ(SimulateLines("L252 " + longName + "\n"), 1) << "a path the image field cannot hold is refused";
    EXPECT_EQ(RunLines("L249.1 F0.25\n"), 0);
    // The ratio outlasts the job that set it; the start of the next job puts it back to 1, even
    // when that job is just a G4.
    EXPECT_FLOAT_EQ(g_LaserPowerRatio, 0.25f);
    EXPECT_EQ(RunLines("G4 X0.1\n"), 0);
    EXPECT_FLOAT_EQ(g_LaserPowerRatio, 1.0f) << "every job starts at the full ratio";
}

// The View pass before a restart keeps the last laser switch with its words.
TEST_F(LaserCommandsTest, RestartKeepsTheLaserCommand) {
    g_FileRestart.Reset();
    g_PreviewMode = motion::kRunModeRestartView;
    // Each line goes straight to ExecuteLine through g_LineBuffer. The stored text must match the
    // newest line in full, so each command replaces the one before, and the single pulse L251.1
    // counts as a switch too.
    for (const char* line : {"L251 P50 D2", "L250", "L251.1 D0.5"}) {
        std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", line);
        ExecuteLine(0);
        EXPECT_EQ(g_LineError, 0) << line;
        EXPECT_STREQ(g_FileRestart.laserCommand, line);
    }
    // Both are globals, so the preview mode and the restart record are put back for the tests that
    // follow.
    g_PreviewMode = 0;
    g_FileRestart.Reset();
}

}  // namespace
}  // namespace runnertest
