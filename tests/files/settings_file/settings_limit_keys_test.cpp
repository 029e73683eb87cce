// The limit and homing keys: soft limits and boundaries, soft-limit options, table
// extents, the card's limit words and the homing sequence.
#include <gtest/gtest.h>

#include <climits>

#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "motion/soft_limits.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// The tests read limit and homing lines and compare the stored globals or card words, along with
// whether Read gave the line back as not usable. Cases in a table call StartWithBlock before Read,
// so that a value left by one case cannot satisfy the next. This constant is what a limit or a
// homing target holds for an axis the file did not name.
constexpr float kUnsetLimit = app::kUnsetFloat;

TEST_F(SettingsTest, SoftLimitsAndBoundariesTakeSixAxes) {
    // With the letters XYZWUVAB, B is axis 7 and lies beyond the six limit axes: its value is
    // dropped, yet the line is not reported. V is axis 5 and W is axis 3, which gives the indexes
    // checked below.
    EXPECT_TRUE(Read("LOLIM=X-1 Z-2.5 B7\nHILIM=Y10\nLOBOUND=X-3\nHIBOUND=V4 W2\n").empty());
    const float low[] = {-1.0f, kUnsetLimit, -2.5f, kUnsetLimit, kUnsetLimit, kUnsetLimit};
    for (int axis = 0; axis < motion::kLimitAxes; ++axis) {
        EXPECT_FLOAT_EQ(g_SoftLimitLow[axis], low[axis]) << axis;
    }
    EXPECT_FLOAT_EQ(g_SoftLimitHigh[1], 10.0f);
    EXPECT_FLOAT_EQ(g_SoftLimitHigh[0], kUnsetLimit);
    EXPECT_FLOAT_EQ(g_BoundaryLow[0], -3.0f);
    // A boundary line fills the saved copy as well as the working value.
    EXPECT_FLOAT_EQ(g_BoundaryLowSaved[0], -3.0f);
    EXPECT_FLOAT_EQ(g_BoundaryHigh[5], 4.0f);
    EXPECT_FLOAT_EQ(g_BoundaryHighSaved[3], 2.0f);
}

