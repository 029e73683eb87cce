// G1 lines per second of a job file run by the job runner, one core: each line read from
// the file, parsed and executed, its move planned into the ring, the records freed as
// they are released (an engine stand-in that takes every released record at once), with
// G08= look-ahead off and on.
//
// The machine: X, Y, Z at 200 steps/mm, 3000 mm/min, 100,000 steps/s², soft limits on;
// the job: 20,000 chords of 0.06 mm around a circle of radius 20 (12 steps each), an F
// word on every tenth line, the way generated programs look.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "interp/command_table.h"
#include "commands/command_state.h"
#include "commands/motion_mode.h"
#include "commands/program_flow.h"
#include "interp/state.h"
#include "machine/machine_commands.h"
#include "motion/feed_rate.h"
#include "jobs/job_runner.h"
#include "jobs/job_state.h"
#include "motion/levels/sub_files.h"
#include "motion/levels/temp_program.h"
#include "motion/look_ahead.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"
#include "tests/platform/temp_folder.h"

namespace {

constexpr int kRingLength = 5000;
constexpr int kLines = 20'000;
constexpr double kRadiusMm = 20.0;
constexpr char kJobName[] = "CIRCLE.TAP";

class Machine {
public:
    explicit Machine(bool lookAhead) : ring_(kRingLength) {
        ResetAppState();
        ResetInterpState();
        ResetMoveExecution();
        ResetMoveTarget();
        LoadDefaultMessages(GetApp());
        ResetCommandState();
        ResetJobLevels();
        ResetJobState();
        ResetJobMode();
        ResetProgramFlow();
        ResetJobRunner();
        movetest::SetUpMachine(g_SharedMemory, {200.0f, 3000.0f, 100'000, 10'000, 100.0f});
        // Every F word works the acceleration out afresh from the settings' per-minute
        // figures; left unset they give the floor of 100 steps/s², not the machine's.
        for (int axis = 0; axis < movetest::kMachineAxes; ++axis) {
            g_AxisFeedAccel[axis] = g_AxisRapidAccel[axis] = 100'000.0f * 60.0f / 200.0f;
        }
        ResetAxisGroups();
        g_RapidScale = 1.0f;
        g_CornerLow = 1;
        g_CornerHigh = 4;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMotionQueue();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        ResetMotionMode();
        g_LookAheadEnabled = lookAhead ? 1 : 0;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_WorkFolder[0] = '\0';
        OpenTempProgram();
        WriteJob();
    }
    ~Machine() {
        CloseJobStreams();
        CloseTempProgram();
        ResetCommandState();
        ResetInterpState();
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The whole job, from its first line to its end; false when it failed.
    bool Run() {
        g_LineError = 0;
        ResetJobRunner();
        Store(g_SharedMemory, shm::QueueRunFlag, 1);
        while (RunJobStep(kJobName) != -1) FreeReleasedRecords();
        FreeReleasedRecords();
        CloseJobStreams();
        ResetMotionQueue();
        return g_LineError == 0 && g_LineCounter >= kLines;
    }

private:
    void WriteJob() const {
        std::string text = "G1 X20 Y0 F1200\n";
        char line[80];
        for (int i = 1; i < kLines; ++i) {
            const double angle = 2.0 * std::numbers::pi * (i % 2094) / 2094.0;
            std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f%s\n", kRadiusMm * std::cos(angle),
                          kRadiusMm * std::sin(angle), i % 10 == 0 ? " F1200" : "");
            text += line;
        }
        folder_.Write(kJobName, text);
    }

    testing_support::TempFolder folder_;
    BenchRing ring_;
};

void BM_JobLinesPerSecond(benchmark::State& state) {
    Machine machine(state.range(0) != 0);
    for (auto _ : state) {
        if (!machine.Run()) {
            state.SkipWithError("the job failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
// 0: look-ahead off; 1: G08= on.
BENCHMARK(BM_JobLinesPerSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
