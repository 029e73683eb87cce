// Moves through ExecuteMove, the linear planner and the record writers, run by the real
// engine on the simulated card: every axis ends exactly on its target in steps, and a
// move past a soft limit puts nothing into the ring.
#include <cmath>
#include <cstring>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/state.h"
#include "driver/engine_fixture.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "motion/compensation_maps.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"

namespace {

using drivertest::kAxes;

// Equal to the machine's kNoLimit. A float holds 1e8 exactly, so comparing against it is reliable.
constexpr float kUnset = 1e8f;
constexpr float kStepsPerUnit = 1000.0f;

// Joins the planner to the simulated card. MoveTo fills the ring while the engine stands still,
// RunJob then closes the job and runs it out, and ExpectEndsAt compares the result, so a test
// calls them in that order.
class PlannerE2ETest : public drivertest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetAppState();
        ResetMotionState();
        ResetInterpState();
        ResetMoveExecution();
        ResetSoftLimits();
        ResetSegmentPositions();
        ResetAxisPositions();
        ResetMoveTarget();
        ResetPlannerMode();
        ResetCompensationMaps();
        ResetJobLevels();
        // The planner writes straight into the block and ring that the engine reads. They are set
        // after the resets above, so that no reset can undo them.
        g_SharedMemory = static_cast<AppDriverSharedMemory*>(block_);
        g_MotionRecords = static_cast<MotionRecord*>(ring_);
        g_MotionQueueLength = drivertest::kRingRecords;
        // Nothing empties the ring until RunJob starts the engine, so waiting for room here would
        // not end. The hook fails the test and clears the running flag instead.
        g_MotionQueuePause = [] {
            ADD_FAILURE() << "the ring filled";
            g_AppRunning = 0;
        };
        // The operator's feed factor at 100 percent: half of a feed record's base rate.
        Store(block_, shm::FeedOverride, std::uint16_t{32768});
        // The feed of 4000 steps/s is 4 units/s at 1000 steps per unit, and the soft limits lie at
        // 5 units either side of zero on all three axes.
        movetest::SetUpMachine(g_SharedMemory, {kStepsPerUnit, 600.0f, 40'000, 4000, 5.0f});
        g_CornerLow = 1;
        g_CornerHigh = 4;
        ResetMotionQueue();
    }

    void TearDown() override {
        // The motion globals are reset while the block and ring they point to still exist.
        ResetMotionState();
        EngineFixture::TearDown();
    }

    static void MoveTo(int kind, float x, float y, float z) {
        std::fill(g_MoveTarget, g_MoveTarget + motion::kMoveTargetSize, kUnset);
        g_MoveTarget[0] = x;
        g_MoveTarget[1] = y;
        g_MoveTarget[2] = z;
        g_MoveKind = kind;
        // Cleared for each move, so that an error belongs to the move just made and a test can go
        // on after a refused one.
        g_LineError = 0;
        ExecuteMove(1, 1, 1);
    }

    // Ends the job in the ring, lets the engine run it out and waits for the card.
    void RunJob() {
        // The end marker must be in the ring before the engine is let go, as it is what brings the
        // run flag below 0. The card may still be working off steps by then, so it is drained
        // before positions are read.
        QueueEndMarker(0);
        StartInterrupts();
        SetQueueRunFlag(1);
        ASSERT_TRUE(RunCard([&] { return RunFlag() < 0; }));
        DrainCard();
    }

    // The planner's own count is compared along with the card's: if they drifted apart, the next
    // job would start from a wrong position even though this one looked right.
    void ExpectEndsAt(const int (&steps)[kAxes]) {
        ExpectCardMatchesEngine();
        for (int axis = 0; axis < kAxes; ++axis) {
            EXPECT_EQ(Position(axis), steps[axis]) << "axis " << axis;
            EXPECT_EQ(g_SegmentEndSteps[axis], steps[axis]) << "axis " << axis;
            EXPECT_EQ(card_->State().lines[axis].lostSteps, 0u) << "axis " << axis;
        }
    }
};

// Targets are absolute, so the cut to whole steps does not add up along the path, and the last
// move alone gives the ends: 0.123 x 1000 = 123. The fifth move, 0.0001 in X, is only a tenth of a
// step long.
TEST_F(PlannerE2ETest, FeedAndRapidMovesEndExactlyOnTheirTargets) {
    struct Target {
        int kind;
        float x, y, z;
    } path[] = {
        {interp::kCodeG0, 1.2345f, -0.777f, 0.5f},
        {interp::kCodeG1, 2.5f, 1.0f, kUnset},
        {interp::kCodeG1, 2.5f, 2.2222f, kUnset},
        {interp::kCodeG1, -1.0f, -1.3333f, -0.25f},
        {interp::kCodeG1, -0.9999f, -1.3333f, kUnset},
        {interp::kCodeG0, 0.123f, 0.0f, 1.0f},
    };
    for (const Target& t : path) {
        MoveTo(t.kind, t.x, t.y, t.z);
        ASSERT_EQ(g_LineError, 0);
    }
    RunJob();
    ExpectEndsAt({123, 0, 1000});
}

TEST_F(PlannerE2ETest, MappedMoveInPiecesAndAMovePastALimitThatQueuesNothing) {
    g_AxisMap.axisInEffect[0] = 1;
    g_AxisMap.splitLength = 0.5f;
    MoveTo(interp::kCodeG1, 2.0f, 0.25f, kUnset);
    ASSERT_EQ(g_LineError, 0);
    const int queued = g_MotionWriteIndex;
    // In pieces of 0.5 the way from 2 to 5.5 has several that end inside the limit of 5. None of
    // them may be queued, so the unchanged write index shows that the whole move is refused, not
    // just its tail.
    MoveTo(interp::kCodeG1, 5.5f, 0.25f, kUnset);
    EXPECT_EQ(g_LineError, 8);
    EXPECT_STREQ(g_LineErrorText, "[X+]");
    EXPECT_EQ(g_MotionWriteIndex, queued);
    // Planned from X2, where the last accepted move ended, and not from the refused 5.5.
    MoveTo(interp::kCodeG1, 3.0f, -0.5f, -4.0f);
    ASSERT_EQ(g_LineError, 0);
    RunJob();
    ExpectEndsAt({3000, -500, -4000});
}

// A 10-unit move over an X table split every 0.5: twenty records, and the card ends at
// the steps of 5 less the last cell's correction of 0.01, not at 5000.
TEST_F(PlannerE2ETest, AMoveOverAnAxisTableReachesTheCardAsCorrectedSteps) {
    g_AxisMap.configured = 1;
    g_AxisMap.axisConfigured[0] = 1;
    g_AxisMap.axisInEffect[0] = 1;
    g_AxisMap.start[0] = -5.0f;
    g_AxisMap.end[0] = 5.0f;
    g_AxisMap.spacing[0] = 1.0f;
    g_AxisMap.splitLength = 0.5f;
    // Range and spacing are set before the table is allocated and its cells counted. From -5 to 5
    // by 1 there are eleven cells, so k runs to 10 and the last correction is -0.001 x 10 = -0.01.
    g_AxisMap.Allocate();
    for (int k = 0; k < g_AxisMap.GetCount(0); ++k) {
        float cell[app::kMaxAxes] = {};
        cell[0] = -0.001f * static_cast<float>(k);
        ASSERT_TRUE(g_AxisMap.SetCell(0, k, cell));
    }
    // The first cell's correction is 0, so this rapid brings the card to the start of the table
    // without an offset.
    MoveTo(interp::kCodeG0, -5.0f, 0.0f, kUnset);
    ASSERT_EQ(g_LineError, 0);
    const int before = g_MotionWriteIndex;
    MoveTo(interp::kCodeG1, 5.0f, 0.0f, kUnset);
    ASSERT_EQ(g_LineError, 0);
    // 10 units by 0.5 make 20 pieces. The plain difference of indices holds as long as the ring
    // has not wrapped between the two readings.
    EXPECT_EQ(g_MotionWriteIndex - before, 20);
    RunJob();
    ExpectEndsAt({4990, 0, 0});
}

// Each side spans 10 degrees on a radius of 2, a chord of 4 x sin 5° = 0.349 units or about 349
// steps. The last corner is at 360 degrees, back on the start, so a step lost on any side would
// show in the final count.
TEST_F(PlannerE2ETest, APolygonOfShortFeedMovesClosesWithoutAStepLost) {
    MoveTo(interp::kCodeG0, 2.0f, 0.0f, kUnset);
    for (int corner = 1; corner <= 36; ++corner) {
        const double radians = corner * 10.0 * std::acos(-1.0) / 180.0;
        MoveTo(interp::kCodeG1, static_cast<float>(2.0 * std::cos(radians)), static_cast<float>(2.0 * std::sin(radians)),
               kUnset);
        ASSERT_EQ(g_LineError, 0);
    }
    RunJob();
    ExpectEndsAt({2000, 0, 0});
}

}  // namespace
