// New machine positions, homing flags and the lift to machine zero in jobs: L28, L28.1,
// the L29 family and L53 through the runner onto the engine on the simulated card.
#include <array>
#include <string>
#include <vector>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "machine_job_fixture.h"
#include "motion/move_transform.h"
#include "platform/operator_services.h"

namespace runnertest {
namespace {

using platform::BoxAnswer;

// Sets up what the homing commands read and change, with operator questions answered by a
// recording prompt. The homing flags, offsets and locks are globals that outlive a test, so
// TearDown has to put them back.
class MachinePositionCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        platform::SetOperatorPrompt(&prompt_);
    }
    void TearDown() override {
        // The prompt is a member of this fixture, so the platform must let go of it before the
        // fixture is destroyed.
        platform::SetOperatorPrompt(nullptr);
        g_HomeCheck = 0;
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            g_HomeCheckTolerance[axis] = 0.0f;
            g_HomeStepOffset[axis] = 0;
            g_HomingPending[axis] = 0;
            g_HomingSecond[axis] = 0;
            g_WorkOffset[axis] = 0.0f;
            g_AxisFeedLock[motion::kFeedRapid][axis] = 0;
        }
        g_HomingCheckSuspended = 0;
        MachineJobTest::TearDown();
    }

    // X's planner position and step counts, the engine's count and the check position.
    struct XState {
        float position;
        float segmentEnd;
        int startSteps;
        int endSteps;
        std::int32_t engineSteps;
        int checkSteps;
        int needsHome;
        // Compares every field, floats included, for exact equality. The tables list the values in
        // member order, so a field added or moved here shifts all of them.
        bool operator==(const XState&) const = default;
    };
    static XState StateOfX() {
        return {g_AxisPosition[0], g_AxisSegmentEnd[0],  g_SegmentStartSteps[0], g_SegmentEndSteps[0],
                EngineSteps(0),    g_HomeStepOffset[0], g_HomingPending[0]};
    }

    platform::RecordingOperatorPrompt prompt_;
};

// The jump is the engine's count less the new position and the check position: 2503 - 0 - 2500 = 3
// steps, or 0.0030 units, above the tolerance of 0.001. No keeps the check position and the
// pending homing, while the planner still moves to 2.503. Yes sets everything to zero and clears
// the pending flag.
TEST_F(MachinePositionCommandsTest, L28AsksWhenTheNewZeroJumpsFromTheLastHoming) {
    g_HomeCheck = 1;
    g_HomeCheckTolerance[0] = 0.001f;
    const struct {
        BoxAnswer answer;
        XState after;
    } cases[] = {
        {BoxAnswer::No, {2.503f, 2.503f, 2503, 2503, 2503, 2500, 1}},
        {BoxAnswer::Yes, {0.0f, 0.0f, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == BoxAnswer::Yes ? "Yes" : "No");
        // The card counted 3 steps more than the last homing left it (check position
        // 2500); the wait takes the planner's position from the card's count.
        StandAt(0, 0.0f);
        // Overwrites only the engine's count, so the planner at 0 and the card at 2503 disagree
        // until the job brings them together.
        Store(g_SharedMemory, shm::AxisPosition, 0, 2503);
        g_HomeStepOffset[0] = 2500;
        g_HomingPending[0] = 1;
        // The prompt keeps its boxes from case to case, so one new box is checked against the
        // count before the run.
        const std::size_t asked = prompt_.Boxes().size();
        // Queued before the run, because the question comes up inside RunLines.
        prompt_.QueueAnswer(c.answer);
        EXPECT_EQ(RunLines("L28 X0\n"), 0);
        const std::vector<platform::RecordingOperatorPrompt::Box> boxes = prompt_.Boxes();
        ASSERT_EQ(boxes.size(), asked + 1);
        EXPECT_EQ(boxes.back().text, "X: 0.0030\n\nSet New Positions?");
        EXPECT_EQ(boxes.back().caption, "Machine Zero Change");
        EXPECT_EQ(boxes.back().style.buttons, platform::BoxButtons::YesNo);
        EXPECT_EQ(StateOfX(), c.after);
    }
}

TEST_F(MachinePositionCommandsTest, L28AsksNothingWithinToleranceOrWithTheCheckOff) {
    const struct {
        int check;
        std::int32_t engineSteps;  // from a check position of 0
        const char* line;
        // In the first row the jump is one step, 0.001, which equals the tolerance and does not
        // exceed it. The second jumps 500 steps with the check off. In the third the new position
        // matches the count, so 1250 - 1250 - 0 leaves no jump. The last names only Y, so X keeps
        // its position and its pending flag.
        XState after;
    } cases[] = {
        {1, 1, "L28 X0", {0.0f, 0.0f, 0, 0, 0, 0, 0}},
        {0, 500, "L28 X0", {0.0f, 0.0f, 0, 0, 0, 0, 0}},
        {1, 1250, "L28 X1.25", {1.25f, 1.25f, 1250, 1250, 1250, 0, 0}},
        {0, 700, "L28 Y2", {0.7f, 0.7f, 700, 700, 700, 0, 1}},
    };
    g_HomeCheckTolerance[0] = 0.001f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        g_HomeCheck = c.check;
        StandAt(0, static_cast<float>(c.engineSteps) / 1000.0f);
        g_HomingPending[0] = 1;
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), 0);
        EXPECT_TRUE(prompt_.Boxes().empty());
        EXPECT_EQ(StateOfX(), c.after);
    }
}

