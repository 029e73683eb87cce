// Shared set-up of the start-up and exit tests: a clean controller whose program folder
// is a fresh temporary folder (and the current folder, as at a real start), its own
// registry and runtime folders, the plug-in from the build, and recorders for boxes, the
// screen's steps and the plug-in messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/settings/settings_screen.h"
#include "startup/shutdown.h"
#include "startup/startup.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"

namespace startuptest {

// The three-axis machine of the tests, in millimetres, without a card unless asked.
inline constexpr char kDemoIni[] =
    "UNIT=MM\nDEMOMODE=1\nAXISSPEC=P0 R200 A500 F250\nAXISVEL=R6000 F1500\n"
    "AXISSPEC=P1 R200 A500 F250\nAXISVEL=R6000 F1500\nAXISSPEC=P2 R400 A300 F150\n"
    "AXISVEL=R3000 F750\n";
inline constexpr char kCardIni[] =
    "UNIT=MM\nAXISSPEC=P0 R200 A500 F250\nAXISVEL=R6000 F1500\n"
    "AXISSPEC=P1 R200 A500 F250\nAXISVEL=R6000 F1500\nAXISSPEC=P2 R400 A300 F150\n"
    "AXISVEL=R3000 F750\n";

// The screen's side of start-up, recorded.
class RecordingScreen : public StartupScreen {
public:
    void ShowSplashWindow() override { calls.push_back("splash"); }
    int CloseSplashWindow() override {
        calls.push_back("close splash");
        return 0;
    }
    bool CreateMainWindow() override {
        calls.push_back("create");
        if (!layoutTitle.empty()) {
            g_WindowTitle = layoutTitle;
        }
        return createSucceeds;
    }
    void SetWindowTitle(const std::string& title) override { calls.push_back("title " + title); }
    void ShowMainWindow() override { calls.push_back("show"); }

    std::vector<std::string> calls;
    bool createSucceeds = true;
    // The title the screen layout file gives, if any.
    std::string layoutTitle;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A program folder below the temporary folder (made, and made current).
    void UseProgramFolder(const std::string& name);
    void WriteFile(const std::string& name, const std::string& text);
    // The lines of startup.log, each with its line feed.
    std::vector<std::string> LogLines() const;
    // Makes the toolkit's scan find the simulated card, with `faults` switched on.
    static void FitSimCard(unsigned faults = 0);

    bool Start() { return InitInstance(options_, screen_); }
    int Exit();
    // Plug-in message numbers sent since the last call.
    std::vector<uint32_t> TakeMessages();
    std::vector<std::string> BoxTexts() const;

    testing_support::TempFolder temp_;
    std::string programFolder_;
    StartupOptions options_;
    ShutdownOptions shutdown_;
    RecordingScreen screen_;
    platform::RecordingOperatorPrompt prompt_;

private:
    void ResetController();
    std::string startFolder_;
    std::vector<uint32_t> messages_;
};

// The progress lines of a start in demo mode that reaches the main window.
std::vector<std::string> DemoStartLog();

}  // namespace startuptest
