// Arcs per second on the job thread: a job of quarter arcs run by the job runner, each arc
// expanded into chord lines written to the temporary program, rewound and read back as
// the next level, every chord executed and planned into records; with curve detection
// (G08) on and off. A second figure shows the temporary program's own share: writing one
// arc's chord lines, ending and rewinding the file, and reading them back.
//
// The machine: X, Y, Z at 200 steps/mm, 3000 mm/min, 100,000 steps/s², no card (released
// records are freed at once). The job: 200 quarter arcs of radius 10 mm, 91 chords each.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "files/user_data/state.h"
#include "interp/command_table.h"
#include "commands/motion_mode.h"
#include "commands/program_flow.h"
#include "interp/state.h"
#include "machine/machine_commands.h"
#include "motion/levels/temp_program.h"
#include "data/state/axis_positions.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "data/state/job_mode.h"
#include "jobs/job_runner.h"
#include "motion/look_ahead.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "data/shared/shared_fields.h"
#include "platform/files.h"
#include "tests/motion/arc_test_settings.h"
#include "tests/motion/record_consumer.h"
#include "tests/motion/move_machine.h"
#include "tests/platform/temp_folder.h"

namespace {

constexpr int kRingLength = 5000;
constexpr int kArcs = 200;
constexpr int kChordsPerArc = 91;
constexpr char kJobName[] = "ARCS.TAP";

// The controller over a ring without a card, its temporary program in `folder`.
class Machine {
public:
    explicit Machine(const std::string& folder) : ring_(kRingLength) {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        ResetJobLevels();
        ResetJobMode();
        ResetJobRunner();
        ResetProgramFlow();
        ResetLookAhead();
        movetest::SetUpMachine(g_SharedMemory, {200.0f, 3000.0f, 100'000, 10'000, movetest::kNoLimit});
        ResetAxisGroups();
        arctest::SetArcDefaults();
        g_LookAheadMaxLength = 0.05f;
        g_LookAheadMinCount = 10;
        g_LookAheadDeviation = 5.0f;
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder.c_str());
        g_WorkFolder[0] = '\0';
        g_RapidScale = 1.0f;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        ResetMotionMode();
        OpenTempProgram();
    }
    ~Machine() {
        CloseJobStreams();
        CloseTempProgram();
        ResetLookAhead();
        ResetInterpState();
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

private:
    BenchRing ring_;
};

// Quarter arcs of radius 10 round the origin, counter-clockwise, after a G08 line.
void WriteArcJob(const std::string& folder, int curveDetection) {
    std::ofstream job(folder + "/" + kJobName, std::ios::binary);
    job << "G08 E" << curveDetection << "\nG0 X10 Y0\nG1 F1200\n";
    const char* quarters[] = {"G3 X0 Y10 I-10 J0", "G3 X-10 Y0 I0 J-10", "G3 X0 Y-10 I10 J0", "G3 X10 Y0 I0 J10"};
    for (int arc = 0; arc < kArcs; ++arc) job << quarters[arc % 4] << "\n";
}

// Runs the job to its end, the records freed as the runner releases them; false when a
// line failed or the arcs did not bring the machine back to X10 Y0.
bool RunArcJob() {
    Store(g_SharedMemory, shm::QueueRunFlag, 0);
    g_LineError = 0;
    while (RunJobStep(kJobName) != -1) FreeReleasedRecords();
    FreeReleasedRecords();
    return g_LineError == 0 && std::abs(g_AxisPosition[0] - 10.0f) < 1e-3f && std::abs(g_AxisPosition[1]) < 1e-3f;
}

void BM_ArcJobThroughTheTemporaryProgram(benchmark::State& state) {
    const testing_support::TempFolder folder;
    const Machine machine(folder.Path());
    WriteArcJob(folder.Path(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!RunArcJob()) {
            state.SkipWithError("the arc job failed or ended off its start");
            break;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["arcs_per_s"] = benchmark::Counter(runs * kArcs, benchmark::Counter::kIsRate);
    state.counters["chords_per_s"] = benchmark::Counter(runs * kArcs * kChordsPerArc, benchmark::Counter::kIsRate);
}
// Argument: curve detection (G08 E) off, then on.
BENCHMARK(BM_ArcJobThroughTheTemporaryProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One arc's worth of chord lines through CNC.TMP: written, ended with its end byte,
// rewound, and read back to the end byte as the runner reads a generated level.
void BM_TemporaryProgramRoundTrip(benchmark::State& state) {
    const testing_support::TempFolder folder;
    const Machine machine(folder.Path());
    std::FILE* stream = g_JobFiles[motion::kTempProgramSlot];
    char chord[64];
    std::string line;
    for (auto _ : state) {
        RewindTempProgram();
        for (int i = 1; i <= kChordsPerArc; ++i) {
            std::snprintf(chord, sizeof chord, "L90 G1X%.6fY%.6f", 10.0 - i * 0.001, i * 0.1);
            WriteTempLine(chord);
        }
        std::fputc(0x1A, stream);
        std::fflush(stream);
        std::rewind(stream);
        int read = 0;
        while (platform::ReadLine(stream, line, true)) ++read;
        benchmark::DoNotOptimize(read);
    }
    state.counters["chords_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kChordsPerArc, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TemporaryProgramRoundTrip);

}  // namespace
