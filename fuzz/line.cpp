// One job line through the parser and the word executor, on a machine set up as the
// interpreter tests set one up: no card, a small ring whose released records are freed at
// once, and a temporary program folder.
//
// The machine is set up once and put back after every input, so every input starts from
// the same state; what no line changes (the message table, the language tables, the
// built-in command table's contents) is made once. Putting back costs no allocation
// where the line allocated nothing: the command table is copied into the buffer the
// interpreter holds and the temporary program is emptied in place.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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
#include "fuzz/fuzz_digest.h"
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_services.h"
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
#include "platform/files.h"

namespace {

constexpr int kRingLength = 16;
constexpr std::size_t kRingBytes = (sizeof(MotionRecord) * kRingLength + 63) / 64 * 64;
// Soft limits near enough that a fuzzed move can cross them.
constexpr movetest::MachineAxes kMachine{100.0f, 600.0f, 20'000, 1'000, 500.0f};

// The stand-in card runs this many records of one line, then stops as at the operator's
// Stop. A peck cycle may drill a deep hole one step a peck: a line of a few words then
// queues three hundred thousand records alike, planned for longer than the fuzzer's
// timeout, and finds nothing its first pecks did not. The rest of such a line runs
// against the stopped ring, as after a real stop. Lines that are no peck cycle queue a
// few dozen records at most.
constexpr int kRecordsPerLine = 256;
int g_RecordsRun = 0;

// Frees every released record in ring order, as if the card had run it at once, until
// the line's records are used up.
void RunReleasedRecords() {
    fuzzing::Digest& digest = fuzzing::Digest::Of();
    for (;;) {
        const int index = Load(g_SharedMemory, shm::ConsumerIndex);
        void* r = MotionRecordAt(index);
        if (Load(r, rec::State) != kRecordReleased) return;
        if (g_RecordsRun == kRecordsPerLine) {
            SetQueueRunFlag(-3);
            return;
        }
        digest.Add(r, sizeof(MotionRecord));
        Store(r, rec::State, kRecordFree);
        Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
        ++g_RecordsRun;
    }
}

// A waiting display gives up at once: there is no screen to free it.
void NoDisplayPause() { g_ViewHandshake = 0; }

// The operator at the Stop button: a line still executing after this much processor time
// is stopped as an operator stops a job that runs on without moving. A hole reaching
// beyond the step range saturates every peck at one step position: the line queues no
// record for the stand-in card to count, yet plans its millions of pecks. Counted in
// processor time, not on the wall clock, so a loaded machine stops such a line at about
// the same peck; the alarm repeats in case the line rewrote the run flag meanwhile.
class StopWatch {
public:
    StopWatch() {
        struct sigaction action = {};
        action.sa_handler = Stop;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
    }

    void Begin(AppDriverSharedMemory* block) {
        block_.store(block);
        Arm(kPatienceUs, kRepeatUs);
    }
    void End() {
        Arm(0, 0);
        block_.store(nullptr);
    }

private:
    static constexpr long kPatienceUs = 20'000;
    static constexpr long kRepeatUs = 5'000;
    inline static std::atomic<AppDriverSharedMemory*> block_{nullptr};

    static void Stop(int) {
        if (AppDriverSharedMemory* block = block_.load()) Store(block, shm::QueueRunFlag, -3);
    }
    static void Arm(long firstUs, long repeatUs) {
        itimerval timer = {};
        timer.it_value.tv_usec = firstUs;
        timer.it_interval.tv_usec = repeatUs;
        setitimer(ITIMER_PROF, &timer, nullptr);
    }
};

struct Machine {
    std::unique_ptr<BlockBuffer> block = MakeBlockBuffer();
    unsigned char* ring = static_cast<unsigned char*>(std::aligned_alloc(64, kRingBytes));
    std::vector<CommandTableEntry> commands;
    // The table the interpreter holds between lines; a line that defines a macro may
    // grow it into another one.
    CommandTableEntry* table = nullptr;
    StopWatch watch;

    Machine() {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        ResetCommandState();
        RegisterBuiltinCommands();
        RegisterMachineCommands();
        commands.assign(g_CommandTable, g_CommandTable + g_CommandCount);
        Reset();
    }

    void Reset();
    void ResetCommands();
    void ResetTempProgram(std::FILE* temp);
};

// The interpreter's reset frees the current table. Ours is kept aside from it and
// copied back over, unless the line grew it (then the old one is already freed) or
// emptied it; then a new one is made.
void Machine::ResetCommands() {
    const int count = static_cast<int>(commands.size());
    if (g_CommandTable == table && g_CommandCount == count) {
        g_CommandTable = nullptr;
        g_CommandCount = 0;
    } else {
        table = nullptr;
    }
    ResetCommandState();
    const std::size_t bytes = sizeof(CommandTableEntry) * commands.size();
    if (table == nullptr) table = static_cast<CommandTableEntry*>(std::malloc(bytes));
    std::memcpy(table, commands.data(), bytes);
    g_CommandTable = table;
    g_CommandCount = count;
}

// The temporary program as a fresh open leaves it: empty, at its start, no error.
void Machine::ResetTempProgram(std::FILE* temp) {
    if (temp == nullptr) {
        OpenTempProgram();
        return;
    }
    std::rewind(temp);
    if (ftruncate(fileno(temp), 0) != 0) {
        CloseFileShared(temp);
        OpenTempProgram();
        return;
    }
    g_JobFiles[motion::kTempProgramSlot] = temp;
}

void Machine::Reset() {
    CloseJobStreams();
    std::FILE* const temp = g_JobFiles[motion::kTempProgramSlot];
    g_JobFiles[motion::kTempProgramSlot] = nullptr;
    ResetAppStateButTexts();
    GetApp().ClearHistory();
    ResetMotionState();
    ResetCommands();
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
    std::memset(block.get(), 0, sizeof *block);
    std::memset(ring, 0, kRingBytes);
    g_SharedMemory = block->Block();
    g_MotionRecords = reinterpret_cast<MotionRecord*>(ring);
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
    ResetTempProgram(temp);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The job runner never hands the executor more than one line.
    if (size >= sizeof g_LineBuffer) return -1;
    fuzzing::InstallOperatorStandIn();
    // Never destroyed: the temporary program stays open to the end of the process.
    static Machine* const machine = [] {
        auto* made = new Machine;
        fuzzing::Digest::Of().Clear();
        return made;
    }();
    std::memcpy(g_LineBuffer, data, size);
    g_LineBuffer[size] = '\0';
    g_LineError = 0;
    machine->watch.Begin(g_SharedMemory);
    ExecuteLine(0);
    machine->watch.End();
    RunReleasedRecords();
    fuzzing::Digest::Of().Add(std::int64_t{g_LineError});
    // Put back before the next input, and within this one: what the line allocated is
    // freed before the fuzzer counts its allocations.
    machine->Reset();
    fuzzing::Digest::Of().Finish(data, size);
    return 0;
}
