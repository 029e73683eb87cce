// The start-up sequence, from the program folder to the main window standing.
#include "startup/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "files/settings_file/preread_ini.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_screen.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_startup.h"
#include "startup/single_instance.h"
#include "startup/startup_steps.h"
#include "devices/com_port.h"
#include "digitize/laser_scan.h"
#include "machine/io_image_setup.h"
#include "machine/spindle_output.h"
#include "motion/cardlink/card_link.h"
#include "motion/cardlink/dio_boards.h"
#include "motion/axis_masks.h"
#include "motion/file_restart.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/operator_services.h"
#include "platform/registry.h"

namespace {

constexpr char kUnfinishedJobText[] = "The last job did not end - the position may be wrong";

// Bounds both the two-line boxes and the demo question. snprintf cuts a longer text at 511
// characters plus the terminator, so a long translation loses its end and never overruns the
// buffer.
constexpr int kTextSize = 512;

// Each line is translated on its own before the two are joined, so each needs its own entry in the
// message tables. With two lines the shown text lives in this frame's buffer and is valid only
// until the function returns.
void Box(const char* text, const char* second, platform::BoxIcon icon) {
    char joined[kTextSize];
    const char* shown = TranslateText(text);
    if (second != nullptr) {
        std::snprintf(joined, sizeof joined, "%s\n%s", TranslateText(text), TranslateText(second));
        shown = joined;
    }
    platform::BoxStyle style;
    style.icon = icon;
    // The start-up steps that reach this box run before BringUpScreen has made a main window, so
    // there is none to own it.
    style.ownedByMainWindow = false;
    platform::GetOperatorPrompt().MessageBox(shown, TranslateText("Error"), style);
}

// The folder as the file system spells it: it is shown and written back, and an
// upper-cased copy would name a folder that exists nowhere.
void TakeProgramFolder() {
    // The program folder is whatever folder is current when the process starts. A path too long
    // for the buffer makes getcwd fail as well, and the folder then becomes an empty string
    // instead of half a path.
    if (getcwd(g_ProgramFolder, sizeof g_ProgramFolder) == nullptr) {
        g_ProgramFolder[0] = '\0';
    }
    // The count is the size of the destination, so g_ProgramFolder must never be declared smaller
    // than g_WorkFolder.
    std::memcpy(g_WorkFolder, g_ProgramFolder, sizeof g_WorkFolder);
}

// The built-in messages go in before MESSAGES.INI is read. Turning the two round would put the
// defaults in last, on top of the customised texts.
void LoadLanguageTables(const StartupOptions& options) {
    WriteStartupLog("Loading/Checking registry settings...\n", 0);
    const platform::RegistryStore store(options.registryFolder.empty()
                                            ? platform::DefaultRegistryFolder()
                                            : options.registryFolder);
    CMorvexApp::LoadRegistrySettings(store);
    // A start turned away by CheckSingleInstance returns before this point, so its flag stays 0.
    g_RegistrySettingsLoaded = 1;
    SetComPortRegistryFolder(options.registryFolder);
    WriteStartupLog("Setting up default error messages...\n", 0);
    LoadDefaultMessages(GetApp());
    WriteStartupLog("Loading custom error messages...\n", 0);
    GetApp().LoadMessageFile("MESSAGES.INI");
    WriteStartupLog("Loading custom menu text...\n", 0);
    GetApp().LoadMenuTextFile("MENU.INI");
    WriteStartupLog("Loading custom toolbar info...\n", 0);
    GetApp().LoadToolbarTextFile("TOOLBAR.INI");
    WriteStartupLog("Loading miscellaneous text...\n", 0);
    GetApp().LoadMiscTextFile("MISCTEXT.INI");
}

// Steps 12 to 17: the card link opened (or demo mode chosen), its version checked, the
// block and the ring allocated and cleared.
bool OpenCardLink(const StartupOptions& options) {
    WriteStartupLog("Checking for demo mode and valid timer card setup...\n", 0);
    // Without its settings the machine cannot run: that is told before any question
    // about the card.
    if (!MachineIniOpens()) {
        return false;
    }
    // An early pass over the settings: the link is opened and the ring is sized below, well before
    // MachineStartup loads the file in full.
    PreReadMachineIni(g_DemoFlag);

    WriteStartupLog("Starting Kestra device driver...\n", 0);
    cardkit::OpenOptions toolkit;
    toolkit.pluginFolder = options.pluginFolder;
    toolkit.cardClockByHand = options.cardClockByHand;
    toolkit.lockFolder = options.cardLockFolder.empty() ? DefaultCardLockFolder() : options.cardLockFolder;
    // Open takes only the demo flag, so the folders and the hand-run clock must be handed over
    // before it is called.
    g_DriverLink.SetToolkitOptions(toolkit);
    const int opened = g_DriverLink.Open(g_DemoFlag != 0);
    if (opened == motion::kOpenFailed) {
        ShowStartupBox("Error while loading device driver.");
        return false;
    }
    if (opened == motion::kOpenCardInUse) {
        ShowStartupBox("The motion card is in use by another controller.",
                       "Close the other controller and start again.");
        return false;
    }
    // A missing card is no error when demo mode was already chosen, so no question is asked then.
    // Otherwise OK switches the flag on and start-up continues with the link as it is, while any
    // other answer ends the start without a further box.
    if (opened == motion::kOpenNoCard && g_DemoFlag == 0) {
        char question[kTextSize];
        std::snprintf(question, sizeof question, "%s\n%s", TranslateText("PCI card not found."),
                      TranslateText("Would you like to run in demo mode?"));
        platform::BoxStyle style{platform::BoxButtons::OkCancel, platform::BoxIcon::Question,
                                 false};
        if (platform::GetOperatorPrompt().MessageBox(question, TranslateText("Demo Mode"),
                                                     style) != platform::BoxAnswer::Ok) {
            return false;
        }
        g_DemoFlag = 1;
    }

    WriteStartupLog("Checking device driver version...\n", 0);
    if (g_DriverLink.CheckVersion() != 1) {
        ShowStartupBox(
            "The driver that was found does not match the application version number.");
        return false;
    }
    // This must follow the question above, which may have turned demo mode on, and come before the
    // ring is allocated and cleared. A setting of 2000 gives 2000 records with a card but 500 in
    // demo mode.
    g_MotionQueueLength = g_DemoFlag != 0 ? app::kDemoMotionQueueLength : g_MotionQueueSetting;

    WriteStartupLog("Allocating app/driver shared memory...\n", 0);
    if (g_DriverLink.AllocSharedMemory() != 1) {
        ShowStartupBox("Memory Allocation Failed.");
        return false;
    }
    // Each flag is raised straight after its own step succeeds. If the ring allocation below
    // fails, this one is 1 and motionQueueAllocated is still 0, which tells the exit exactly what
    // to release.
    g_CardStartFlags.sharedMemoryAllocated = 1;
    WriteStartupLog("Allocating app/driver shared buffer...\n", 0);
    if (g_DriverLink.AllocMotionQueue() != 1) {
        ShowStartupBox("Buffer Allocation Failed.");
        return false;
    }
    g_CardStartFlags.motionQueueAllocated = 1;

    WriteStartupLog("Initializing app/driver shared memory buffer...\n", 0);
    // This zeroes the whole block, so the two stores must come after it. It also writes the tick
    // clock that SetupLaserWord reads later, and it needs g_MotionQueueLength to be final because
    // that sets how much of the ring is cleared.
    ClearSharedMemory();
    Store(g_SharedMemory, shm::DemoMode, g_DemoFlag != 0 ? 1 : 0);
    Store(g_SharedMemory, shm::MotionQueueLength, g_MotionQueueLength);
    return true;
}

// Steps 19 to 33: boards, registers, ports, and the card (or the demo ticker) started.
bool BringUpCard() {
    ReportMissingDioBoards();
    const bool demo = g_DemoFlag != 0;
    if (demo) {
        WriteStartupLog("Setting up for demo mode...\n", 0);
        PrepareDemoMode();
    }
    WriteStartupLog("Checking Kestra address setup...\n", 0);
    // Failure is 0 here, where the allocations above report success as 1. The call is made in demo
    // mode too, so this box can appear there as well.
    if (g_DriverLink.SetupCardRegisters() == 0) {
        ShowStartupBox("PCI Card Setup Failed.");
        return false;
    }
    g_CardStartFlags.cardRegistersSet = 1;
    WriteStartupLog("Checking for add-on PCI devices...\n", 0);
    if (!demo) {
        SetupDioBoards();
    }
    WriteStartupLog("Setting up addressing for PCI devices...\n", 0);
    g_DriverLink.SetupPortAddresses();
    WriteStartupLog("Initializing IO ports...\n", 0);
    InitOutputMasks();
    InitializeIoPorts();
    // Demo mode bypasses StartCard altogether: no chip reset, no firmware version, no laser word
    // and no interrupt, and neither chipStarted nor interruptEnabled is set on this path.
    if (demo) {
        WriteStartupLog("Starting demo mode ISR simulation..\n", 0);
        g_DriverLink.StartDemoMode();
        // The serial D/A module needs no card, so demo mode opens it too.
        StartSerialDac();
    } else if (!StartCard()) {
        return false;
    }
    g_DriverLink.ForgetVectorLaserMode();
    g_DriverLink.SetVectorLaserMode(0);
    return true;
}

// Steps 34 to 41: splash, main window, command-line job, title, and the last notices.
// The last job started from a file never wrote its end: the position the program took
// back was saved before it and may be wrong. One red line, no box: nobody may be there.
void ReportUnfinishedJob() {
    if (g_FileRestart.unfinishedOnFile == 0) return;
    ReportMessage(app::kReportRaw, 0, kUnfinishedJobText, app::kColourRed);
}

bool BringUpScreen(const StartupOptions& options, StartupScreen& screen) {
    WriteStartupLog("Showing program splash screen...\n", 0);
    screen.ShowSplashWindow();
    // Start-up stands still here until the splash reports itself closed. The waiting is done
    // inside the call, so an implementation that returned 1 at once would make this a busy loop.
    while (screen.CloseSplashWindow() != 0) {
    }
    WriteStartupLog("Creating main program window...\n", 0);
    WriteStartupLog("Loading CNCSCRN.INI and setting up interface...\n", 0);
    // The card or the demo ticker is already running by now, so a false return leaves it for the
    // exit to stop.
    if (!screen.CreateMainWindow()) {
        return false;
    }
    // This only records the job and starts nothing. "/R=part.nc" is kept as "part.nc" with state
    // 1, and an empty command line leaves state 0.
    SetStartupJobFile(options.commandLine);
    screen.SetWindowTitle(g_WindowTitle.empty() ? app::kDefaultWindowTitle : g_WindowTitle);
    WriteStartupLog("Showing main program window...\n", 0);
    screen.ShowMainWindow();
    // A work folder that does not exist leaves the current folder as it is.
    [[maybe_unused]] const int changed = chdir(g_WorkFolder);
    // The work folder has just become the current one, after the settings, macros and position
    // files were loaded. Relative names opened from here on resolve against it.
    WriteStartupLog("Initializing operation log file...\n", 0);
    screen.StartOperationLog();
    ReportUnfinishedJob();
    // Connect is tried only when the probe is enabled. A failed connection gives a notice and the
    // start still succeeds, unlike the card steps.
    if (LaserProbeEnabled() && g_LaserScan.Connect() == 0) {
        ReportMessage(app::kReportNotice, 17, nullptr, 0);
    }
    return true;
}

}  // namespace

