// Cost of one straight feed move through ExecuteMove: the target transform, the limit
// check, step rates and corner factor, the record and its speed planning, with an engine
// stand-in that frees every released record at once. Set against what the card eats at
// the highest configured step rate (MAXSTEPV= default, 75,000 steps/s): one record per
// (steps per move / step rate) seconds.
//
// The machine: X, Y, Z at 200 steps/mm, 3000 mm/min (10,000 steps/s), 100,000 steps/s²,
// soft limits on; the path: chords of a 20 mm circle, each of the given number of steps.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/state.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"

namespace {

constexpr int kRingLength = 5000;
constexpr float kStepsPerMm = 200.0f;
constexpr int kFeedStepsPerS = 10'000;
constexpr int kAccelStepsPerS2 = 100'000;
constexpr double kRadiusMm = 20.0;
constexpr double kMaxStepRate = 75'000.0;

class Machine {
public:
    Machine() : ring_(kRingLength) {
        ResetAppState();
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        movetest::SetUpMachine(g_SharedMemory, {kStepsPerMm, 3000.0f, kAccelStepsPerS2, kFeedStepsPerS, 100.0f});
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
    }

private:
    BenchRing ring_;
};

void BM_ExecuteMovePerStraightMove(benchmark::State& state) {
    Machine machine;
    const auto stepsPerMove = static_cast<double>(state.range(0));
    const int chords = static_cast<int>(2.0 * std::numbers::pi * kRadiusMm * kStepsPerMm / stepsPerMove);
    std::vector<double> costNs;
    costNs.reserve(1 << 20);
    int chord = 0;
    for (auto _ : state) {
        const double angle = 2.0 * std::numbers::pi * (++chord % chords) / chords;
        std::fill(g_MoveTarget, g_MoveTarget + motion::kMoveTargetSize, 1e8f);
        g_MoveTarget[0] = static_cast<float>(kRadiusMm * std::cos(angle));
        g_MoveTarget[1] = static_cast<float>(kRadiusMm * std::sin(angle));
        g_MoveKind = interp::kCodeG1;
        const auto start = std::chrono::steady_clock::now();
        ExecuteMove(1, 1, 1);
        const auto end = std::chrono::steady_clock::now();
        FreeReleasedRecords();
        costNs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    if (g_LineError != 0) state.SkipWithError("a move was refused");
    if (costNs.empty()) return;
    std::sort(costNs.begin(), costNs.end());
    const double median = costNs[costNs.size() / 2];
    const double cardRecordsPerS = kMaxStepRate / stepsPerMove;
    state.counters["median_ns"] = median;
    state.counters["worst_ns"] = costNs.back();
    state.counters["planned_per_s"] = 1e9 / median;
    state.counters["card_eats_per_s"] = cardRecordsPerS;
    state.counters["headroom"] = 1e9 / median / cardRecordsPerS;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteMovePerStraightMove)->Arg(5)->Arg(50)->Arg(500);

}  // namespace
