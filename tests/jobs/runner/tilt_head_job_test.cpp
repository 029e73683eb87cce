// The tilting head of a work mode of kind 5 in jobs on the engine and the simulated card:
// the offsets of an attitude, and the stepped moves written to CNC.TMP and run through
// the job runner. Tip positions come from the card's steps: with the tool 5 below the
// pivot and no pivot offset, the tip sits 5 x sin(B) away from the machine point toward C
// and 5 - 5 x cos(B) above it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "data/state/tool_sensing.h"
#include "head_job_fixture.h"
#include "interp/state.h"
#include "machine_job_fixture.h"
#include "motion/tilt_head.h"

namespace runnertest {
namespace {

constexpr float kToolLength = 5.0f;

struct TiltTip {
    double x;
    double y;
    double z;
};

class TiltHeadJobTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        AddHeadAxes();
        for (WorkModeSettings& mode : g_WorkModes) {
            mode = {};
            std::fill(std::begin(mode.offset), std::end(mode.offset), interp::kUnsetValue);
        }
        // G55: the tilting head, B and C its axes, Lt = R + H = 5.
        WorkModeSettings& head = g_WorkModes[1];
        head.kind = 5;
        head.b = kTiltSlot;
        head.c = kRotationSlot;
        head.r = 3.0f;
        head.h = 2.0f;
        g_WorkMode = 0;
        g_ToolSenseValues[0] = kToolLength;
        g_TiltStepLength = 0.01f;
    }
    void TearDown() override {
        g_ToolSenseValues[0] = 0.0f;
        MachineJobTest::TearDown();
    }

    static TiltTip TipOf(const HeadSteps& steps) {
        const double b = Radians(static_cast<float>(steps[kTiltSlot]) / kStepsPerDegree);
        const double c = Radians(static_cast<float>(steps[kRotationSlot]) / kStepsPerDegree);
        const double reach = kToolLength * std::sin(b);
        return {steps[0] / 1000.0 + reach * std::cos(c), steps[1] / 1000.0 + reach * std::sin(c),
                steps[2] / 1000.0 - (kToolLength * std::cos(b) - kToolLength)};
    }

    // Runs `lines` as MAIN.TAP with the records the engine starts captured afresh.
    int RunJobLines(const std::string& lines) {
        started_.clear();
        return RunLines(lines);
    }

    // The records of the last job run from the card's zero; the card's counters stand at
    // the last one's end.
    std::vector<HeadRecordEnd> Ends() const {
        std::vector<HeadRecordEnd> ends = HeadRecordEnds(started_);
        if (!ends.empty()) {
            for (int axis = 0; axis < kHeadAxes; ++axis) EXPECT_EQ(LinePosition(axis), ends.back().steps[axis]) << axis;
        }
        return ends;
    }

    // The lines of the last program in CNC.TMP (up to its end mark).
    std::vector<std::string> TempLines() const {
        const std::string text = ReadBack("CNC.TMP");
        std::istringstream program(text.substr(0, text.find('\x1a')));
        std::vector<std::string> lines;
        for (std::string line; std::getline(program, line);) lines.push_back(line);
        return lines;
    }
};

