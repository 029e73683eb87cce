// Bring-up and take-down of the machine a trace runs on.
#include "trace_machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "interp/command_table.h"
#include "commands/command_state.h"
#include "commands/program_flow.h"
#include "interp/macros.h"
#include "machine/machine_commands.h"
#include "motion/axis_masks.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "jobs/job_runner.h"
#include "jobs/job_state.h"
#include "motion/levels/sub_files.h"
#include "motion/levels/temp_program.h"
#include "motion/motion_queue.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"

namespace jobtrace {
namespace {

constexpr int kAxes = 3;
constexpr int kRingRecords = 500;
// Highest step rate and acceleration of each axis before the settings file gives its own.
constexpr int kAxisMaxRate[kAxes] = {16'000, 12'000, 8'000};
constexpr int kAxisAccel[kAxes] = {200'000, 150'000, 100'000};
constexpr float kStepsPerUnit = 1000.0f;
// The output image start-up leaves: the card's run line set.
constexpr std::int32_t kRunLineImage = 0x04000000;
constexpr std::uint16_t kFeedFactorCeiling = 0xFFFF;
// Card time of an idle interrupt when the card reports no period.
constexpr std::int64_t kIdlePeriodCounts = cardsim::kTickClockHz / 1000;

TraceMachine* g_machine = nullptr;

// A writer found the ring full inside one line: the engine frees room as card time passes.
void PauseForRoom() {
    if (g_machine != nullptr) g_machine->AdvanceOneInterrupt();
}

std::string MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jobtrace-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::string CopyInto(const std::filesystem::path& from, const std::string& folder) {
    std::error_code error;
    std::filesystem::copy_file(from, std::filesystem::path(folder) / from.filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
    return error ? "cannot copy " + from.string() + ": " + error.message() : std::string();
}

// The plug-in's side of the machine: three axes on step and direction lines 0 to 2, no
// limit switches wired, the iterative junction of the first method.
void SetUpBlock() {
    AppDriverSharedMemory* block = g_SharedMemory;
    Store(block, shm::MotionQueueLength, kRingRecords);
    Store(block, shm::TickClock, static_cast<std::int32_t>(cardsim::kTickClockHz));
    Store(block, shm::AxisCount, kAxes);
    Store(block, shm::MaxSpeedStep, std::uint16_t{50});
    Store(block, shm::LoopsPerInterrupt, 50);
    Store(block, shm::OutputImage, kRunLineImage);
    Store(block, shm::OutputRegister, kRunLineImage);
    Store(block, shm::IdleAndMask, -1);
    Store(block, shm::RunAndMask, -1);
    Store(block, shm::FeedOverride, kFeedFactorCeiling);
    Store(block, shm::KnifeAxis, -1);
    Store(block, shm::HeightAxis, -1);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(block, shm::SlaveMaster, axis, -1);
        Store(block, shm::MasterSlave, axis, -1);
        g_AxisJumpSpeed[axis] = 20;
        g_CornerFactor[axis] = 1.0f;
        g_AxisCornerSpeed[axis] = 50;
    }
    for (int axis = 0; axis < kAxes; ++axis) {
        Store(block, shm::AxisStepMask, axis, 1 << axis);
        Store(block, shm::AxisDirMask, axis, 1 << axis);
        g_AxisAccel[axis] = kAxisAccel[axis];
        g_StepsPerUnit[axis] = kStepsPerUnit;
        g_AxisVelocity[axis] = static_cast<float>(kAxisMaxRate[axis]) * 60.0f / kStepsPerUnit;
    }
    g_MatchThreshold = 0.98f;
    g_PlannerVariant = 2;
    g_PlannerMode = motion::kPlannerIterative;
    g_MoveTarget[motion::kTargetDwell] = 1e8f;
}

// The interpreter's side: three present, unscaled axes in absolute distance.
std::string SetUpInterpreter(const std::string& folder) {
    LoadDefaultMessages(GetApp());
    ResetCommandState();
    ResetJobLevels();
    ResetJobState();
    ResetJobMode();
    ResetProgramFlow();
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
    for (int axis = 0; axis < kAxes; ++axis) {
        Store(g_SharedMemory, shm::AxisPresent, axis, 1);
        g_AxisKinds[axis] = static_cast<std::uint8_t>(axis + 1);
    }
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_ScaleFactor[axis] = 1.0f;
        g_CornerFactorBase[axis] = 1.0f;
    }
    g_DistanceMode = app::kDistanceAbsolute;
    g_MaxTargetValue = 99999.0f;
    g_RapidScale = 1.0f;
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder.c_str());
    g_WorkFolder[0] = '\0';
    if (RegisterBuiltinCommands() != 1 || RegisterMachineCommands() != 1) return "the command table did not register";
    if (OpenTempProgram() == nullptr) return "the temporary program did not open";
    return {};
}

// Each axis's rapid and normal feed from the settings, as start-up sets them.
void SetAxisVelocities() {
    for (int axis = 0; axis < kAxes; ++axis) {
        char mask[motion::kFeedMaskLength + 1];
        std::fill(mask, mask + motion::kFeedMaskLength, ' ');
        mask[motion::kFeedMaskLength] = '\0';
        mask[axis] = '1';
        SetFeedRate(mask, g_AxisVelocity[axis], motion::kFeedRapid);
        SetFeedRate(mask, g_AxisDefaultFeed[axis], motion::kFeedNormal);
    }
}

void OpenSoftLimits() {
    float low[motion::kLimitAxes];
    float high[motion::kLimitAxes];
    std::fill(low, low + motion::kLimitAxes, 1e8f);
    std::fill(high, high + motion::kLimitAxes, 1e8f);
    SetSoftLimitLow(low);
    SetSoftLimitHigh(high);
    EnableSoftLimits(0);
}

// The program folder's settings and macros over the machine; the ring, the card and the
// soft limits stay the trace's.
void LoadProgramFolder(const std::string& folder) {
    ResetJobRunner();
    SetDefaultSettings();
    SetDefaultAxisParameters();
    const std::string ini = folder + "/" + app::kMachineIniFile;
    if (std::filesystem::exists(ini)) LoadMachineIni(ini.c_str());
    g_MotionQueueLength = kRingRecords;
    Store(g_SharedMemory, shm::MotionQueueLength, kRingRecords);
    Store(g_SharedMemory, shm::DemoMode, 0);
    OpenSoftLimits();
    ResetAxisGroups();
    SetAxisVelocities();
    LoadMacroFile();
}

}  // namespace

std::string TraceMachine::BringUp(const std::string& machineFolder, const std::vector<std::string>& extraFiles,
                                  const std::string& pluginFolder) {
    folder_ = MakeTempFolder();
    if (folder_.empty()) return "no temporary folder";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(machineFolder, error)) {
        if (!entry.is_regular_file()) continue;
        if (std::string failed = CopyInto(entry.path(), folder_); !failed.empty()) return failed;
    }
    if (error) return "cannot read the program folder " + machineFolder + ": " + error.message();
    for (const std::string& file : extraFiles) {
        if (std::string failed = CopyInto(file, folder_); !failed.empty()) return failed;
    }

