// Cost on the job thread of one job-file line with cutter compensation on and off: the
// runner's ReadNextLine (through the compensation engine when it is on) and ExecuteLine
// of the line it gives, with an engine stand-in that frees every released record at once.
// Both passes run in one benchmark, so their medians compare on the same machine state:
// compensation on should cost at most 1.5 times off. Set against what the card eats at
// its highest step rate with five-step records (75,000 steps/s: 15,000 records a second).
//
// The machine and program are those of the G1 line benchmark: X, Y, Z at 200 steps/mm,
// 3000 mm/min, 100,000 steps/s², soft limits on; 2000 chords of a 20 mm circle, "G1 X..
// Y.." with an F word on every tenth line.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_motion.h"
#include "data/state/job_levels.h"
#include "files/user_data/state.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/cutter_comp.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "machine/machine_commands.h"
#include "jobs/job_runner.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"
#include "tests/motion/record_consumer.h"

namespace {

constexpr int kRingLength = 5000;
constexpr double kRadiusMm = 20.0;
constexpr int kChords = 2000;
constexpr double kCardRecordsPerS = 75'000.0 / 5.0;
constexpr float kToolRadiusMm = 1.0f;

class Machine {
public:
    Machine() : ring_(kRingLength) {
        ResetAppState();
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        ResetJobLevels();
        movetest::SetUpMachine(g_SharedMemory, {200.0f, 3000.0f, 100'000, 10'000, 100.0f});
        ResetAxisGroups();
        g_RapidScale = 1.0f;
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        ResetMotionMode();
        ResetCutterComp();
    }
    ~Machine() {
        ResetCutterComp();
        ResetInterpState();
    }

private:
    BenchRing ring_;
};

std::string WriteCircleProgram() {
    const std::string path = (std::filesystem::temp_directory_path() / "bench_cutter_comp.tap").string();
    std::FILE* file = std::fopen(path.c_str(), "w");
    for (int chord = 0; chord < kChords; ++chord) {
        const double angle = 2.0 * std::numbers::pi * chord / kChords;
        std::fprintf(file, "G1 X%.4f Y%.4f%s\n", kRadiusMm * std::cos(angle), kRadiusMm * std::sin(angle),
                     chord % 10 == 0 ? " F1200" : "");
    }
    std::fclose(file);
    return path;
}

void StripLineEnd() {
    std::size_t length = std::strlen(g_LineBuffer);
    while (length > 0 && (g_LineBuffer[length - 1] == '\n' || g_LineBuffer[length - 1] == '\r')) {
        g_LineBuffer[--length] = '\0';
    }
}

// One pass over the program, compensation on or off; the cost of each line read and run.
bool RunPass(std::FILE* file, bool compensated, std::vector<double>& costNs, std::vector<double>& readNs) {
    std::rewind(file);
    g_CutterComp.Reset();
    if (compensated) g_CutterComp.SetCutterComp(1, kToolRadiusMm);
    for (;;) {
        int countIt = 1;
        int fromCutterComp = 0;
        const auto start = std::chrono::steady_clock::now();
        ReadNextLine(file, &countIt, &fromCutterComp);
        const auto read = std::chrono::steady_clock::now();
        if (g_LineBuffer[0] == '\0') return true;
        StripLineEnd();
        ExecuteLine(fromCutterComp);
        const auto end = std::chrono::steady_clock::now();
        FreeReleasedRecords();
        if (g_LineError != 0) return false;
        costNs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        readNs.push_back(std::chrono::duration<double, std::nano>(read - start).count());
    }
}

double Median(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_JobLineWithCutterComp(benchmark::State& state) {
    Machine machine;
    const std::string path = WriteCircleProgram();
    std::FILE* file = std::fopen(path.c_str(), "r");
    g_JobFiles[0] = file;
    g_JobLevel = 0;
    std::vector<double> offNs;
    std::vector<double> onNs;
    std::vector<double> offReadNs;
    std::vector<double> onReadNs;
    for (std::vector<double>* costs : {&offNs, &onNs, &offReadNs, &onReadNs}) costs->reserve(1 << 20);
    bool ok = true;
    for (auto _ : state) {
        ok = RunPass(file, false, offNs, offReadNs) && RunPass(file, true, onNs, onReadNs);
        if (!ok) break;
    }
    g_JobFiles[0] = nullptr;
    std::fclose(file);
    std::filesystem::remove(path);
    if (!ok) {
        state.SkipWithError("a line was refused");
        return;
    }
    const double off = Median(offNs);
    const double on = Median(onNs);
    state.counters["median_off_ns"] = off;
    state.counters["median_on_ns"] = on;
    state.counters["on_over_off"] = on / off;
    // Reading alone: the file line, or the line the compensation gives back.
    state.counters["read_off_ns"] = Median(offReadNs);
    state.counters["read_on_ns"] = Median(onReadNs);
    state.counters["lines_per_s_on"] = 1e9 / on;
    state.counters["card_eats_per_s"] = kCardRecordsPerS;
    state.counters["headroom_on"] = 1e9 / on / kCardRecordsPerS;
    state.SetItemsProcessed(state.iterations() * 2 * kChords);
}
BENCHMARK(BM_JobLineWithCutterComp)->Unit(benchmark::kMillisecond);

}  // namespace
