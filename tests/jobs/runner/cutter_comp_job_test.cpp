// Compensated jobs run end to end: the runner hands the file's lines through cutter
// compensation, executes the "L90 Gn" lines it gives back, and the card cuts the offset
// path, standing at each offset corner when the record that reaches it ends.
#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <utility>

#include "../../motion/e2e/tick_trace.h"
#include "data/settings/settings_gcode.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "arc_job_fixture.h"
#include "commands/cutter_comp.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "data/shared/record_fields.h"

namespace runnertest {
namespace {

constexpr float kStepsPerUnit = e2etest::kStepsPerUnit;

class CutterCompJobTest : public ArcJobTest {
protected:
    void SetUp() override {
        ArcJobTest::SetUp();
        g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
    }

    // Where the card stood (X, Y in steps) each time a move record had run its ticks.
    std::set<std::pair<long, long>> RecordEnds() const {
        const e2etest::TickWalk walk = e2etest::WalkTicks(started_, ticks_);
        EXPECT_EQ(walk.error, "");
        // A step line counts up with its direction line low (the test machine inverts
        // no direction); the card's own count at the end checks that reading.
        std::vector<std::array<long, 2>> after(ticks_.size());
        std::array<long, 2> position{0, 0};
        for (std::size_t t = 0; t < ticks_.size(); ++t) {
            for (int axis = 0; axis < 2; ++axis) {
                if ((ticks_[t].stepBits >> axis & 1) == 0) continue;
                position[axis] += (ticks_[t].directionLines >> axis & 1) == 0 ? 1 : -1;
            }
            after[t] = position;
        }
        EXPECT_EQ(position[0], card_->State().lines[0].position);
        EXPECT_EQ(position[1], card_->State().lines[1].position);
        std::set<std::pair<long, long>> ends;
        for (const e2etest::MoveTicks& move : walk.moves) ends.insert({after[move.last][0], after[move.last][1]});
        return ends;
    }
};

struct CompJobCase {
    const char* name;
    const char* job;
    int error;
    float x;  // where the planner and the card end
    float y;
};

std::ostream& operator<<(std::ostream& out, const CompJobCase& c) { return out << c.name; }

class CutterCompJobEndTest : public CutterCompJobTest, public ::testing::WithParamInterface<CompJobCase> {};

TEST_P(CutterCompJobEndTest, JobEndsAtTheOffsetPointWorkedOutByHand) {
    const CompJobCase& c = GetParam();
    WriteFile("CC.TAP", c.job);
    EXPECT_EQ(RunJob("CC.TAP"), c.error);
    EXPECT_NEAR(g_AxisPosition[0], c.x, 1e-4f);
    EXPECT_NEAR(g_AxisPosition[1], c.y, 1e-4f);
    EXPECT_EQ(card_->State().lines[0].position, std::lround(c.x * kStepsPerUnit));
    EXPECT_EQ(card_->State().lines[1].position, std::lround(c.y * kStepsPerUnit));
    // The end of the file gave everything back: compensation is off for the next job.
    if (c.error == 0) {
        EXPECT_FALSE(g_CutterComp.IsActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CutterCompJobEndTest,
    ::testing::Values(
        CompJobCase{"square_g40", "G41 O0.1\nG1 X10 Y0 F600\nY10\nX0\nY0\nG40\n", 0, -0.1f, 0.0f},
        // Without G40 the end of the file gives back the moves still held.
        CompJobCase{"square_end_of_file", "G41 O0.1\nG1 X10 Y0 F600\nY10\nX0\nY0\n", 0, -0.1f, 0.0f},
        // Lines between the moves run as themselves, in their place.
        CompJobCase{"dwell", "G41 O0.1\nG1 X10 F600\nG04 X2\nG1 Y10\nG1 X0\n", 0, 0.0f, 10.1f},
        CompJobCase{"unit_word", "G41 O0.1\nG1 X10 F600\nG20\nG1 Y10\nG1 X0\n", 0, 0.0f, 10.1f},
        CompJobCase{"arc", "G41 O0.1\nG1 X10 F600\nG3 X10 Y10 I0 J5\nG1 X0\n", 0, 0.0f, 10.1f},
        // A G40 that is not its line's first word still gives back every held move.
        CompJobCase{"g40_inside_a_line", "G41 O0.1\nG1 X10 F600\nG1 Y10\nG90 G40\nG1 X0\nG1 Y0\nG1 X5\nG1 Y5\n", 0,
                    5.0f, 5.0f},
        CompJobCase{"after_g40_uncompensated", "G41 O0.1\nG1 X10 F600\nG1 Y10\nG40 G1 X0 Y0\nG1 X3\n", 0, 3.0f, 0.0f},
        // Homing is its own line, not an arc of the G2 it begins like: it homes (no phase
        // here, so only its L28 acts) and the compensated moves go on after it.
        CompJobCase{"homing_word", "G41 O0.1\nG1 X10 F600\nG1 Y10\nG28 Z0\nG1 X0\nG1 Y0\n", 0, -0.1f, 0.0f},
        CompJobCase{"helical_arc", "G41 O0.1\nG1 X10 F600\nG1 Y10\nG1 X0\nG2 X0 Y0 I0 J-5 K1\n",
                    interp::kErrorCutCompHelical, 10.1f, -0.1f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutterCompJobTest, TheCardStandsAtEachOffsetCornerWhenItsRecordEnds) {
    WriteFile("CC.TAP", "G41 O0.1\nG1 X10 Y0 F600\nY10\nX0\nY0\nG40\n");
    ASSERT_EQ(RunJob("CC.TAP"), 0);
    const std::set<std::pair<long, long>> ends = RecordEnds();
    for (const std::pair<long, long>& corner :
         {std::pair<long, long>{10100, -100}, {10100, 10100}, {-100, 10100}, {-100, 0}}) {
        EXPECT_TRUE(ends.contains(corner)) << corner.first << ", " << corner.second;
    }
}

TEST_F(CutterCompJobTest, ADwellInsideACompensatedBlockDwellsAndMovesNothing) {
    WriteFile("CC.TAP", "G41 O0.1\nG1 X10 F600\nG04 X2\nG1 Y10\nG1 X0\n");
    ASSERT_EQ(RunJob("CC.TAP"), 0);
    const std::vector<double> dwells = DwellSeconds();
    EXPECT_NE(std::find_if(dwells.begin(), dwells.end(), [](double s) { return std::abs(s - 2.0) < 1e-3; }),
              dwells.end());
    // Three moves and one joining corner: the dwell's X2 moved nothing.
    const std::set<std::pair<long, long>> ends = RecordEnds();
    EXPECT_FALSE(ends.contains({2000, 0}));
    EXPECT_TRUE(ends.contains({10100, -100}));
}

TEST_F(CutterCompJobTest, ADroppedMoveIsCountedButNotCut) {
    WriteFile("CC.TAP", "G41 O1\nG1 X10 F600\nG1 Y0.5\nG1 X10.5\nG1 Y0\nG1 X20\n");
    ASSERT_EQ(RunJob("CC.TAP"), 0);
    EXPECT_EQ(g_LineCounter, 6);
    EXPECT_NEAR(g_AxisPosition[0], 20.0f, 1e-4f);
    EXPECT_NEAR(g_AxisPosition[1], -1.0f, 1e-4f);
    // Under the bump the tool crosses straight from one side's offset to the other's.
    const std::set<std::pair<long, long>> ends = RecordEnds();
    EXPECT_TRUE(ends.contains({11000, -500}));
    EXPECT_TRUE(ends.contains({9500, -500}));
    EXPECT_FALSE(ends.contains({10000, 500}));
}

class CutterCompThreadTest : public JobThreadTest {};

TEST_F(CutterCompThreadTest, AJobThatFailsWhileCompensatingLeavesTheNextUncompensated) {
    g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
    WriteFile("CC.TAP", "G41 O0.1\nG1 X10 F600\nG1 Y10\nG1 X0\nL11 X1\n");
    ASSERT_TRUE(RunOnThread("CC.TAP"));
    EXPECT_FALSE(g_CutterComp.IsActive());
    ASSERT_TRUE(RunOnThread("G1 X1 Y1 F600", 2));
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 1.0f);
}

}  // namespace
}  // namespace runnertest
