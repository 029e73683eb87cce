// The corpus rig: the sample machine's settings and macros over the ring-run machine,
// and a job run to its end with the card clock stepped one interrupt at a time.
#include "corpus_rig.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/units.h"
#include "interp/macros.h"
#include "interp/state.h"
#include "motion/axis_masks.h"
#include "data/state/axis_positions.h"
#include "motion/cardlink/card_link.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "jobs/job_runner.h"
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace corpustest {
namespace {

constexpr char kSampleFolder[] = MORVEX_SOURCE_DIR "/examples/machine";
constexpr char kCorpusFolder[] = MORVEX_SOURCE_DIR "/tests/testdata/corpus";
// The runner reads a line only with this many records free.
constexpr int kFreeRecordsForLine = 17;
constexpr auto kWallBudget = std::chrono::minutes(2);
// Card time of an idle interrupt when the card reports no period.
constexpr std::int64_t kIdlePeriodCounts = cardsim::kTickClockHz / 1000;

CorpusRunTest* g_rig = nullptr;

void CopyInto(const std::string& from, const std::string& folder) {
    const std::filesystem::path source(from);
    std::filesystem::copy_file(source, std::filesystem::path(folder) / source.filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

// The writer found the ring full inside one line: the engine frees room as card time
// passes.
void PauseRigForRoom() {
    if (g_rig != nullptr) g_rig->AdvanceOneInterrupt();
}

// Each axis's rapid and normal feed from the settings, as start-up sets them.
void SetAxisVelocities() {
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        char mask[motion::kFeedMaskLength + 1];
        std::fill(mask, mask + motion::kFeedMaskLength, ' ');
        mask[motion::kFeedMaskLength] = '\0';
        mask[axis] = '1';
        SetFeedRate(mask, g_AxisVelocity[axis], motion::kFeedRapid);
        SetFeedRate(mask, g_AxisDefaultFeed[axis], motion::kFeedNormal);
    }
}

// No fences: the jobs carry no work offsets for the sample machine's table.
void OpenSoftLimits() {
    float low[motion::kLimitAxes];
    float high[motion::kLimitAxes];
    std::fill(low, low + motion::kLimitAxes, 1e8f);
    std::fill(high, high + motion::kLimitAxes, 1e8f);
    SetSoftLimitLow(low);
    SetSoftLimitHigh(high);
    EnableSoftLimits(0);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

std::string CorpusFile(const std::string& group, const std::string& name) {
    const std::string path = std::string(kCorpusFolder) + "/" + group + "/" + name;
    return std::filesystem::exists(path) ? path : std::string();
}

// The runner's machine, then the sample machine's settings and macros over it; only the
// ring, the card and (unless a test keeps the sample's) the soft limits stay the rig's.
void CorpusRunTest::SetUp() {
    JobRunTest::SetUp();
    if (HasFatalFailure()) return;
    ResetJobRunner();
    // Every file of the sample's program folder, so its macros find their sub-programs.
    for (const auto& entry : std::filesystem::directory_iterator(kSampleFolder)) {
        if (entry.is_regular_file()) CopyInto(entry.path().string(), folder_.Path());
    }
    const std::string iniPath = folder_.Path() + "/" + app::kMachineIniFile;
    if (std::filesystem::exists(iniPath)) WriteText(iniPath, MachineIni(ReadText(iniPath)));
    SetDefaultSettings();
    SetDefaultAxisParameters();
    LoadMachineIni((folder_.Path() + "/" + app::kMachineIniFile).c_str());
    g_MotionQueueLength = ringRecords_;
    Store(g_SharedMemory, shm::MotionQueueLength, ringRecords_);
    Store(g_SharedMemory, shm::DemoMode, 0);
    if (KeepsSoftLimits()) {
        // The fences as the settings file gave them, in steps of the axes it set up, and
        // on as its SOFTLIM= starts them.
        RecomputeStepLimits();
        EnableSoftLimits(g_SoftLimitMode == 1 ? 1 : 0);
    } else {
        OpenSoftLimits();
    }
    ResetAxisGroups();
    SetAxisVelocities();
    LoadMacroFile();
    g_rig = this;
    g_MotionQueuePause = PauseRigForRoom;
}

void CorpusRunTest::TearDown() {
    g_rig = nullptr;
    tickWatcher_ = nullptr;
    JobRunTest::TearDown();
}

void CorpusRunTest::AdvanceOneInterrupt() {
    const cardsim::SimCardState state = card_->State();
    const std::int64_t period = state.period == 0 ? 65536 : state.period;
    const std::int64_t ticks = std::max<unsigned>(state.stepsPerInterrupt, 1);
    card_->AdvanceTicks(std::clamp<std::int64_t>(period * ticks, 1, kIdlePeriodCounts * ticks));
    while (card_->PendingInterrupts() != 0) {
        card_->WaitForInterrupt(std::chrono::nanoseconds(0));
        g_DriverLink.SimulateInterrupt();
    }
    if (afterInterrupt_) afterInterrupt_();
    if (tickWatcher_) {
        const std::vector<cardsim::ExecutedTick> ticks = card_->TickLog();
        card_->ClearLogs();
        tickWatcher_(ticks);
    }
}

void CorpusRunTest::WatchTicks(std::function<void(const std::vector<cardsim::ExecutedTick>&)> watcher) {
    card_->ClearLogs();
    tickWatcher_ = std::move(watcher);
}

CorpusResult CorpusRunTest::RunCorpusJob(const std::string& path) {
    CopyInto(path, folder_.Path());
    return RunJobText(std::filesystem::path(path).filename().string());
}

CorpusResult CorpusRunTest::RunJobText(const std::string& jobText) {
    CorpusResult result;
    const auto wallEnd = std::chrono::steady_clock::now() + kWallBudget;
    const double startSeconds = static_cast<double>(card_->NowPs()) / cardsim::kPsPerSecond;
    const auto outOfTime = [&] {
        const double seconds = static_cast<double>(card_->NowPs()) / cardsim::kPsPerSecond - startSeconds;
        return seconds > cardSecondsBudget_ || std::chrono::steady_clock::now() > wallEnd;
    };
    g_LineError = 0;
    for (;;) {
        if (RunJobStep(jobText.c_str()) == -1) break;
        const bool waiting = MotionQueueFull(kFreeRecordsForLine) || Load(g_SharedMemory, shm::DeferredState) != 0;
        if (waiting) AdvanceOneInterrupt();
        if (outOfTime()) {
            ADD_FAILURE() << "the job never ended; line " << g_LineCounter;
            return result;
        }
    }
    result.error = g_LineError;
    result.errorText = g_LineErrorText;
    result.line = g_LineCounter;
    while (!(GetQueueRunFlag() < 0 && card_->State().fifoFill == 0) && !outOfTime()) AdvanceOneInterrupt();
    result.drained = GetQueueRunFlag() < 0 && card_->State().fifoFill == 0;
    CloseJobStreams();
    result.currentUnit = g_CurrentUnit;
    const cardsim::SimCardState card = card_->State();
    result.stepLinesAgree = true;
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        const int channel = std::countr_zero(static_cast<unsigned>(Load(g_SharedMemory, shm::AxisStepMask, axis)));
        const bool agrees = channel < cardsim::kStepLines &&
                            card.lines[channel].position == Load(g_SharedMemory, shm::AxisPosition, axis);
        result.stepLinesAgree = result.stepLinesAgree && agrees;
        if (channel < cardsim::kStepLines) result.cardPulses[axis] = card.lines[channel].pulses;
    }
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        const double stepsPerUnit = g_StepsPerUnit[axis];
        result.position[axis] = g_AxisPosition[axis];
        result.cardPosition[axis] = Load(g_SharedMemory, shm::AxisPosition, axis) / stepsPerUnit;
        result.stepLength[axis] = 1.0 / stepsPerUnit;
    }
    result.cardSeconds = static_cast<double>(card_->NowPs()) / cardsim::kPsPerSecond - startSeconds;
    return result;
}

}  // namespace corpustest
