// A job run to its end on the trace machine, captured as the engine and the card saw it.
#include "job_trace.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <cstring>
#include <filesystem>

#include "data/settings/settings.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "card_trace.h"
#include "data/texts/app_object.h"
#include "motion/run_control.h"
#include "side_trace.h"
#include "interp/state.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_record_text.h"
#include "motion/display/display_state.h"
#include "jobs/job_runner.h"
#include "jobs/job_thread.h"
#include "motion/levels/sub_files.h"
#include "motion/motion_queue.h"
#include "motion/record_text.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "platform/cardkit/cardkit.h"
#include "trace_machine.h"

namespace jobtrace {
namespace {

constexpr int kSyncReached = 4;
// A job that runs longer than this, in card time or wall time, never ends.
constexpr double kCardSecondsBudget = 100'000.0;
// The stop request an operator's Enter leaves until the engine takes it.
constexpr std::int32_t kEnterPending = 3;
constexpr auto kWallBudget = std::chrono::minutes(5);

// The trace's pause of the job thread's loops (a plain function for their hook).
std::function<void()> g_TracePause;
void TracePause() {
    if (g_TracePause) g_TracePause();
}

// What the engine took from the ring, seen from the register observer: the engine marks
// a record running at the end of a pass and first ticks it in a later pass, and every pass
// begins with a register access, so the copy is the record as the engine starts it.
class RingCapture {
public:
    void Observe() {
        if (ended_) return;
        const void* record = MotionRecordAt(cursor_);
        const std::uint8_t state = Load(record, rec::State);
        if (state != kRecordRunning && state != kRecordEndOfJob) return;
        RecordBytes bytes;
        std::memcpy(bytes.data(), record, bytes.size());
        records_.push_back(bytes);
        ended_ = state == kRecordEndOfJob;
        cursor_ = NextRingIndex(cursor_);
    }
    // The runner cleared the ring at a synchronisation point: the engine starts again at
    // its first record.
    void Restart() { cursor_ = 1; }

