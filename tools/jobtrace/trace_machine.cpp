// Bring-up and take-down of the machine a trace runs on.
#include "trace_machine.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "commands/program_flow.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "data/state/run_state.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "files/settings_file/machine_ini.h"
#include "jobs/job_runner.h"
#include "motion/cardlink/card_link.h"
#include "motion/motion_queue.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "platform/cardkit/cardkit.h"
#include "platform/operator_services.h"
#include "startup/controller_reset.h"
#include "startup/shutdown.h"
#include "startup/startup.h"

namespace jobtrace {
namespace {

// Card time of an idle interrupt when the card reports no period.
constexpr std::int64_t kIdlePeriodCounts = cardsim::kTickClockHz / 1000;
constexpr char kDemoModeKey[] = "DEMOMODE=";

TraceMachine* g_machine = nullptr;

// A writer found the ring full inside one line: the engine frees room as card time passes.
void PauseForRoom() {
    if (g_machine != nullptr) g_machine->AdvanceOneInterrupt();
}

// No window: start-up's screen steps stand, and nothing shows.
class NoScreen : public StartupScreen {
public:
    void ShowSplashWindow() override {}
    int CloseSplashWindow() override { return 0; }
    bool CreateMainWindow() override { return true; }
    void SetWindowTitle(const std::string&) override {}
    void ShowMainWindow() override {}
};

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

// The trace runs the machine with its card, the simulated one, whatever the program
// folder's settings say of demo mode: the copy's DEMOMODE= lines go.
void RunWithTheCard(const std::string& folder) {
    const std::string path = folder + "/" + app::kMachineIniFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && strncasecmp(line.c_str() + start, kDemoModeKey, sizeof kDemoModeKey - 1) == 0) {
            continue;
        }
        kept += line + '\n';
    }
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kept;
}

void ResetTraceState() {
    ResetControllerState();
    ResetJobRunner();
    ResetJobLevels();
    ResetJobMode();
    ResetProgramFlow();
    ResetPlannerMode();
    ResetMoveTarget();
}

// Why start-up stopped: the boxes it showed, else the last step startup.log names.
std::string StartupFailure(const platform::RecordingOperatorPrompt& prompt, const std::string& folder) {
    std::string why;
    for (const auto& box : prompt.Boxes()) why += (why.empty() ? "" : "; ") + box.text;
    if (why.empty()) {
        std::ifstream log(folder + "/" + app::kStartupLogFile);
        for (std::string line; std::getline(log, line);) why = "at " + line;
    }
    std::replace(why.begin(), why.end(), '\n', ' ');
    return "start-up stopped: " + why;
}

}  // namespace

std::string TraceMachine::BringUp(const std::string& machineFolder, const std::vector<std::string>& extraFiles,
                                  const std::string& pluginFolder) {
    std::error_code error;
    if (!std::filesystem::is_directory(machineFolder, error)) return "cannot read the program folder " + machineFolder;
    root_ = MakeTempFolder();
    if (root_.empty()) return "no temporary folder";
    folder_ = root_ + "/machine";
    for (const char* sub : {"/machine", "/registry", "/run"}) std::filesystem::create_directory(root_ + sub, error);
    for (const auto& entry : std::filesystem::directory_iterator(machineFolder, error)) {
        if (!entry.is_regular_file()) continue;
        if (std::string failed = CopyInto(entry.path(), folder_); !failed.empty()) return failed;
    }
    if (error) return "cannot read the program folder " + machineFolder + ": " + error.message();
    for (const std::string& file : extraFiles) {
        if (std::string failed = CopyInto(file, folder_); !failed.empty()) return failed;
    }
    RunWithTheCard(folder_);

    ResetTraceState();
    if (cardkit::ResetToolkit() != kKpStatusOk) return "the toolkit did not reset";
    setenv(cardsim::kSimCardVariable, "1", 1);
    char here[4096];
    startFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
    up_ = true;
    // Start-up takes the program folder from the current folder, as at a real start.
    if (chdir(folder_.c_str()) != 0) return "cannot enter " + folder_;
    platform::SetOperatorPrompt(&prompt_);
    StartupOptions options;
    options.registryFolder = root_ + "/registry";
    options.runtimeFolder = root_ + "/run";
    // The simulated card is this process's own: a controller running beside the trace,
    // or another trace, holds a card of its own.
    options.cardLockFolder = root_ + "/run";
    options.pluginFolder = pluginFolder.empty() ? std::string() : std::filesystem::absolute(pluginFolder, error).string();
    options.cardClockByHand = true;
    NoScreen screen;
    if (!InitInstance(options, screen)) return StartupFailure(prompt_, folder_);
    card_ = cardkit::SimulatedCard();
    if (card_ == nullptr) return "no simulated card behind the device";
    // The drives are wired as the settings' direction polarity says, so a move the
    // machine makes forward counts forward on the card's step lines.
    directionInversion_ = static_cast<std::uint8_t>(Load(g_SharedMemory, shm::DirInvertMask));
    card_->SetDirectionInversion(directionInversion_);
    // The engine runs on this thread, one card interrupt at a time, so card time alone
    // orders what the trace sees: the toolkit's interrupt thread stops, and the first
    // engine step unmasks the card's interrupt again.
    g_DriverLink.DisableInterrupt();
    g_machine = this;
    g_MotionQueuePause = PauseForRoom;
    if (g_DriverLink.SimulateInterrupt() != 1) return "the engine did not take its first step";
    return {};
}

TraceMachine::~TraceMachine() {
    if (g_machine == this) g_machine = nullptr;
    if (up_) {
        if (g_DriverLink.DeviceHandle() != nullptr) cardkit::SetRegisterObserver(g_DriverLink.DeviceHandle(), nullptr);
        ShutdownOptions shutdown;
        shutdown.registryFolder = root_ + "/registry";
        ExitInstance(shutdown);
        platform::SetOperatorPrompt(nullptr);
        ResetTraceState();
        cardkit::ResetToolkit();
        unsetenv(cardsim::kSimCardVariable);
        [[maybe_unused]] const int back = chdir(startFolder_.c_str());
    }
    if (!root_.empty() && !keep_) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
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