TEST(TiltHeadOffsets, WorkedOutByHand) {
    struct Case {
        const char* name;
        float senseFirst, senseSecond, senseValue, toolOffset, e;
        float tilt, rotation;
        float x, y, z;
    };
    // h = sense[0] - sense[1] + value + tool offset; l = hypot(h, E); m = asin(E / l);
    // r = l sin(tilt + m) - E; X = -r cos(rot), Y = -r sin(rot), Z = l cos(tilt + m) - h.
    const Case cases[] = {
        {"upright", 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},
        {"30 toward 0", 0, 0, 5, 0, 0, 30, 0, -2.5f, 0, -0.669873f},
        {"30 toward 90", 0, 0, 5, 0, 0, 30, 90, 0, -2.5f, -0.669873f},
        // h 3, E 4: l 5, m 53.130102; upright the pivot offset cancels itself.
        {"pivot offset upright", 0, 0, 3, 0, 4, 0, 0, 0, 0, 0},
        {"pivot offset level", 0, 0, 3, 0, 4, 36.869898f, 0, -1.0f, 0, -3.0f},
        // h = 7 - 2 + 1 + 1 = 7: r = 7 sin(-30) = -3.5.
        {"sensed and offset", 7, 2, 1, 1, 0, -30, 180, -3.5f, 0, -0.937822f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_WorkMode = 0;
        g_WorkModes[0] = {};
        g_WorkModes[0].e = c.e;
        g_ToolSenseResult[0] = c.senseFirst;
        g_ToolSenseResult[1] = c.senseSecond;
        g_ToolSenseValues[0] = c.senseValue;
        g_WorkShifts[2][0] = c.toolOffset;
        const TiltOffsets offsets = TiltHeadOffsets(c.tilt, c.rotation);
        EXPECT_NEAR(offsets.x, c.x, 2e-5);
        EXPECT_NEAR(offsets.y, c.y, 2e-5);
        EXPECT_NEAR(offsets.z, c.z, 2e-5);
    }
    g_ToolSenseResult[0] = g_ToolSenseResult[1] = g_ToolSenseValues[0] = g_WorkShifts[2][0] = 0.0f;
    g_WorkModes[0] = {};
}

TEST_F(TiltHeadJobTest, AnAttitudeOutsideNinetyDegreesIsRefusedWithNothingMoved) {
    for (const char* line : {"G1 B95 F600", "G0 C-91", "G1 X1 B-90.5"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunJobLines(std::string("G55\n") + line + "\n"), 15);
        EXPECT_TRUE(Ends().empty());
    }
}

TEST_F(TiltHeadJobTest, ATiltChangeIsSteppedThroughTheTemporaryProgram) {
    ASSERT_EQ(RunJobLines("G55\nG1 B10 F600\n"), 0);
    // trunc(0.174533 x 5 / 0.01) = 87 steps of 10/87 degrees.
    const std::vector<std::string> lines = TempLines();
    ASSERT_EQ(lines.size(), 87u);
    EXPECT_EQ(lines.front(), "L90 G1 X0.0000 Y0.0000 Z0.0000 B0.1149 C0.0000");
    EXPECT_EQ(lines[42], "L90 G1 X0.0000 Y0.0000 Z0.0000 B4.9425 C0.0000");
    EXPECT_EQ(lines.back(), "L90 G1 X0.0000 Y0.0000 Z0.0000 B10.0000 C0.0000");
    const std::vector<HeadRecordEnd> ends = Ends();
    ASSERT_EQ(ends.size(), 87u);
    // The machine point moves out by 5 sin 10 = 0.868241 and down by 5 - 5 cos 10 while the
    // tip stays at the program's zero.
    EXPECT_EQ(ends.back().steps[kTiltSlot], 1'000);
    EXPECT_NEAR(static_cast<double>(ends.back().steps[0]), -868.2, 1.0);
    EXPECT_NEAR(static_cast<double>(ends.back().steps[2]), -76.0, 1.0);
    for (const HeadRecordEnd& end : ends) {
        const TiltTip tip = TipOf(end.steps);
        EXPECT_NEAR(tip.x, 0.0, 0.002);
        EXPECT_NEAR(tip.y, 0.0, 0.002);
        EXPECT_NEAR(tip.z, 0.0, 0.002);
    }
    EXPECT_NEAR(g_WorkOffset[0], -0.868241f, 1e-5);
    EXPECT_NEAR(g_WorkOffset[2], -0.075961f, 1e-5);
}

TEST_F(TiltHeadJobTest, ARapidStepsAtTheRapidFeedsAndTheTipRunsStraight) {
    ASSERT_EQ(RunJobLines("G55\nG0 X1 B10\n"), 0);
    // 87 steps for the tilt, 1 / 0.01 = 100 for X: 100 lines of 0.01 and 0.1 degrees,
    // between the stored rapid feeds and the stored feeds of X, Y, Z and the turned B.
    const std::vector<std::string> lines = TempLines();
    ASSERT_EQ(lines.size(), 3u + 100u + 5u);
    EXPECT_EQ(lines[0], "F900.0X");
    // Y and Z store their rapids held to their velocities: 12,000 and 8,000 steps/s.
    EXPECT_EQ(lines[1], "F720.0Y");
    EXPECT_EQ(lines[2], "F480.0Z");
    EXPECT_EQ(lines[3], "L90 G1 X0.0100 Y0.0000 Z0.0000 B0.1000 C0.0000");
    EXPECT_EQ(lines[102], "L90 G1 X1.0000 Y0.0000 Z0.0000 B10.0000 C0.0000");
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"F600.0X", "F600.0Y", "F480.0Z", "F600.0B", "G0"}));
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 600.0f);
    const std::vector<HeadRecordEnd> ends = Ends();
    ASSERT_EQ(ends.size(), 100u);
    // At each step the tip is where the straight line from (0, 0, 0) to (1, 0, 0) is at
    // the head's share of its turn.
    for (const int step : {25, 50, 75}) {
        SCOPED_TRACE(step);
        const HeadSteps& at = ends[step - 1].steps;
        const double share = static_cast<double>(at[kTiltSlot]) / 1'000.0;
        EXPECT_NEAR(share, step / 100.0, 0.001);
        const TiltTip tip = TipOf(at);
        EXPECT_NEAR(tip.x, share, 0.002);
        EXPECT_NEAR(tip.y, 0.0, 0.002);
        EXPECT_NEAR(tip.z, 0.0, 0.002);
    }
    // 1 - 5 sin 10 = 0.131759
    EXPECT_EQ(ends.back().steps[0], 131);
}

