// A clean controller for the move executor and the linear planner: the record writers'
// fixture (shared block, ring) with the machine of move_machine.h at 1000 steps per unit,
// 600 units/min, soft limits switched on but unset, and helpers that command a move and read back the records it queued.
#pragma once

#include <cmath>
#include <vector>

#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "motion/compensation_maps.h"
#include "data/state/job_levels.h"
#include "motion/linear_planner.h"
#include "motion/move_execution.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"
#include "move_machine.h"
#include "records_fixture.h"

namespace movetest {

constexpr float kStepsPerUnit = 1000.0f;
constexpr float kUnset = kNoLimit;

// One record of the ring as the planner left it.
struct QueuedRecord {
    int kind;
    int ticks;
    int steps[recordstest::kAxisCount];  // signed, from direction and increment
};

class MoveTest : public recordstest::RecordsTest {
protected:
    int RingLength() const override { return 64; }

    void SetUp() override {
        RecordsTest::SetUp();
        ResetInterpState();
        ResetMoveExecution();
        ResetSoftLimits();
        ResetSegmentPositions();
        ResetAxisPositions();
        ResetMoveSegment();
        ResetFeedRateState();
        ResetCompensationMaps();
        ResetJobLevels();
        SetUpMachine(Block(), {kStepsPerUnit, 600.0f, recordstest::kAxisAccel, 10'000, kNoLimit});
        ResetMoveExecution();
    }

    // Commands a move to the given targets (kUnset: axis not commanded).
    static void MoveTo(int kind, float x, float y, float z = kUnset) {
        std::fill(g_MoveTarget, g_MoveTarget + motion::kMoveTargetSize, kUnset);
        g_MoveTarget[0] = x;
        g_MoveTarget[1] = y;
        g_MoveTarget[2] = z;
        g_MoveKind = kind;
        ExecuteMove(1, 1, 1);
    }
    static void FeedTo(float x, float y, float z = kUnset) { MoveTo(interp::kCodeG1, x, y, z); }

    // Records written since the ring was reset, in order.
    std::vector<QueuedRecord> Queued() {
        std::vector<QueuedRecord> records;
        for (int index = 1; index != g_MotionWriteIndex; index = NextRingIndex(index)) {
            void* r = Rec(index);
            QueuedRecord q{Load(r, rec::Kind), Load(r, rec::Ticks), {}};
            for (int axis = 0; axis < recordstest::kAxisCount; ++axis) {
                const double share = Load(r, rec::AxisIncrement, axis) / 16'777'216.0;
                q.steps[axis] = static_cast<int>(std::lround(share * q.ticks)) * Load(r, rec::AxisDir, axis);
            }
            records.push_back(q);
        }
        return records;
    }
};

}  // namespace movetest