    ResetAppState();
    ResetMotionState();
    ResetPlannerMode();
    ResetMoveTarget();
    ResetCardLinkState();
    if (cardkit::ResetToolkit() != kKpStatusOk) return "the toolkit did not reset";
    setenv(cardsim::kSimCardVariable, "1", 1);
    up_ = true;
    cardkit::OpenOptions options;
    options.pluginFolder = pluginFolder;
    options.cardClockByHand = true;
    g_DriverLink.SetToolkitOptions(options);
    if (g_DriverLink.Open(false) != motion::kOpenCard) return "the simulated card did not open";
    if (g_DriverLink.CheckVersion() != 1) return "the plug-in's version does not match";
    g_MotionQueueLength = kRingRecords;
    if (g_DriverLink.AllocSharedMemory() != 1 || g_DriverLink.AllocMotionQueue() != 1 ||
        g_DriverLink.SetupCardRegisters() != 1 || g_DriverLink.SetupPortAddresses() != 1) {
        return "the shared buffers or registers were not set up";
    }
    card_ = cardkit::SimulatedCard();
    if (card_ == nullptr) return "no simulated card behind the device";
    SetUpBlock();
    if (g_DriverLink.ResetCard() != 2 || g_DriverLink.ResetEngineState() != 1 || g_DriverLink.StartCardInterrupt() != 1) {
        return "the card did not reset and start its interrupt";
    }
    ResetMotionQueue();
    AllocDisplayQueue();
    g_machine = this;
    g_MotionQueuePause = PauseForRoom;
    // The first engine step unmasks the card's interrupt; from here on the card raises them.
    if (g_DriverLink.SimulateInterrupt() != 1) return "the engine did not take its first step";
    if (std::string failed = SetUpInterpreter(folder_); !failed.empty()) return failed;
    LoadProgramFolder(folder_);
    return {};
}

TraceMachine::~TraceMachine() {
    if (g_machine == this) g_machine = nullptr;
    if (up_) {
        if (g_DriverLink.DeviceHandle() != nullptr) cardkit::SetRegisterObserver(g_DriverLink.DeviceHandle(), nullptr);
        CloseJobStreams();
        CloseTempProgram();
        ResetCommandState();
        ResetCardLinkState();
        ResetMotionState();
        ResetAppState();
        FreeDisplayQueue();
        cardkit::ResetToolkit();
        unsetenv(cardsim::kSimCardVariable);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

void TraceMachine::AdvanceOneInterrupt() {
    const cardsim::SimCardState state = card_->State();
    const std::int64_t period = state.period == 0 ? 65536 : state.period;
    const std::int64_t ticks = std::max<unsigned>(state.stepsPerInterrupt, 1);
    card_->AdvanceTicks(std::clamp<std::int64_t>(period * ticks, 1, kIdlePeriodCounts * ticks));
    while (card_->PendingInterrupts() != 0) {
        card_->WaitForInterrupt(std::chrono::nanoseconds(0));
        g_DriverLink.SimulateInterrupt();
    }
    if (afterAdvance_) afterAdvance_();
}

}  // namespace jobtrace