void ShowStartupBox(const char* text, bool errorIcon) {
    Box(text, nullptr, errorIcon ? platform::BoxIcon::Error : platform::BoxIcon::Warning);
}

// A string as second argument selects this overload, because a pointer matches it better than a
// conversion to bool would match the one-line form.
void ShowStartupBox(const char* first, const char* second, bool errorIcon) {
    Box(first, second, errorIcon ? platform::BoxIcon::Error : platform::BoxIcon::Warning);
}

bool InitInstance(const StartupOptions& options, StartupScreen& screen) {
    TakeProgramFolder();
    // The 1 starts startup.log afresh. The later steps pass 0 and append, so this has to stay the
    // first line written.
    WriteStartupLog("Checking operating system version...\n", 1);
    if (CheckWindowsVersion() < app::kOsFamilyRequired) {
        ShowStartupBox("Windows XP/VISTA Required");
        return false;
    }
    WriteStartupLog("Checking for Morvex instances already running...\n", 0);
    // The check stands before the registry and the card are touched, so a second start leaves both
    // alone. It adds no box, since CheckSingleInstance has already told the user.
    if (CheckSingleInstance(g_ProgramFolder, options.runtimeFolder) == 1) {
        return false;
    }
    g_CardStartFlags = {};
    LoadLanguageTables(options);
    // The order is fixed and stops at the first failure. MachineStartup stores axis positions in
    // the block that OpenCardLink allocates, and BringUpCard works from the settings
    // MachineStartup loads.
    if (!OpenCardLink(options) || MachineStartup() == 0 || !BringUpCard()) {
        return false;
    }
    return BringUpScreen(options, screen);
}

// g_CardStartFlags is not touched here; InitInstance clears it on the next run. A laser clock
// factor of 0 means that no firmware version has been read yet.
void ResetStartupState() {
    g_StartupJobFile = {};
    g_LaserClockFactor = 0;
    g_RegistrySettingsLoaded = 0;
    ReleaseSingleInstance();
}
