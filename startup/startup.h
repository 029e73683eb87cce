// The controller's start-up: the fixed sequence from the program folder to the main
// window, each step announced in startup.log before it runs.
//
// Machine logic only: the splash and the main window are reached through StartupScreen,
// which the screen implements and tests replace. A step that fails shows its box through
// the operator prompt and makes InitInstance return false; the exit (shutdown.h) then
// takes down only what was brought up.
#pragma once

#include <string>

#include "data/settings/settings.h"

namespace app {
constexpr char kStartupLogFile[] = "startup.log";
// The window title when the settings give none.
constexpr char kDefaultWindowTitle[] = "Morvex Controller";
// Ring length in demo mode, whatever the settings ask for.
constexpr int kDemoMotionQueueLength = 500;
// Operating-system families CheckWindowsVersion reports; start-up needs at least 3.
constexpr int kOsFamilyRequired = 3;
constexpr int kOsFamilyCurrent = 4;
}  // namespace app

// The job named on the command line; the job runner starts it once the screen stands.
struct StartupJobFile {
    std::string path;
    int state;  // 0 none, 1 pending
};
extern StartupJobFile g_StartupJobFile;


// Set once start-up has read the registry settings; the exit writes them back only then,
// so a start that stopped early never overwrites them with defaults.
extern int g_RegistrySettingsLoaded;

// What the screen does for start-up, on the user-interface thread.
class StartupScreen {
public:
    virtual ~StartupScreen() = default;
    // Shows splash.bmp of the bitmap folder, or nothing when it cannot be read.
    virtual void ShowSplashWindow() = 0;
    // 1 while the splash must stay up (after waiting a little), else 0 with it closed.
    virtual int CloseSplashWindow() = 0;
    // The frame, the document and the view; false when any of them could not be made.
    virtual bool CreateMainWindow() = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual void ShowMainWindow() = 0;
    // The job time log's start lines, once the window shows (nothing by default: the log
    // is the screen's).
    virtual void StartOperationLog() {}
};

struct StartupOptions {
    // The raw command-line text after the program name (a job file, "/R=" allowed).
    std::string commandLine;
    // Folder the registry file lives in; empty: the user's (platform::DefaultRegistryFolder).
    std::string registryFolder;
    // Folder of the socket a second start reaches this one through; empty: the user's
    // runtime folder.
    std::string runtimeFolder;
    // Folder of the motion card's lock; empty: DefaultCardLockFolder().
    std::string cardLockFolder;
    // Folder the driver plug-in is loaded from; empty: the program's own folder.
    std::string pluginFolder;
    // The simulated card's clock run by hand (tests).
    bool cardClockByHand = false;
};

// The whole start-up; true when the main window stands. Runs once, before the event loop.
bool InitInstance(const StartupOptions& options, StartupScreen& screen);

// The machine side of start-up: settings, axes, tables, position files, display queue.
// 1 when ready; 0 after its own box.
int MachineStartup();

// Appends `text` to startup.log of the program folder; `first` truncates it first. A log
// that cannot be opened loses the line and start-up goes on.
void WriteStartupLog(const char* text, int first);

// The operating system's family; on Linux always the current one.
int CheckWindowsVersion();

// Zeroes the block and the whole ring, then writes the tick clock and the inches per metre.
void ClearSharedMemory();

// The command line's job as written, a leading "/R=" (any case) taken off; empty: none.
void SetStartupJobFile(const std::string& commandLine);

// Puts the start-up state of this header and the single instance back to process start.
void ResetStartupState();
