// The screen tests' application fixture: a clean controller in a temporary copy of the
// sample program folder, with its own registry and runtime folders, the plug-in from the
// build, and the boxes of a first start closed as the operator would.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "motion/cardlink/card_link.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/temp_folder.h"
#include "startup/startup_reset.h"
#include "qt_test_app.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/frame/morvex_application.h"

namespace uitest {

inline std::string ReadExample(const char* name) {
    std::ifstream file(std::string(MORVEX_EXAMPLE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs the screen's events until `done` holds, waiting for events in between; bounded by
// wall time (the view's 1 ms timer makes a pass short), so a test whose event never comes
// fails instead of hanging.
template <class Done>
bool ProcessEventsUntil(Done done) {
    QTimer tick;
    tick.start(5);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// The job time log remembers the program folder of the last job; a new process starts
// without one, so its first lines go to its own folder, not an earlier test's.
inline void ResetController() {
    startuptest::ResetStartedController();
    uicore::g_InfoLog.Reset();
}

// Answers the boxes of a first start in a new program folder (the position files are made
// with their defaults) as the operator would, by closing them.
class NewFileBoxCloser {
public:
    NewFileBoxCloser() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->text().contains("file not found.")) {
                box->accept();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        closer_ = std::make_unique<NewFileBoxCloser>();
        char here[4096];
        startFolder_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        for (const char* sub : {"machine", "registry", "run"}) {
            std::filesystem::create_directories(folder_ / sub);
        }
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI"));
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini"));
        ASSERT_EQ(chdir((folder_ / "machine").c_str()), 0);
        options_.startup.registryFolder = folder_ / "registry";
        options_.startup.runtimeFolder = folder_ / "run";
        // The card's lock stays in the test's own folder, so tests side by side never meet.
        options_.startup.cardLockFolder = folder_ / "run";
        options_.startup.pluginFolder = MORVEX_BIN_DIR;
        options_.startup.cardClockByHand = true;
        options_.shutdown.registryFolder = options_.startup.registryFolder;
    }
    void TearDown() override {
        closer_.reset();
        ResetController();
        EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        [[maybe_unused]] const int back = chdir(startFolder_.c_str());
    }

    testing_support::TempFolder folder_;
    ApplicationOptions options_;

private:
    std::unique_ptr<NewFileBoxCloser> closer_;
    std::string startFolder_;
};

}  // namespace uitest