    std::vector<RecordBytes>& Records() { return records_; }

private:
    int cursor_ = 1;
    bool ended_ = false;
    std::vector<RecordBytes> records_;
};

// The configured axes' letters, as the settings give them.
std::string AxisLetters() {
    std::string letters(g_AxisLetters, strnlen(g_AxisLetters, sizeof g_AxisLetters));
    letters.resize(std::min(letters.size(), static_cast<std::size_t>(std::max(CMorvexApp::GetAxisCount(), 0))));
    return letters;
}

// The display records up to each record's display position, then the record.
std::string RingText(const std::vector<RecordBytes>& records, const std::string& letters) {
    std::string text;
    int position = 0;
    const auto showUpTo = [&](int end) {
        int guard = 0;
        while (position != end && guard++ < kDisplayQueueSize) {
            DecodedDisplayRecord display;
            position = DecodeDisplayRecord(position, GetAxisCount(), display);
            text += "display " + DisplayRecordText(display) + '\n';
            // An unknown opcode has no known length: the rest up to the record is skipped.
            if (!display.known) position = end;
        }
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int displayPos = Load(records[i].data(), rec::DisplayPos);
        if (displayPos >= 0 && displayPos >= position) showUpTo(displayPos);
        text += "record n=" + std::to_string(i + 1) + " " + RecordText(records[i].data(), letters) + '\n';
    }
    return text;
}

std::vector<std::int64_t> RecordTicks(const std::vector<RecordBytes>& records) {
    std::vector<std::int64_t> ticks;
    for (const RecordBytes& record : records) {
        const std::uint8_t kind = Load(record.data(), rec::Kind);
        const bool moves = Load(record.data(), rec::State) != kRecordEndOfJob &&
                           (kind == kRecordMove || kind == kRecordMoveToSwitches || kind == kRecordMoveToLimit);
        ticks.push_back(moves ? Load(record.data(), rec::Ticks) : 0);
    }
    return ticks;
}

}  // namespace

TraceOutcome RunJobTrace(const TraceRequest& request) {
    TraceOutcome outcome;
    TraceMachine machine;
    if (request.keepFolder) machine.KeepFolder();
    // Start-up makes the program folder the current one: the job is named from here first.
    std::error_code error;
    const std::filesystem::path job = std::filesystem::absolute(request.jobFile, error);
    outcome.failure = machine.BringUp(request.machineFolder, request.extraFiles, request.pluginFolder);
    outcome.folder = machine.Folder();
    if (!outcome.failure.empty()) return outcome;
    std::filesystem::copy_file(job, std::filesystem::path(machine.Folder()) / job.filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        outcome.failure = "cannot copy the job " + request.jobFile + ": " + error.message();
        return outcome;
    }
    const std::string jobText = job.filename().string();

    cardsim::SimCard* card = machine.Card();
    card->ClearLogs();
    const cardsim::SimCardState start = card->State();
    CardTraceSetup setup;
    setup.startPs = card->NowPs();
    setup.startPeriod = start.period;
    setup.startDirections = start.directionLines;
    setup.directionInversion = machine.DirectionInversion();
    setup.everyCommand = request.everyCommand;
    const std::string letters = AxisLetters();
    const int axes = static_cast<int>(letters.size());
    for (int line = 0; line < cardsim::kStepLines; ++line) {
        std::string name;
        for (int axis = 0; axis < axes; ++axis) {
            if (Load(g_SharedMemory, shm::AxisStepMask, axis) == (1 << line)) name = std::string(1, letters[static_cast<std::size_t>(axis)]);
        }
        setup.lineNames.push_back(name);
    }
    SideTrace side(setup.startPs, start.outputRegister);
    g_DriverLink.SetMessageTrace([&side, card](std::uint32_t message, std::uint32_t result) { side.Message(card->NowPs(), message, result); });

    RingCapture ring;
    std::vector<cardsim::DecodedCommand> commands;
    std::vector<cardsim::ExecutedTick> ticks;
    cardkit::SetRegisterObserver(g_DriverLink.DeviceHandle(), [&ring](const cardkit::RegisterAccess&) { ring.Observe(); });
    const auto takeLogs = [&] {
        const std::vector<cardsim::DecodedCommand> newCommands = card->CommandLog();
        const std::vector<cardsim::ExecutedTick> newTicks = card->TickLog();
        side.OutputWrites(card->OutputHistory());
        side.DacWords(card->DacLog());
        card->ClearLogs();
        commands.insert(commands.end(), newCommands.begin(), newCommands.end());
        ticks.insert(ticks.end(), newTicks.begin(), newTicks.end());
        // A wait for the operator ends as the operator ends it, with one Enter: one the
        // engine has not taken yet is not pressed again.
        if (IsDwellWaiting() && Load(g_SharedMemory, shm::StopRequest) != kEnterPending) {
            side.OperatorEnter(card->NowPs());
            ClearRunState();
        }
    };
    const auto wallEnd = std::chrono::steady_clock::now() + kWallBudget;
    const auto outOfTime = [&] {
        const double seconds = static_cast<double>(card->NowPs() - setup.startPs) / cardsim::kPsPerSecond;
        return seconds > kCardSecondsBudget || std::chrono::steady_clock::now() > wallEnd;
    };
    const auto cut = [&] {
        return request.recordLimit > 0 && static_cast<int>(ring.Records().size()) >= request.recordLimit;
    };
    // Every advance takes the card's logs, so they never hold more than one interrupt's
    // commands and ticks and keep them all.
    machine.AfterAdvance(takeLogs);

    // The job runs through the job thread's own loops on this thread (rows of an image
    // reach the driver's buffers as they do there), and each of their pauses is one
    // interrupt's worth of card time. A trace cut at its record limit, or out of time,
    // closes the loops as the program's close does.
    bool timedOut = false;
    int lastDeferred = Load(g_SharedMemory, shm::DeferredState);
    g_TracePause = [&] {
        // The runner cleared the ring at a synchronisation point: the engine starts again
        // at its first record.
        if (lastDeferred == kSyncReached && Load(g_SharedMemory, shm::DeferredState) != kSyncReached) ring.Restart();
        machine.AdvanceOneInterrupt();
        lastDeferred = Load(g_SharedMemory, shm::DeferredState);
        if (cut() || (timedOut = outOfTime())) g_AppRunning = 0;
    };
    const JobThreadPauseFunction savedPause = g_JobThreadPause;
    g_JobThreadPause = TracePause;
    g_LineError = 0;
    JobLoop(jobText);
    outcome.lineError = g_LineError;
    const std::string errorText = g_LineErrorText;
    WaitMotionDone();
    while (g_AppRunning.load() != 0 && !(GetQueueRunFlag() < 0 && card->State().fifoFill == 0)) TracePause();
    g_JobThreadPause = savedPause;
    g_TracePause = nullptr;
    g_AppRunning = 1;
    if (timedOut) {
        outcome.failure = "the job never ended; line " + std::to_string(g_LineCounter);
        return outcome;
    }
    takeLogs();
    machine.AfterAdvance(nullptr);
    g_DriverLink.SetMessageTrace(nullptr);
    cardkit::SetRegisterObserver(g_DriverLink.DeviceHandle(), nullptr);
    CloseJobStreams();
    outcome.cut = cut();
    if (outcome.cut) ring.Records().resize(static_cast<std::size_t>(request.recordLimit));
    outcome.records = ring.Records();

    const cardsim::SimCardState end = card->State();
    std::string summary = "end lineError=" + std::to_string(outcome.lineError);
    if (!errorText.empty()) summary += " errorText=\"" + errorText + "\"";
    summary += " records=" + std::to_string(outcome.records.size());
    if (outcome.cut) summary += " cutAtRecords=" + std::to_string(request.recordLimit);
    summary += " cardUs=" + std::to_string((card->NowPs() - setup.startPs) / 1'000'000);
    for (int axis = 0; axis < axes; ++axis) {
        const int channel = std::countr_zero(static_cast<unsigned>(Load(g_SharedMemory, shm::AxisStepMask, axis)));
        const bool onCard = channel < cardsim::kStepLines;
        outcome.engineSteps.push_back(Load(g_SharedMemory, shm::AxisPosition, axis));
        outcome.cardSteps.push_back(onCard ? end.lines[static_cast<std::size_t>(channel)].position : 0);
        outcome.cardPulses.push_back(onCard ? end.lines[static_cast<std::size_t>(channel)].pulses : 0);
        const std::string name(1, letters[static_cast<std::size_t>(axis)]);
        summary += " engineSteps" + name + "=" + std::to_string(outcome.engineSteps.back());
        summary += " cardSteps" + name + "=" + std::to_string(outcome.cardSteps.back());
    }

    outcome.text = "# job " + jobText + "\n";
    outcome.text += "# ring: display records up to each record's display position, then the record as the engine started it\n";
    outcome.text += RingText(outcome.records, letters);
    outcome.text += "# card: the commands the card decoded, ticks one line per record; tUs is the card time (us from the "
                    "job's start) the card took them, ahead of running them from its buffer; timeUs is their running time\n";
    outcome.text += CardCommandsText(setup, commands, RecordTicks(outcome.records));
    outcome.text += "# card: signed steps per second of card time\n";
    outcome.text += StepsPerSecondText(setup, ticks);
    outcome.text += "# beside the ring: plug-in messages the controller sent, waits the operator ended, the card's output "
                    "lines as they changed and the words its D/A latched\n";
    outcome.text += side.Text();
    outcome.text += summary + '\n';
    return outcome;
}

}  // namespace jobtrace
