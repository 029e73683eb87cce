// One job line through the parser and the word executor, on a machine set up afresh for
// every input as the interpreter tests set one up: no card, a small ring whose released
// records are freed at once, recording operator services, and a temporary program folder.
//
// What no line changes is built once: the message table, the language tables and the
// built-in command table. The command table is copied back for every input, since
// resetting the interpreter frees it and a line may define macros into it; every other
// state holder is reset as before.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "data/settings/stored_positions.h"
#include "files/settings_file/default_settings.h"
#include "data/state/axis_positions.h"
#include "data/state/counters.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "data/state/registers.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "fuzz/fuzz_folder.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/command_state.h"
#include "commands/program_flow.h"
#include "interp/state.h"
#include "machine/machine_commands.h"
#include "motion/axis_masks.h"
#include "data/shared/block_buffer.h"
#include "motion/compensation_maps.h"
#include "motion/display/display_state.h"
#include "motion/feed_rate.h"
#include "jobs/job_state.h"
#include "motion/levels/sub_files.h"
#include "motion/levels/temp_program.h"
#include "motion/motion_queue.h"
#include "motion/move_machine.h"
#include "motion/planner_mode.h"
#include "motion/segment_positions.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "platform/recording_services.h"

namespace {

constexpr int kRingLength = 16;
constexpr std::size_t kRingBytes = (sizeof(MotionRecord) * kRingLength + 63) / 64 * 64;
// Soft limits near enough that a fuzzed move can cross them.
constexpr movetest::MachineAxes kMachine{100.0f, 600.0f, 20'000, 1'000, 500.0f};

struct Machine {
    std::unique_ptr<BlockBuffer> block = MakeBlockBuffer();
    unsigned char* ring = static_cast<unsigned char*>(std::aligned_alloc(64, kRingBytes));
    std::vector<CommandTableEntry> commands;

    Machine() {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        ResetCommandState();
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        commands.assign(g_CommandTable, g_CommandTable + g_CommandCount);
    }
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

void RestoreCommandTable(const std::vector<CommandTableEntry>& commands) {
    const std::size_t bytes = sizeof(CommandTableEntry) * commands.size();
    g_CommandTable = static_cast<CommandTableEntry*>(std::malloc(bytes));
    std::memcpy(g_CommandTable, commands.data(), bytes);
    g_CommandCount = static_cast<int>(commands.size());
}

// A waiting display gives up at once: there is no screen to free it.
void NoDisplayPause() { g_ViewHandshake = 0; }

// The stand-in card runs this many records of one line, then stops as at the operator's
// Stop. A peck cycle may drill a deep hole one step a peck: a line of a few words then
// queues three hundred thousand records alike, planned for longer than the fuzzer's
// timeout, and finds nothing its first pecks did not. The rest of such a line runs
// against the stopped ring, as after a real stop (about 2 s for the deepest hole the
// soft limits allow). Lines that are no peck cycle queue a few dozen records at most.
constexpr int kRecordsPerLine = 256;
int g_RecordsRun = 0;

// Frees every released record in ring order, as if the card had run it at once, until
// the line's records are used up.
void RunReleasedRecords() {
    for (;;) {
        const int index = Load(g_SharedMemory, shm::ConsumerIndex);
        void* r = MotionRecordAt(index);
        if (Load(r, rec::State) != kRecordReleased) return;
        if (g_RecordsRun == kRecordsPerLine) {
            SetQueueRunFlag(-3);
            return;
        }
        Store(r, rec::State, kRecordFree);
        Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
        ++g_RecordsRun;
    }
}

// The operator at the Stop button: a line still executing after a second is stopped as
// an operator stops a job that runs on without moving. A hole reaching beyond the step
// range saturates every peck at one step position: the line queues no record for the
// stand-in card to count, yet plans its millions of pecks. Only the ring's run flag is
// touched from the watch's thread, and only while a line executes.
class StopWatch {
public:
    StopWatch() : thread_([this] { Watch(); }) { thread_.detach(); }

    void Begin(AppDriverSharedMemory* block) {
        const std::lock_guard<std::mutex> lock(mutex_);
        block_ = block;
        started_ = std::chrono::steady_clock::now();
        changed_.notify_one();
    }
    void End() {
        const std::lock_guard<std::mutex> lock(mutex_);
        block_ = nullptr;
    }

private:
    static constexpr std::chrono::seconds kPatience{1};

    [[noreturn]] void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return block_ != nullptr; });
            const auto started = started_;
            if (changed_.wait_until(lock, started + kPatience, [&] { return block_ == nullptr || started_ != started; })) {
                continue;
            }
            Store(block_, shm::QueueRunFlag, -3);
            block_ = nullptr;
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    AppDriverSharedMemory* block_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};

// Never destroyed: its thread waits on it until the process ends.
StopWatch& TheStopWatch() {
    static StopWatch* const watch = new StopWatch;
    return *watch;
}

void SetUpMachine() {
    Machine& machine = TheMachine();
    CloseJobStreams();
    CloseTempProgram();
    ResetAppStateButTexts();
    GetApp().ClearHistory();
    ResetMotionState();
    ResetCommandState();
    ResetJobState();
    ResetJobMode();
    ResetProgramFlow();
    ResetPlannerMode();
    ResetSoftLimits();
    ResetSegmentPositions();
    ResetFeedRateState();
    ResetCompensationMaps();
    ResetCurrentTools();
    ResetStoredPositions();
    ResetRegisters();
    ResetCounters();
    std::memset(machine.block.get(), 0, sizeof *machine.block);
    std::memset(machine.ring, 0, kRingBytes);
    g_SharedMemory = machine.block->Block();
    g_MotionRecords = reinterpret_cast<MotionRecord*>(machine.ring);
    g_MotionQueueLength = kRingLength;
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", fuzzing::ProgramFolder().Path().c_str());
    g_WorkFolder[0] = '\0';
    ResetAxisGroups();
    SetDefaultSettings();
    SetDefaultAxisParameters();
    movetest::SetUpMachine(g_SharedMemory, kMachine);
    g_RapidScale = 1.0f;
    ResetMotionQueue();
    g_MotionQueuePause = RunReleasedRecords;
    g_RecordsRun = 0;
    g_DisplayPause = NoDisplayPause;
    ClearPendingCommand();
    RestoreCommandTable(machine.commands);
    OpenTempProgram();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The job runner never hands the executor more than one line.
    if (size >= sizeof g_LineBuffer) return -1;
    platform::RecordingOperatorPrompt prompt;
    platform::RecordingViewPost view;
    platform::RecordingLauncher launcher;
    launcher.SetResult(false);
    const platform::ScopedOperatorServices services(&prompt, &view, &launcher);
    SetUpMachine();
    std::memcpy(g_LineBuffer, data, size);
    g_LineBuffer[size] = '\0';
    g_LineError = 0;
    TheStopWatch().Begin(g_SharedMemory);
    ExecuteLine(0);
    TheStopWatch().End();
    RunReleasedRecords();
    CloseJobStreams();
    CloseTempProgram();
    return 0;
}
