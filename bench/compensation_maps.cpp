// Cost of the compensation maps: one ApplyCompensationMaps with X and Y tables of 1001
// cells and a 999 by 999 surface map in effect; ExecuteMove per straight move with those
// maps on against the same moves with them off, in the same run (moves shorter than the
// split length, so each is one piece); and the inversion's worst case, 20 rounds that
// never agree.
//
// The machine is the one of bench_execute_move: X, Y, Z at 200 steps/mm, 3000 mm/min.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/state.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "motion/compensation_maps.h"
#include "motion/maps/map_application.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"

namespace {

constexpr int kRingLength = 5000;
constexpr float kStepsPerMm = 200.0f;
constexpr double kRadiusMm = 20.0;

class Machine {
public:
    Machine() : ring_(kRingLength) {
        ResetAppState();
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        ResetCompensationMaps();
        movetest::SetUpMachine(g_SharedMemory, {kStepsPerMm, 3000.0f, 100'000, 10'000, 100.0f});
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
        std::fill(g_WorkOffset, g_WorkOffset + app::kMaxAxes, 0.0f);
    }
    ~Machine() { ResetCompensationMaps(); }

private:
    BenchRing ring_;
};

// X and Y tables from -100 to 100 by 0.2 (1001 cells) with a small screw error on every
// cell, and the surface map over -50..50 by 0.1 (999 cells each way) correcting Z.
void MapsOn() {
    g_AxisMap.configured = 1;
    for (int axis = 0; axis < 2; ++axis) {
        g_AxisMap.axisConfigured[axis] = 1;
        g_AxisMap.axisInEffect[axis] = 1;
        g_AxisMap.start[axis] = -100.0f;
        g_AxisMap.end[axis] = 100.0f;
        g_AxisMap.spacing[axis] = 0.2f;
    }
    g_AxisMap.splitLength = 0.5f;
    g_AxisMap.Allocate();
    for (int axis = 0; axis < 2; ++axis) {
        for (int k = 0; k < g_AxisMap.GetCount(axis); ++k) {
            float cell[app::kMaxAxes] = {};
            cell[axis] = 0.001f * static_cast<float>(k % 7);
            g_AxisMap.SetCell(axis, k, cell);
        }
    }
    g_SurfaceMap.area = MapArea{1, 1, 0, 1, 2, 0, 0, -50, -50, 0, 100, 100, 0, 0.1f, 0.5f, 0};
    g_SurfaceMap.Allocate();
    for (int i = 0; i <= g_SurfaceMap.area.countA; ++i) {
        for (int j = 0; j <= g_SurfaceMap.area.countB; ++j) g_SurfaceMap.SetCell(i, j, 0.0001f * static_cast<float>((i + j) % 11));
    }
}

void SwitchMaps(int on) {
    g_AxisMap.axisInEffect[0] = g_AxisMap.axisInEffect[1] = on;
    g_SurfaceMap.area.inEffect = on;
}

void BM_ApplyCompensationMaps(benchmark::State& state) {
    Machine machine;
    MapsOn();
    float positions[app::kMaxAxes] = {};
    std::int32_t steps[app::kMaxAxes] = {};
    int n = 0;
    for (auto _ : state) {
        const double angle = 0.001 * (++n % 6283);
        positions[0] = static_cast<float>(kRadiusMm * std::cos(angle));
        positions[1] = static_cast<float>(kRadiusMm * std::sin(angle));
        positions[2] = -1.0f;
        ApplyCompensationMaps(positions, g_StepsPerUnit, steps);
        benchmark::DoNotOptimize(steps);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyCompensationMaps);

double Median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Each iteration plans one chord with the maps off and the next with them on.
void BM_ExecuteMoveMapsOnAgainstOff(benchmark::State& state) {
    Machine machine;
    MapsOn();
    const auto stepsPerMove = static_cast<double>(state.range(0));
    const int chords = static_cast<int>(2.0 * std::numbers::pi * kRadiusMm * kStepsPerMm / stepsPerMove);
    std::vector<double> off;
    std::vector<double> on;
    int chord = 0;
    auto move = [&](std::vector<double>& costs) {
        const double angle = 2.0 * std::numbers::pi * (++chord % chords) / chords;
        std::fill(g_MoveTarget, g_MoveTarget + motion::kMoveTargetSize, 1e8f);
        g_MoveTarget[0] = static_cast<float>(kRadiusMm * std::cos(angle));
        g_MoveTarget[1] = static_cast<float>(kRadiusMm * std::sin(angle));
        g_MoveKind = interp::kCodeG1;
        const auto start = std::chrono::steady_clock::now();
        ExecuteMove(1, 1, 1);
        const auto end = std::chrono::steady_clock::now();
        FreeReleasedRecords();
        costs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
    };
    for (auto _ : state) {
        SwitchMaps(0);
        move(off);
        SwitchMaps(1);
        move(on);
    }
    if (g_LineError != 0) state.SkipWithError("a move was refused");
    const double offNs = Median(off);
    const double onNs = Median(on);
    state.counters["off_median_ns"] = offNs;
    state.counters["on_median_ns"] = onNs;
    state.counters["on_over_off"] = offNs > 0.0 ? onNs / offNs : 0.0;
}
// 5 and 50 steps at 200 steps/mm: 0.025 and 0.25 mm, below the 0.5 mm split length.
BENCHMARK(BM_ExecuteMoveMapsOnAgainstOff)->Arg(5)->Arg(50);

// A table whose correction runs at -2 units per unit never agrees: all 20 rounds run.
void BM_InvertCompensationMapsWorstCase(benchmark::State& state) {
    Machine machine;
    MapsOn();
    for (int k = 0; k < g_AxisMap.GetCount(0); ++k) {
        float cell[app::kMaxAxes] = {};
        cell[0] = -0.4f * static_cast<float>(k);
        g_AxisMap.SetCell(0, k, cell);
    }
    const std::int32_t steps[app::kMaxAxes] = {200, 400, -200};
    float positions[app::kMaxAxes] = {};
    for (auto _ : state) {
        InvertCompensationMaps(steps, g_StepsPerUnit, positions);
        benchmark::DoNotOptimize(positions);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvertCompensationMapsWorstCase);

}  // namespace
