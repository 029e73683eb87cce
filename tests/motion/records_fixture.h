// A clean controller with a shared block and a small segment ring, for the record writer
// and speed planner tests: three axes on step channels 0-2, 20,000 steps/s² each, limit
// inputs low 1 << 2a and high 1 << (2a + 1), the iterative junction of the first method.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_motion.h"
#include "files/user_data/state.h"
#include "commands/motion_mode.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/speed/speed_planning.h"
#include "motion/state.h"

namespace recordstest {

constexpr int kAxisAccel = 20'000;
constexpr int kAxisCount = 3;

class RecordsTest : public ::testing::Test {
protected:
    // Ring length of the fixture; a test class may ask for another.
    virtual int RingLength() const { return 16; }

    void SetUp() override {
        ResetAppState();
        ResetMotionState();
        ResetPlannerMode();
        ResetMoveTarget();
        block_ = static_cast<unsigned char*>(std::aligned_alloc(64, kBlockBytes));
        const std::size_t ringBytes = (sizeof(MotionRecord) * RingLength() + 63) / 64 * 64;
        ring_ = static_cast<unsigned char*>(std::aligned_alloc(64, ringBytes));
        std::memset(block_, 0, kBlockBytes);
        std::memset(ring_, 0, ringBytes);
        g_SharedMemory = Block();
        g_MotionRecords = reinterpret_cast<MotionRecord*>(ring_);
        g_MotionQueueLength = RingLength();

        Store(Block(), shm::AxisCount, kAxisCount);
        Store(Block(), shm::MaxSpeedStep, 50);
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            g_AxisAccel[axis] = kAxisAccel;
            g_AxisJumpSpeed[axis] = 20;
            g_CornerFactor[axis] = 1.0f;
            g_AxisCornerSpeed[axis] = 50;
            Store(Block(), shm::SlaveMaster, axis, -1);
            Store(Block(), shm::MasterSlave, axis, -1);
        }
        for (int axis = 0; axis < kAxisCount; ++axis) {
            Store(Block(), shm::AxisStepMask, axis, 1 << axis);
            Store(Block(), shm::AxisDirMask, axis, 1 << axis);
            Store(Block(), shm::LowLimitMaskBase, axis, 1 << (2 * axis));
            Store(Block(), shm::HighLimitMaskBase, axis, 1 << (2 * axis + 1));
        }
        Store(Block(), shm::KnifeAxis, -1);
        Store(Block(), shm::HeightAxis, -1);
        g_MatchThreshold = 0.98f;
        g_PlannerVariant = 2;
        g_PlannerMode = motion::kPlannerIterative;
        g_MoveTarget[motion::kTargetDwell] = 1e8f;
        g_MotionQueuePause = FailOnPause;
        ResetMotionQueue();
    }

    void TearDown() override {
        ResetMotionState();
        ResetAppState();
        std::free(block_);
        std::free(ring_);
    }

    AppDriverSharedMemory* Block() { return reinterpret_cast<AppDriverSharedMemory*>(block_); }
    void* Rec(int index) { return MotionRecordAt(index); }
    int StateOf(int index) { return Load(Rec(index), rec::State); }

    // One move of signed steps per axis, every moving axis at `speed` steps/s.
    static void Move(int moveKind, int dx, int dy, int dz, int speed) {
        const int steps[kAxisCount] = {dx, dy, dz};
        for (int axis = 0; axis < kAxisCount; ++axis) {
            g_StepDelta[axis] = steps[axis];
            g_AxisMoveSpeed[axis] = steps[axis] != 0 ? speed : 0;
            g_AxisFeedRate[axis] = speed;
        }
        g_MoveKind = moveKind;
        QueueLinearMove(0);
    }
    static void Rapid(int dx, int dy, int dz, int speed) { Move(interp::kCodeG0, dx, dy, dz, speed); }

private:
    static constexpr std::size_t kBlockBytes = (sizeof(AppDriverSharedMemory) + 63) / 64 * 64;

    // The ring never fills in these tests unless one says so; a wait gives up at once.
    static void FailOnPause() {
        ADD_FAILURE() << "a writer waited for room";
        g_AppRunning = 0;
    }

    unsigned char* block_ = nullptr;
    unsigned char* ring_ = nullptr;
};

}  // namespace recordstest
