// The running controller in demo mode for the job file commands: a job file and the
// editors' settings in its program folder, a program on PATH that records the arguments
// it is started with, and helpers that wait for jobs and read the engine's steps.
#pragma once

#include <sys/stat.h>

#include <QLineEdit>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "frame_fixture.h"
#include "modal_driver.h"
#include "motion/motion_queue.h"
#include "platform/spawn_launcher.h"
#include "ui/view/command_window.h"
#include "ui/core/jobs/run_control_commands.h"

namespace uitest {

class JobFilesTest : public FrameTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (HasFatalFailure()) return;
        savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        const std::string recorder = folder_.Write("tools/recorder",
                                                   "#!/bin/sh\nprintf '<%s>\\n' \"$@\" > \"$0.tmp\" && "
                                                   "mv \"$0.tmp\" \"$0.args\"\n");
        ::chmod(recorder.c_str(), 0755);
        ::setenv("PATH", (folder_ / "tools:" + savedPath_).c_str(), 1);
        // The settings file upper-cases the names; the launcher still finds the recorder.
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") +
                                                "FILETYPE=*.TAP;*.NC\nEDITOR=recorder --line\nBMPEDITOR=recorder\n");
        folder_.Write("machine/part1.tap", "G0 X1\n");
        platform::SetLauncher(&launcher_);
        StartApplication();
    }
    void TearDown() override {
        StopApplication();
        platform::SetLauncher(nullptr);
        ::setenv("PATH", savedPath_.c_str(), 1);
        ApplicationTest::TearDown();
    }
    void Restart() {
        StopApplication();
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        StartApplication();
    }

    QLineEdit* Edit() const { return Frame()->View()->CommandWindow().Edit(); }
    // A key on the command line, the main window active again as after a closed dialog
    // (its accelerators act only then).
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(Frame());
        QTest::keyClick(Edit(), key, modifiers);
    }
    std::string CommandText() const { return Frame()->View()->CommandWindow().GetCommandText(); }
    // What the recorder was last started with, one "<argument>" a line; empty until it ran.
    std::string RecordedArguments() {
        const std::string file = folder_ / "tools/recorder.args";
        if (!ProcessEventsUntil([&] { return std::filesystem::exists(file); })) return {};
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(file);
        return text;
    }
    bool JobsDone() {
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && !IsMachineBusy(); });
    }
    std::int32_t EngineSteps(int axis) const {
        std::int32_t steps[8] = {};
        ReadAxisPositions(steps, 8);
        return steps[axis];
    }
    std::int32_t StepsFor(int axis, double units) const {
        return static_cast<std::int32_t>(std::lround(units * g_StepsPerUnit[axis]));
    }
    void ClickMenu(int id) {
        QAction* action = CommandMenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        ui::UpdateCommandActions({action}, Frame()->Commands());
        ClickMenuItem(Frame()->menuBar(), action);
    }
    // A picture of a dialog for the eye, in build/artifacts.
    static void SavePicture(QWidget* widget, const char* name) {
        const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
        std::filesystem::create_directories(folder);
        const QPixmap picture = widget->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
    std::string Canonical(const std::string& path) const {
        return std::filesystem::weakly_canonical(path).string();
    }

    std::string savedPath_;
    platform::SpawnLauncher launcher_;
};

}  // namespace uitest
