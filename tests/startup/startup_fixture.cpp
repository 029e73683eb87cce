// The start-up fixture's set-up, take-down and helpers.
#include "startup_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "motion/cardlink/card_link.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"
#include "startup_reset.h"

namespace startuptest {

// Gives each start-up test a reset controller whose registry, runtime and program folders all lie
// below temp_. SetUp fills options_ and shutdown_, which Start and Exit hand to the controller,
// and attaches prompt_ and messages_ as the recorders that BoxTexts and TakeMessages read. Tests
// place their files, card or changed options between SetUp and Start. UseProgramFolder changes the
// current folder of the whole process, and TearDown changes it back.
void StartupTest::ResetController() { ResetStartedController(); }

void StartupTest::SetUp() {
    char here[4096];
    // Saved before UseProgramFolder moves the process elsewhere, so TearDown can return here; if
    // getcwd fails, the root folder is used.
    startFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
    unsetenv(cardsim::kSimCardVariable);
    ResetController();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    std::filesystem::create_directories(temp_ / "registry");
    std::filesystem::create_directories(temp_ / "run");
    options_.registryFolder = temp_ / "registry";
    options_.runtimeFolder = temp_ / "run";
    // The card's lock stays in the test's own folder, so tests side by side never meet.
    options_.cardLockFolder = temp_ / "run";
    options_.pluginFolder = MORVEX_BIN_DIR;
    options_.cardClockByHand = true;
    // Start and Exit take separate option structs, so the registry folder has to be set in both
    // for them to work on the same settings.
    shutdown_.registryFolder = options_.registryFolder;
    UseProgramFolder("machine");
    platform::SetOperatorPrompt(&prompt_);
    g_DriverLink.SetMessageTrace([this](uint32_t message, uint32_t) { messages_.push_back(message); });
}

void StartupTest::TearDown() {
    WaitForAbandonedTakeDown();
    // prompt_ is destroyed with the fixture, so the global pointer to it must be cleared before
    // then.
    platform::SetOperatorPrompt(nullptr);
    // The controller is reset before the toolkit, whose status then shows whether a device is
    // still open.
    ResetController();
    EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk) << "a device was left open";
    unsetenv(cardsim::kSimCardVariable);
    // Leaves the program folder before temp_'s destructor deletes it. Otherwise the process would
    // stay in a removed folder, and getcwd in the next SetUp would fail.
    [[maybe_unused]] const int back = chdir(startFolder_.c_str());
}

void StartupTest::UseProgramFolder(const std::string& name) {
    programFolder_ = temp_ / name;
    std::filesystem::create_directories(programFolder_);
    // A failed ASSERT_EQ returns from this helper only; the caller records the failure and carries
    // on. A name used before is accepted, and files already in that folder stay.
    ASSERT_EQ(chdir(programFolder_.c_str()), 0);
}

void StartupTest::WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(programFolder_ + "/" + name, std::ios::binary) << text;
}

std::vector<std::string> StartupTest::LogLines() const {
    std::ifstream log(programFolder_ + "/" + app::kStartupLogFile, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        // getline strips the line feed, so it is put back to make entries equal the logged text. A
        // missing log gives an empty list.
        lines.push_back(line + "\n");
    }
    return lines;
}

void StartupTest::FitSimCard(unsigned faults) {
    // Must follow SetUp, which unsets this variable and resets the toolkit, and come before Start.
    setenv(cardsim::kSimCardVariable, "1", 1);
    if (faults == 0) {
        return;
    }
    // The scan makes the card; it stays the same card until the toolkit is reset.
    ASSERT_EQ(cardkit::DriverOpen(), kKpStatusOk);
    cardkit::PciScanResult scan;
    cardkit::PciScanDevices(cardkit::kMotionCardVendor, cardkit::kMotionCardDevice, &scan);
    ASSERT_NE(cardkit::SimulatedCard(), nullptr);
    cardkit::SimulatedCard()->SetFaults(faults);
    // Closed again so that Start opens the driver itself; the faults remain, as nothing here
    // resets the toolkit.
    ASSERT_EQ(cardkit::DriverClose(), kKpStatusOk);
}

int StartupTest::Exit() { return ExitInstance(shutdown_); }

// Hands over the collected numbers and leaves an empty list, so a call before and after an action
// isolates what that action sent.
std::vector<uint32_t> StartupTest::TakeMessages() { return std::exchange(messages_, {}); }

std::vector<std::string> StartupTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : prompt_.Boxes()) {
        texts.push_back(box.text);
    }
    return texts;
}

// Each entry ends in a line feed, the form LogLines returns, so the two lists can be compared
// whole. The texts are exact, down to the two dots after "simulation".
std::vector<std::string> DemoStartLog() {
    return {
        "Checking operating system version...\n",
        "Checking for Morvex instances already running...\n",
        "Loading/Checking registry settings...\n",
        "Setting up default error messages...\n",
        "Loading custom error messages...\n",
        "Loading custom menu text...\n",
        "Loading custom toolbar info...\n",
        "Loading miscellaneous text...\n",
        "Checking for demo mode and valid timer card setup...\n",
        "Starting Kestra device driver...\n",
        "Checking device driver version...\n",
        "Allocating app/driver shared memory...\n",
        "Allocating app/driver shared buffer...\n",
        "Initializing app/driver shared memory buffer...\n",
        "Checking main program directory...\n",
        "Initializing variables...\n",
        "Loading MORVEX.INI...\n",
        "Setting up axis velocities...\n",
        "Opening temporary files...\n",
        "Loading commands...\n",
        "Loading macros...\n",
        "Setting up internal axis mapping...\n",
        "Clearing command buffer...\n",
        "Setting up user software limits...\n",
        "Loading user data (POS) files...\n",
        "Setting starting axis positions...\n",
        "Initializing display buffer...\n",
        "Setting up for demo mode...\n",
        "Checking Kestra address setup...\n",
        "Checking for add-on PCI devices...\n",
        "Setting up addressing for PCI devices...\n",
        "Initializing IO ports...\n",
        "Starting demo mode ISR simulation..\n",
        "Showing program splash screen...\n",
        "Creating main program window...\n",
        "Loading CNCSCRN.INI and setting up interface...\n",
        "Showing main program window...\n",
        "Initializing operation log file...\n",
    };
}

}  // namespace startuptest
