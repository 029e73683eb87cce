// G1 lines per second of a job file run by the job thread as the controller runs it, one
// core: the job thread's whole life (start, the job loop, the wait for the machine, the
// end), each line read from the file, parsed and executed, shown in the display queue,
// its move planned into the ring and recorded into the path view's draw file; with G08=
// look-ahead off and on.
//
// What runs off the job thread stands in at the job thread's waits, as the card and the
// screen would answer them: the engine takes every released record at once (publishing
// each record's display position as it starts it, and ending the run at the end marker),
// and the screen has replayed the display queue up to that position.
//
// The machine: X, Y, Z at 200 steps/mm, 3000 mm/min, 100,000 steps/s², soft limits on.
// The jobs: 20,000 chords of 0.06 mm around a circle of radius 20 (12 steps each) with an
// F word on every tenth line, the way generated programs look; and a relief carved as a
// raster of a million lines of 0.1 mm along X (20 steps) with Z following the surface,
// 1,000 rows of 1,000 lines there and back, each row 0.1 mm on in Y.
#include <benchmark/benchmark.h>

#include "bench/bench_ring.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "commands/command_state.h"
#include "commands/motion_mode.h"
#include "commands/program_flow.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "interp/command_table.h"
#include "interp/state.h"
#include "jobs/job_runner.h"
#include "jobs/job_state.h"
#include "jobs/job_thread.h"
#include "machine/machine_commands.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_replay.h"
#include "motion/feed_rate.h"
#include "motion/levels/sub_files.h"
#include "motion/levels/temp_program.h"
#include "motion/look_ahead.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/path_recording.h"
#include "motion/segment_positions.h"
#include "motion/state.h"
#include "tests/motion/move_machine.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/viewer/path_recording.h"

namespace {

constexpr int kRingLength = 5000;

struct JobShape {
    const char* name;
    int lines;
    std::string (*write)(int lines);
};

std::string CircleChords(int lines) {
    constexpr double kRadiusMm = 20.0;
    std::string text = "G1 X20 Y0 F1200\n";
    char line[80];
    for (int i = 1; i < lines; ++i) {
        const double angle = 2.0 * std::numbers::pi * (i % 2094) / 2094.0;
        std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f%s\n", kRadiusMm * std::cos(angle),
                      kRadiusMm * std::sin(angle), i % 10 == 0 ? " F1200" : "");
        text += line;
    }
    return text;
}

// A relief carved in rows along X, there and back, 0.1 mm apart: the tool follows the
// surface, so every line turns a little and the speeds change from line to line. The
// first line of each row steps Y.
std::string ReliefRows(int lines) {
    constexpr int kRowLines = 1000;
    constexpr double kPitchMm = 0.1;
    std::string text = "G1 X0 Y0 Z0 F3000\n";
    text.reserve(static_cast<std::size_t>(lines) * 20);
    char line[64];
    for (int i = 1; i < lines; ++i) {
        const int row = i / kRowLines;
        const int along = i % kRowLines;
        const double x = (row % 2 == 0 ? along : kRowLines - along) * kPitchMm;
        const double y = row * kPitchMm;
        const double z = -2.0 + std::sin(x / 7.0) * std::cos(y / 5.0);
        if (along == 0) {
            std::snprintf(line, sizeof line, "G1 Y%.1f Z%.3f\n", y, z);
        } else {
            std::snprintf(line, sizeof line, "G1 X%.1f Z%.3f\n", x, z);
        }
        text += line;
    }
    return text;
}

const JobShape kJobs[] = {
    {"CIRCLE.TAP", 20'000, CircleChords},
    {"RASTER.TAP", 1'000'000, ReliefRows},
};

// The engine's part at a wait: every released record run at once, its display position
// published when it starts; the end marker ends the run with the axes where the planner
// put them. Then the screen's part: the replay has caught up with that position.
void EngineAndScreen() {
    for (;;) {
        const int index = Load(g_SharedMemory, shm::ConsumerIndex);
        void* r = MotionRecordAt(index);
        const auto state = Load(r, rec::State);
        if (state == kRecordEndOfJob) {
            for (int axis = 0; axis < app::kMaxAxes; ++axis) {
                Store(g_SharedMemory, shm::AxisPosition, axis, g_SegmentEndSteps[axis]);
            }
            Store(r, rec::State, kRecordFree);
            Store(g_SharedMemory, shm::QueueRunFlag, -1);
            break;
        }
        if (state != kRecordReleased) break;
        const std::int32_t display = Load(r, rec::DisplayPos);
        if (display >= 0) Store(g_SharedMemory, shm::DisplayPosition, display);
        Store(r, rec::State, kRecordFree);
        Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
    }
    const std::int32_t shown = Load(g_SharedMemory, shm::DisplayPosition);
    if (shown >= 0) g_DisplayReadPos.store(shown, std::memory_order_release);
}

class Machine {
public:
    Machine(const JobShape& job, bool lookAhead) : job_(job), ring_(kRingLength) {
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
        ResetJobThread();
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
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        ResetMotionMode();
        g_LookAheadEnabled = lookAhead ? 1 : 0;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_WorkFolder[0] = '\0';
        OpenTempProgram();
        // As the screen's run command starts a job: its lines shown, its moves drawn.
        AllocDisplayQueue();
        ResetDisplayReplay();
        g_SubmitState.submitter = 1;
        g_GraphicsEnabled = 1;
        g_DrawFile.SetPath(g_ProgramFolder);
        InstallPathRecording();
        g_MotionQueuePause = EngineAndScreen;
        g_JobThreadPause = EngineAndScreen;
        g_DisplayPause = EngineAndScreen;
        folder_.Write(job_.name, job_.write(job_.lines));
    }
    ~Machine() {
        g_PathRecordingHooks = {};
        g_DrawFile.Delete(g_ProgramFolder);
        FreeDisplayQueue();
        ResetJobThread();
        CloseJobStreams();
        CloseTempProgram();
        ResetCommandState();
        ResetInterpState();
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The whole job, from its first line to its end; false when it failed.
    bool Run() {
        // A rerun of an unchanged job would show the drawing it made the first time.
        InvalidateDrawCache();
        ResetMotionQueue();
        return JobThreadProc(job_.name) == 0 && g_JobErrorFlag == 0 && g_JobAbortFlag == 0 &&
               g_LineCounter >= job_.lines;
    }

private:
    const JobShape& job_;
    testing_support::TempFolder folder_;
    BenchRing ring_;
};

void BM_JobLinesPerSecond(benchmark::State& state) {
    const JobShape& job = kJobs[state.range(0)];
    Machine machine(job, state.range(1) != 0);
    for (auto _ : state) {
        if (!machine.Run()) {
            state.SkipWithError("the job failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * job.lines);
    state.SetLabel(job.name);
}
// First argument: the short chords, the million-line raster; second: G08= off, on.
BENCHMARK(BM_JobLinesPerSecond)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"job", "lookahead"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
