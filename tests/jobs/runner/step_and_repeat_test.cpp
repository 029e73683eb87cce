// Step and repeat in jobs: the grid walked in serpentine order, the two ways of shifting a
// copy, the vertical axes raised between copies, the section's end markers and errors, all
// read from the file again through the runner and run by the engine on the card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings/settings_commands.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "machine/step_and_repeat.h"
#include "motion/levels/sub_files.h"
#include "offset_job_fixture.h"

namespace runnertest {
namespace {

class StepAndRepeatTest : public OffsetJobTest {
protected:
    void SetUp() override {
        OffsetJobTest::SetUp();
        ResetStepAndRepeat();
        g_ArrayType = 0;
    }
    void TearDown() override {
        ResetStepAndRepeat();
        g_ArrayType = 0;
        std::fill(std::begin(g_LocalOffset), std::end(g_LocalOffset), 0.0f);
        std::fill(std::begin(g_WorkOffset), std::end(g_WorkOffset), 0.0f);
        OffsetJobTest::TearDown();
    }

    // The moves of MAIN.TAP holding `lines`; the job must end without error.
    std::vector<TraceStep> MovesOf(const std::string& lines) {
        WriteFile("MAIN.TAP", lines);
        started_.clear();
        EXPECT_EQ(Run("MAIN.TAP"), 0);
        return Moves();
    }
};

// Values in card steps: 1000 per unit.
struct GridCase {
    const char* name;
    const char* lines;
    std::vector<TraceStep> moves;
};

const GridCase kGridCases[] = {
    {"SixPassesInSerpentineOrderThenBackToTheStart",
     "L10 X10 Y5 C3 R2\nG91 G1 X1 Y1 F600\nG90\n",
     {Feed(1'000, 1'000, 0), Rapid(10'000, 0, 0), Feed(11'000, 1'000, 0), Rapid(20'000, 0, 0),
      Feed(21'000, 1'000, 0), Rapid(20'000, 5'000, 0), Feed(21'000, 6'000, 0), Rapid(10'000, 5'000, 0),
      Feed(11'000, 6'000, 0), Rapid(0, 5'000, 0), Feed(1'000, 6'000, 0), Rapid(0, 0, 0)}},
    {"E0StaysWhereTheLastPassEnded",
     "L10 X10 Y5 C3 R2 E0\nG91 G1 X1 Y1 F600\nG90\n",
     {Feed(1'000, 1'000, 0), Rapid(10'000, 0, 0), Feed(11'000, 1'000, 0), Rapid(20'000, 0, 0),
      Feed(21'000, 1'000, 0), Rapid(20'000, 5'000, 0), Feed(21'000, 6'000, 0), Rapid(10'000, 5'000, 0),
      Feed(11'000, 6'000, 0), Rapid(0, 5'000, 0), Feed(1'000, 6'000, 0)}},
    {"WithoutRowsThreePassesAlongX",
     "L10 X10 C3\nG91 G1 X1 Y1 F600\nG90\n",
     {Feed(1'000, 1'000, 0), Rapid(10'000, 0, 0), Feed(11'000, 1'000, 0), Rapid(20'000, 0, 0),
      Feed(21'000, 1'000, 0), Rapid(0, 0, 0)}},
    {"ANegativeRowSpacingWalksDown",
     "L10 Y-2 R2 E0\nG91 G1 X1 F600\nG90\n",
     {Feed(1'000, 0, 0), Rapid(0, -2'000, 0), Feed(1'000, -2'000, 0)}},
    {"AnL10WithoutSpacingEndsTheSectionAndWhatFollowsRunsOnce",
     "L10 X10 C3\nG91 G1 X1 F600\nL10\nG1 Y1\nG90\n",
     {Feed(1'000, 0, 0), Rapid(10'000, 0, 0), Feed(11'000, 0, 0), Rapid(20'000, 0, 0), Feed(21'000, 0, 0),
      Rapid(0, 0, 0), Feed(0, 1'000, 0)}},
    {"TheEndOfASubProgramIsNoPassEnd",
     "L10 X10 C2\nM98 SUB.TAP\nG91 G1 Y1 F600\nG90\n",
     {Feed(1'000, 0, 0), Feed(1'000, 1'000, 0), Rapid(10'000, 0, 0), Feed(11'000, 0, 0),
      Feed(11'000, 1'000, 0), Rapid(0, 0, 0)}},
    {"ASecondArmingL10RepeatsFromItsOwnLine",
     "G91\nL10 X10 C2\nG1 X1 F600\nL10 Y5 R2\nG1 Y1\n",
     {Feed(1'000, 0, 0), Feed(1'000, 1'000, 0), Rapid(1'000, 5'000, 0), Feed(1'000, 6'000, 0),
      Rapid(1'000, 0, 0)}},
    {"AOneByOneGridRunsOnce", "L10 X10 C1 R1\nG91 G1 X1 F600\nG90\n", {Feed(1'000, 0, 0)}},
};

class StepAndRepeatGridTest : public StepAndRepeatTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(StepAndRepeatGridTest, PassesStartAtTheGridPoints) {
    const GridCase& c = GetParam();
    WriteFile("SUB.TAP", "G91 G1 X1 F600\nG90\n");
    EXPECT_EQ(MovesOf(c.lines), c.moves);
}

INSTANTIATE_TEST_SUITE_P(Grids, StepAndRepeatGridTest, ::testing::ValuesIn(kGridCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An absolute section: ARRAYTYPE= 0 moves only the start point, so every pass cuts at the
// same place; otherwise the local offsets shift each pass by the grid, and are back as they
// were after the job.
TEST_F(StepAndRepeatTest, ArrayTypeDecidesWhetherAnAbsoluteSectionShifts) {
    struct Case {
        int arrayType;
        std::vector<TraceStep> moves;
    };
    const Case cases[] = {
        {0, {Feed(1'000, 1'000, 0), Rapid(10'000, 0, 0), Feed(1'000, 1'000, 0), Rapid(20'000, 0, 0),
             Feed(1'000, 1'000, 0), Rapid(0, 0, 0)}},
        {1, {Feed(1'000, 1'000, 0), Rapid(10'000, 0, 0), Feed(11'000, 1'000, 0), Rapid(20'000, 0, 0),
             Feed(21'000, 1'000, 0), Rapid(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrayType);
        g_ArrayType = c.arrayType;
        ResetStepAndRepeat();
        EXPECT_EQ(MovesOf("L10 X10 C3\nG1 X1 Y1 F600\n"), c.moves);
        EXPECT_EQ(g_LocalOffset[0], 0.0f);
        EXPECT_EQ(g_LocalOffset[1], 0.0f);
    }
}

// A work offset in force does not move the grid: the copies start at the grid points of
// the machine, and the job returns to where the L10 stood.
TEST_F(StepAndRepeatTest, AWorkOffsetDoesNotShiftTheGrid) {
    g_WorkOffset[0] = 3.0f;
    g_WorkOffset[1] = 2.0f;
    EXPECT_EQ(MovesOf("G0 X0 Y0\nL10 X10 C2\nG91 G1 X1 F600\nG90\n"),
              (std::vector<TraceStep>{Rapid(3'000, 2'000, 0), Feed(4'000, 2'000, 0), Rapid(13'000, 2'000, 0),
                                      Feed(14'000, 2'000, 0), Rapid(3'000, 2'000, 0)}));
}

// V1 raises a vertical axis lowered in the section to its height at the L10 before each
// sideways move; V0 leaves it down.
TEST_F(StepAndRepeatTest, VerticalAxesReturnToTheirL10HeightOnlyWithV1) {
    EXPECT_EQ(MovesOf("L10 X10 C2 V1\nG91 G1 Z-1 F600\nG1 X1\nG90\n"),
              (std::vector<TraceStep>{Feed(0, 0, -1'000), Feed(1'000, 0, -1'000), Rapid(1'000, 0, 0),
                                      Rapid(10'000, 0, 0), Feed(10'000, 0, -1'000), Feed(11'000, 0, -1'000),
                                      Rapid(11'000, 0, 0), Rapid(0, 0, 0)}));
    ResetStepAndRepeat();
    EXPECT_EQ(MovesOf("L10 X10 C2 V0\nG91 G1 Z-1 F600\nG1 X1\nG90\n"),
              (std::vector<TraceStep>{Feed(0, 0, -1'000), Feed(1'000, 0, -1'000), Rapid(10'000, 0, -1'000),
                                      Feed(10'000, 0, -2'000), Feed(11'000, 0, -2'000), Rapid(0, 0, -2'000)}));
}

// The copies end before the job's end text runs, and an L10 in a sub-program repeats that
// sub-program's own section while the caller's lines run once.
TEST_F(StepAndRepeatTest, CopiesEndBeforeTheEndTextAndRepeatOnTheLevelThatArmed) {
    std::snprintf(g_CmdEndText, sizeof g_CmdEndText, "%s", "G91 G1 Y1 F600");
    EXPECT_EQ(MovesOf("L10 X10 C2\nG91 G1 X1 F600\nG90\n"),
              (std::vector<TraceStep>{Feed(1'000, 0, 0), Rapid(10'000, 0, 0), Feed(11'000, 0, 0), Rapid(0, 0, 0),
                                      Feed(0, 1'000, 0)}));
    g_CmdEndText[0] = '\0';

    ResetStepAndRepeat();
    WriteFile("SUB.TAP", "L10 X10 C2\nG91 G1 X1 F600\nG90\n");
    EXPECT_EQ(MovesOf("M98 SUB.TAP\nG91 G1 Y1 F600\nG90\n"),
              (std::vector<TraceStep>{Feed(1'000, 0, 0), Rapid(10'000, 0, 0), Feed(11'000, 0, 0), Rapid(0, 0, 0),
                                      Feed(0, 1'000, 0)}));
}

// Each copy starts in a step of its own, so the job loop sees a stop between copies even
// when the section is empty.
TEST_F(StepAndRepeatTest, EachCopyStartsInAStepOfItsOwn) {
    WriteFile("MAIN.TAP", "L10 X0 C100000\n");
    for (int step = 0; step < 10; ++step) ASSERT_NE(Step("MAIN.TAP"), -1);
    EXPECT_EQ(g_StepRepeat.state, machine::kRepeatRunning);
    EXPECT_LE(g_StepRepeat.column, 11);
    CloseJobStreams();
}

TEST_F(StepAndRepeatTest, MisplacedL10sEndTheJobWithTheirErrors) {
    struct Case {
        const char* name;
        const char* job;
        int error;
    };
    WriteFile("MAIN.TAP", "L10 X10 C2\nM98 SUB.TAP\nG1 X1 F600\n");
    WriteFile("SUB.TAP", "L10\n");
    const Case cases[] = {
        {"spacing typed on the command line", "L10 X10", machine::kErrorInvalidL10},
        {"an end marker typed on the command line", "L10", machine::kErrorInvalidL10},
        {"an end marker in a sub-program of the section", "MAIN.TAP", machine::kErrorL10InSubprogram},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.job), c.error);
        EXPECT_EQ(g_StepRepeat.state, machine::kRepeatIdle);
    }
}

}  // namespace
}  // namespace runnertest