TEST_F(MachinePositionCommandsTest, L28_1WrapsRotaryAxesThroughTheEngineCommandRecord) {
    // Only Z is made rotary, so a plain L28.1 must wrap Z and leave X alone.
    g_AxisKinds[2] = app::kAxisKindRotary;
    const struct {
        const char* line;
        float before;
        float after;
        // The expected records hold the command code, the axis index and the new count in steps.
        // 725.5 less two turns is 5.5, or 5500 steps, and -90 plus one turn is 270. A full 360
        // becomes 0, so the range stops short of 360. Naming only the linear X sends no record at
        // all.
        std::vector<std::array<std::int32_t, 3>> commands;
    } cases[] = {
        {"L28.1", 725.5f, 5.5f, {{1, 2, 5500}}},
        {"L28.1 Z", -90.0f, 270.0f, {{1, 2, 270000}}},
        {"L28.1 X", 725.5f, 725.5f, {}},
        {"L28.1", 360.0f, 0.0f, {{1, 2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StandAt(0, 3.0f);
        StandAt(2, c.before);
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), 0);
        EXPECT_FLOAT_EQ(g_AxisPosition[2], c.after);
        EXPECT_FLOAT_EQ(g_AxisSegmentEnd[2], c.after);
        EXPECT_EQ(g_SegmentEndSteps[2], static_cast<int>(c.after * 1000.0f));
        EXPECT_EQ(EngineSteps(2), static_cast<std::int32_t>(c.after * 1000.0f));
        EXPECT_EQ(CommandRecords(), c.commands);
        // X is linear: never wrapped.
        EXPECT_FLOAT_EQ(g_AxisPosition[0], 3.0f);
    }
}

TEST_F(MachinePositionCommandsTest, L28_1LeavesTheEngineCountUntilTheMachineReachesIt) {
    g_AxisKinds[2] = app::kAxisKindRotary;
    StandAt(2, 400.0f);
    // The planner reads L28.1 while the first move may still be running. If the engine's count
    // were replaced at that moment, the steps still to come would be added to the wrapped value
    // and the end would miss 42000.
    ASSERT_EQ(RunLines("G1 Z401 F600\nL28.1\nG1 Z42 F600\n"), 0);
    // 401 wrapped to 41 after the first move, then one more unit.
    EXPECT_EQ(EngineSteps(2), 42000);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 42.0f);
}

