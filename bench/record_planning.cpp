// Planning speed of the segment ring writer: records planned per second with an engine
// that takes every released record at once, and the cost per record when the stopping
// distance spans the whole 5,000-record ring.
//
// The machine: X and Y at 200 steps/mm, a 3000 mm/min feed (10,000 steps/s) and 500
// mm/s² (100,000 steps/s²) on both axes, a speed step of 50 per tick.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "commands/motion_mode.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kRingLength = 5000;
constexpr float kStepsPerMm = 200.0f;
constexpr int kFeedStepsPerS = 10'000;
constexpr int kAccelStepsPerS2 = 100'000;

class Machine {
public:
    explicit Machine(int accel) : ring_(kRingLength) {
        Store(g_SharedMemory, shm::AxisCount, 2);
        Store(g_SharedMemory, shm::MaxSpeedStep, 50);
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            g_AxisAccel[axis] = accel;
            g_AxisJumpSpeed[axis] = 20;
            g_CornerFactor[axis] = 1.0f;
            g_StepsPerUnit[axis] = kStepsPerMm;
            g_AxisVelocity[axis] = 3000.0f;
            Store(g_SharedMemory, shm::SlaveMaster, axis, -1);
            Store(g_SharedMemory, shm::MasterSlave, axis, -1);
        }
        Store(g_SharedMemory, shm::KnifeAxis, -1);
        Store(g_SharedMemory, shm::HeightAxis, -1);
        g_MatchThreshold = 0.98f;
        g_PlannerVariant = 2;
        g_PlannerMode = motion::kPlannerIterative;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
    }

private:
    BenchRing ring_;
};

void Segment(int moveKind, int dx, int dy) {
    g_StepDelta[0] = dx;
    g_StepDelta[1] = dy;
    g_AxisMoveSpeed[0] = g_AxisFeedRate[0] = kFeedStepsPerS;
    g_AxisMoveSpeed[1] = g_AxisFeedRate[1] = kFeedStepsPerS;
    g_MoveKind = moveKind;
    QueueLinearMove(0);
    FreeReleasedRecords();
}

// A 20 mm circle in 0.25 mm feed chords, over and over.
void BM_RecordsPlannedPerSecond(benchmark::State& state) {
    Machine machine(kAccelStepsPerS2);
    constexpr int kChords = 503;
    int previousX = 0;
    int previousY = 0;
    int chord = 0;
    for (auto _ : state) {
        const double angle = 2.0 * std::numbers::pi * (++chord % kChords) / kChords;
        const int x = static_cast<int>(20.0 * kStepsPerMm * std::cos(angle));
        const int y = static_cast<int>(20.0 * kStepsPerMm * std::sin(angle));
        Segment(interp::kCodeG1, x - previousX, y - previousY);
        previousX = x;
        previousY = y;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordsPlannedPerSecond);

// One-step segments straight along X at 10,000 steps/s with 10,000 steps/s²: stopping
// takes 10,000² / (2 x 10,000) = 5,000 steps, so every record looks back over the whole
// ring before anything can be released.
void BM_StopDistanceSpansTheRing(benchmark::State& state) {
    Machine machine(10'000);
    for (auto _ : state) Segment(interp::kCodeG0, 1, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StopDistanceSpansTheRing);

}  // namespace