TEST_F(TiltHeadJobTest, IncrementalWordsAreStepsFromWhereTheTipStands) {
    ASSERT_EQ(RunJobLines("G55\nG0 X1\nL91 G1 X0.5 B10 F600\n"), 0);
    // 0.5 / 0.01 = 50 steps of X; the tilt needs 87.
    const std::vector<std::string> lines = TempLines();
    ASSERT_EQ(lines.size(), 87u);
    EXPECT_EQ(lines.back(), "L90 G1 X1.5000 Y0.0000 Z0.0000 B10.0000 C0.0000");
    EXPECT_NEAR(g_AxisPosition[0] - g_WorkOffset[0], 1.5f, 1e-4);
}

TEST_F(TiltHeadJobTest, ReselectingTheModeOnlyRecomputesItsOffsets) {
    ASSERT_EQ(RunJobLines("G55\nG1 B10 F600\n"), 0);
    g_WorkOffset[0] = g_WorkOffset[1] = g_WorkOffset[2] = 3.0f;
    ASSERT_EQ(RunJobLines("G55\n"), 0);
    EXPECT_TRUE(Ends().empty());
    EXPECT_NEAR(g_WorkOffset[0], -0.868241f, 1e-5);
    EXPECT_NEAR(g_WorkOffset[1], 0.0f, 1e-5);
    EXPECT_NEAR(g_WorkOffset[2], -0.075961f, 1e-5);
}

TEST_F(TiltHeadJobTest, ANinetyDegreeTurnOfALongHeadRunsAllItsStepsToTheTarget) {
    g_WorkModes[1].r = 100.0f;
    g_WorkModes[1].h = 0.0f;
    ASSERT_EQ(RunJobLines("G55\nG1 B90 F600\n"), 0);
    // trunc(1.570796 x 100 / 0.01)
    EXPECT_EQ(TempLines().size(), 15'707u);
    const std::vector<HeadRecordEnd> ends = Ends();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().steps[kTiltSlot], 9'000);
    const TiltTip tip = TipOf(ends.back().steps);
    EXPECT_NEAR(tip.x, 0.0, 0.002);
    EXPECT_NEAR(tip.z, 0.0, 0.002);
}

}  // namespace
}  // namespace runnertest