TEST_F(MachinePositionCommandsTest, HomingFlagsFollowTheL29Family) {
    using Flags = std::array<int, 3>;
    // Flags are listed as X, Y, Z. L29 clears the pending flags and L29.2 sets them, while L29.3
    // sets the second marks and L29.4 clears them. Without a letter all three axes are taken, and
    // the order of letters does not matter. Each row also checks that the other set of flags stays
    // as it was.
    const struct {
        const char* line;
        Flags pendingBefore;
        Flags pendingAfter;
        Flags marksBefore;
        Flags marksAfter;
    } cases[] = {
        {"L29", {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"L29 Y", {1, 1, 1}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"L29.2", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
        {"L29.2 Z X", {0, 0, 0}, {1, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"L29.3", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"L29.3 X", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
        {"L29.4 X", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 1}},
        {"L29.4", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (int axis = 0; axis < 3; ++axis) {
            g_HomingPending[axis] = c.pendingBefore[axis];
            g_HomingSecond[axis] = c.marksBefore[axis];
        }
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), 0);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ((Flags{g_HomingPending[0], g_HomingPending[1], g_HomingPending[2]}), c.pendingAfter);
        EXPECT_EQ((Flags{g_HomingSecond[0], g_HomingSecond[1], g_HomingSecond[2]}), c.marksAfter);
    }
}

TEST_F(MachinePositionCommandsTest, L29_1LetsUnhomedAxesMoveUntilItsFileEnds) {
    // X is pending in every case, so a plain move ends with error 60 at step 0. In the third row
    // the sub-program lifts the check for itself and reaches 1000, then its end restores the check
    // and the caller's G0 X2 is refused there.
    const struct {
        const char* main;
        int error;
        std::int32_t engineSteps;
    } cases[] = {
        {"G0 X1\n", 60, 0},
        {"L29.1\nG0 X1\n", 0, 1000},
        {"M98 SUB.TAP\nG0 X2\n", 60, 1000},
        // The end of the sub-program's file ends the suspension for its caller too.
        {"L29.1\nM98 SUB.TAP\nG0 X2\n", 60, 1000},
    };
    WriteFile("SUB.TAP", "L29.1\nG0 X1\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main);
        // Both are set again for each case, so the end count shows only this job's moves.
        StandAt(0, 0.0f);
        g_HomingPending[0] = 1;
        EXPECT_EQ(RunLines(c.main), c.error);
        EXPECT_EQ(EngineSteps(0), c.engineSteps);
        // The suspension never outlasts the job, and it only skips the check: the axis still
        // counts as not homed.
        EXPECT_EQ(g_HomingCheckSuspended, 0);
        EXPECT_EQ(g_HomingPending[0], 1);
    }
}

// An axis with an offset ends at its own offset less the largest one: 5 - 20 puts Y at -15000
// steps, and -4 - 3 puts it at -7000. The axis with the largest offset ends at 0, and so does one
// without an offset, as the second row shows for Y. X is not vertical and stays at 4000.
TEST_F(MachinePositionCommandsTest, L53LiftsTheVerticalAxesAndLevelsThemAtTheLargestOffset) {
    g_AxisKinds[1] = app::kAxisKindVertical;
    const struct {
        float offsetY;
        float offsetZ;
        std::array<std::int32_t, 3> end;
    } cases[] = {
        {5.0f, 20.0f, {4000, -15000, 0}},
        {0.0f, 20.0f, {4000, 0, 0}},
        {0.0f, 0.0f, {4000, 0, 0}},
        {-4.0f, 3.0f, {4000, -7000, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetY);
        StandAt(0, 4.0f);
        StandAt(1, -30.0f);
        StandAt(2, -40.0f);
        g_WorkOffset[1] = c.offsetY;
        g_WorkOffset[2] = c.offsetZ;
        EXPECT_EQ(RunLines("L53\n"), 0);
        EXPECT_EQ((std::array<std::int32_t, 3>{EngineSteps(0), EngineSteps(1), EngineSteps(2)}), c.end);
    }
}

TEST_F(MachinePositionCommandsTest, L53LiftsAtTheLinesFeedUnlessRapidsAreLocked) {
    // F60 is one unit per second, so 1000 steps per second. The stored rapid rate of 120 gives
    // 2000, which is what a locked axis must use despite the F.
    const struct {
        int locked;
        double stepsPerS;  // Z's cruise
    } cases[] = {{0, 1000.0}, {1, 2000.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked);
        // Z's stored rapid rate: 2000 steps per second. An unlocked L53 F keeps its F.
        g_AxisFeedLock[motion::kFeedRapid][2] = 0;
        // Stored while the lock is off, and the lock is set only afterwards, so both cases begin
        // from the same rate of 120.
        SetFeedRate("  1     ", 120.0f, motion::kFeedRapid);
        g_AxisFeedLock[motion::kFeedRapid][2] = c.locked != 0 ? motion::kFeedLocked : 0;
        StandAt(2, -5.0f);
        EXPECT_EQ(RunLines("L53 F60\n"), 0);
        EXPECT_EQ(EngineSteps(2), 0);
        // The peak comes from the two closest pulses on the step line, so it allows 2 percent: 20
        // steps per second for the first case and 40 for the second.
        EXPECT_NEAR(PeakStepRate(2), c.stepsPerS, c.stepsPerS * 0.02);
        // An unlocked L53 leaves its F behind as the stored rapid rate, which later rapids on the
        // axis would then find.
        EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedRapid][2], c.locked != 0 ? 120.0f : 60.0f);
    }
}

}  // namespace
}  // namespace runnertest
