// Cost on the job thread of one G1 line: ExecuteLine's word executor, the G1 handler's
// two stages, ExecuteMove, the record and its speed planning, with an engine stand-in
// that frees every released record at once.
//
// The machine: X, Y, Z at 200 steps/mm, 3000 mm/min, 100,000 steps/s², soft limits on;
// the program: chords of a 20 mm circle (the argument: how many), each line "G1 X.. Y.." with an F word on every
// tenth line, the way generated programs look.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/state.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/motion/record_consumer.h"
#include "tests/motion/move_machine.h"

namespace {

constexpr int kRingLength = 5000;
constexpr double kRadiusMm = 20.0;

class Machine {
public:
    Machine() : ring_(kRingLength) {
        ResetAppState();
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        movetest::SetUpMachine(g_SharedMemory, {200.0f, 3000.0f, 100'000, 10'000, 100.0f});
        ResetAxisGroups();
        g_RapidScale = 1.0f;
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
        RegisterBuiltinCommands();
        ResetMotionMode();
    }
    ~Machine() {
        ResetInterpState();
    }

private:
    BenchRing ring_;
};

std::vector<std::string> CircleProgram(int chords) {
    std::vector<std::string> lines;
    char line[interp::kLineLength];
    for (int chord = 0; chord < chords; ++chord) {
        const double angle = 2.0 * std::numbers::pi * chord / chords;
        std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f%s", kRadiusMm * std::cos(angle),
                      kRadiusMm * std::sin(angle), chord % 10 == 0 ? " F1200" : "");
        lines.emplace_back(line);
    }
    return lines;
}

void BM_ExecuteLinePerG1Line(benchmark::State& state) {
    Machine machine;
    const std::vector<std::string> program = CircleProgram(static_cast<int>(state.range(0)));
    std::vector<double> costNs;
    costNs.reserve(1 << 20);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& text = program[next];
        next = (next + 1) % program.size();
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(g_LineBuffer, text.c_str(), text.size() + 1);
        ExecuteLine(0);
        const auto end = std::chrono::steady_clock::now();
        FreeReleasedRecords();
        costNs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        if (g_LineError != 0) break;
    }
    if (g_LineError != 0) state.SkipWithError("a line was refused");
    if (costNs.empty()) return;
    std::sort(costNs.begin(), costNs.end());
    state.counters["median_ns"] = costNs[costNs.size() / 2];
    state.counters["p99_ns"] = costNs[costNs.size() * 99 / 100];
    state.counters["worst_ns"] = costNs.back();
    state.SetItemsProcessed(state.iterations());
}
// 2000 chords of about 12 steps (dense generated paths), 200 of about 125 steps.
BENCHMARK(BM_ExecuteLinePerG1Line)->Arg(2000)->Arg(200);

}  // namespace