TEST_F(SettingsTest, SoftLimitOptions) {
    struct Case {
        const char* line;
        bool reported;
        int mode;
        int screenMode;
        int option;
    };
    // T3 is reported and leaves mode 0, although a plain 3 is accepted as the mode. A reported
    // line can still take effect in part: M7 is refused, but B4 beside it sets the option to 4.
    const Case cases[] = {
        {"SOFTLIM=T3\n", true, 0, 1, 0},
        {"SOFTLIM=3\n", false, 3, 1, 0},
        {"SOFTLIM=T2 S1 M0 B4 V5\n", false, 2, 0, 5},
        {"SOFTLIM=M7 B4\n", true, 0, 1, 4},
        // Values past the int range are held to it, then judged like any other.
        {"SOFTLIM=T55555555555\n", true, 0, 1, 0},
        {"SOFTLIM=M-55555555555 B55555555555\n", true, 0, 1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_EQ(!Read(c.line).empty(), c.reported);
        EXPECT_EQ(g_SoftLimitMode, c.mode);
        EXPECT_EQ(g_SoftLimitScreenMode, c.screenMode);
        EXPECT_EQ(g_SoftLimitOption, c.option);
    }
}

TEST_F(SettingsTest, TableExtentsAndViewWindow) {
    struct Case {
        const char* line;
        bool reported;
        float extents[4];
        float margin;
    };
    // The extents are ordered low X, high X, low Y, high Y. W and H are the high edges themselves,
    // not sizes added to X and Y: X2 W10 gives 2 to 10. A zero width or a negative margin rejects
    // the whole line, so the default 0 to 36 and margin 1 stay.
    const Case cases[] = {
        {"TABLE=X0 Y0 W48 H96\n", false, {0, 48, 0, 96}, 1},
        {"TABLE=X0 Y0 W0 H96\n", true, {0, 36, 0, 36}, 1},
        {"TABLE=X2 Y3 W10 H20 B-1\n", true, {0, 36, 0, 36}, 1},
        {"TABLE=X2 W10 H20 B0.5\n", true, {2, 10, 0, 20}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_EQ(!Read(c.line).empty(), c.reported);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g_TableExtents[i], c.extents[i]) << i;
        EXPECT_FLOAT_EQ(g_TableMargin, c.margin);
        // The window is the table widened by the margin. The first case gives 0 - 1 = -1 for the
        // low X edge and 96 + 1 = 97 for the high Y edge.
        EXPECT_FLOAT_EQ(g_ViewWindow[0], c.extents[0] - c.margin);
        EXPECT_FLOAT_EQ(g_ViewWindow[3], c.extents[3] + c.margin);
    }
}

TEST_F(SettingsTest, TableOfAMillimetreFileIsHeldInInches) {
    // Lengths are divided by 25.4 on reading: 254 becomes 10, 508 becomes 20 and the margin
    // becomes 1, so the window's high X edge is 10 + 1 = 11.
    Read("UNIT=MM\nTABLE=X0 Y0 W254 H508 B25.4 Z5 I0\n");
    EXPECT_FLOAT_EQ(g_TableExtents[1], 10.0f);
    EXPECT_FLOAT_EQ(g_TableExtents[3], 20.0f);
    EXPECT_FLOAT_EQ(g_TableMargin, 1.0f);
    EXPECT_FLOAT_EQ(g_ViewWindow[1], 11.0f);
    EXPECT_EQ(g_ViewExtentsMode, 2);
    EXPECT_EQ(g_GraphicsEnabled, 0);
}

TEST_F(SettingsTest, CardLimitWords) {
    struct Case {
        const char* line;
        int32_t expected;
        // A plain function pointer lets each row name the card word it checks; the lambdas below
        // convert to it because they capture nothing.
        int32_t (*read)(AppDriverSharedMemory*);
    };
    const auto debounce = [](AppDriverSharedMemory* b) { return Load(b, shm::LimitDebounceDefault); };
    const auto stop = [](AppDriverSharedMemory* b) { return Load(b, shm::StopDecelTicks); };
    const auto fast = [](AppDriverSharedMemory* b) { return Load(b, shm::StopDecelTicksFast); };
    const auto options = [](AppDriverSharedMemory* b) { return Load(b, shm::LimitOptions); };
    // LIM_CNT values of -1 and 31 both end at 30. The step counts are stored as twice the value
    // less 2: 50 gives 98 and 100 gives 198. LIM_STEP=5 gives 18, the result for 10, while
    // ESC_STEP=0 stays 0.
    const Case cases[] = {
        {"LIM_CNT=-1\n", 30, debounce}, {"LIM_CNT=12\n", 12, debounce},
        {"LIM_CNT=31\n", 30, debounce}, {"LIM_STEP=5\n", 18, stop},
        {"LIM_STEP=50\n", 98, stop},    {"ESC_STEP=0\n", 0, fast},
        {"ESC_STEP=100\n", 198, fast},  {"LIM_MODE=0x6\n", 6, options},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartWithBlock(false);
        EXPECT_TRUE(Read(c.line).empty());
        EXPECT_EQ(c.read(Block()), c.expected);
    }
}

TEST_F(SettingsTest, SlowLoopsAndHomingValues) {
    EXPECT_TRUE(Read("LIM_BUF=S8 F90\nG28COORD=X1 Z-2\nG28CHECK=3\nG28CHECKTOL=Y0.1\n"
                     "G28_LIM_CNT=4\nG28REQ=I1 T0\n")
                    .empty());
    EXPECT_EQ(g_DefaultSlowLoops, 8);
    EXPECT_EQ(g_SlowLoopsAlt, 90);
    EXPECT_FLOAT_EQ(g_HomeCoordinates[0], 1.0f);
    EXPECT_FLOAT_EQ(g_HomeCoordinates[1], 0.0f);
    EXPECT_FLOAT_EQ(g_HomeCoordinates[2], -2.0f);
    EXPECT_EQ(g_HomeCheck, 3);
    EXPECT_FLOAT_EQ(g_HomeCheckTolerance[1], 0.1f);
    EXPECT_EQ(g_HomeLimitCount, 4);
    EXPECT_EQ(g_HomingRequired, 0);
    // T0 clears the requirement, and I1 leaves homing pending on all the axes.
    for (int axis = 0; axis < app::kMaxAxes; ++axis) EXPECT_EQ(g_HomingPending[axis], 1) << axis;
}

TEST_F(SettingsTest, HomePhases) {
    std::string file = "G28MOVE=Z1 M2 F30 S\nG28MOVE=X-5 Y-6 D0.5 T4 L100 R0.1\n";
    // Phases 2 to 7 get their own index as the Z target, which brings the count to eight. The X99
    // line after them is the ninth and has no phase left to fill.
    for (int phase = 2; phase < 8; ++phase) file += "G28MOVE=Z" + std::to_string(phase) + "\n";
    file += "G28MOVE=X99\n";
    EXPECT_EQ(Read(file), std::vector<std::string>{"G28MOVE=X99\n"});
    EXPECT_EQ(g_HomePhaseCount, 8);
    const HomePhase& first = g_HomePhases[0];
    EXPECT_FLOAT_EQ(first.target[2], 1.0f);
    EXPECT_FLOAT_EQ(first.target[0], kUnsetLimit);
    EXPECT_EQ(first.m, 2);
    EXPECT_FLOAT_EQ(first.f, 30.0f);
    EXPECT_FLOAT_EQ(first.t, 10.0f);  // the default stays
    // A bare S without a number is enough to set the flag.
    EXPECT_EQ(first.flag, 1);
    const HomePhase& second = g_HomePhases[1];
    EXPECT_FLOAT_EQ(second.target[0], -5.0f);
    EXPECT_FLOAT_EQ(second.target[1], -6.0f);
    EXPECT_FLOAT_EQ(second.d, 0.5f);
    EXPECT_FLOAT_EQ(second.l, 100.0f);
    EXPECT_FLOAT_EQ(second.r, 0.1f);
    EXPECT_EQ(second.flag, 0);
    for (int phase = 2; phase < 8; ++phase) {
        // X is still unset here, so the refused ninth line did not write its X99 over one of these
        // phases.
        EXPECT_FLOAT_EQ(g_HomePhases[phase].target[0], kUnsetLimit) << phase;
        EXPECT_FLOAT_EQ(g_HomePhases[phase].target[2], static_cast<float>(phase)) << phase;
    }
}

TEST_F(SettingsTest, AlternateHomingMovesOnlyForSecondMotors) {
    // The ALTAXISSPEC line follows the X axis line and gives X its second motor on channel 2. That
    // channel has no AXISSPEC line of its own, so Z does not count as enabled.
    Read("AXISSPEC=P0 R1000 A100\nALTAXISSPEC=P2\nAXISSPEC=P1 R1000 A100\n"
         "G28ALTMOVE=X3 Y4 Z5\n");
    EXPECT_FLOAT_EQ(g_HomeAltMove[0], 3.0f);
    EXPECT_FLOAT_EQ(g_HomeAltMove[1], 0.0f);  // enabled, no second motor
    EXPECT_FLOAT_EQ(g_HomeAltMove[2], 5.0f);  // not enabled: kept
}

}  // namespace
