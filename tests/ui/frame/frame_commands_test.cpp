// Menus and accelerators of the main window, driven by real mouse clicks and key presses:
// every enabled item and every accelerator reaches its command id, a disabled item runs
// nothing, and the accelerators keep their keys while the command line has the focus.
#include <QLineEdit>

#include <QTabWidget>

#include <filesystem>
#include <set>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_laser.h"
#include "digitize/manual_digitize.h"
#include "ui/frame_fixture.h"
#include "ui/modal_driver.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/property_sheets.h"
#include "data/texts/app_object.h"
#include "data/state/run_state.h"
#include "jobs/job_runner.h"
#include "data/shared/shared_fields.h"
#include "ui/view/command_window.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/frame/frame_menus.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

TEST_F(FrameTest, OnlyCommandsWithWorkBehindThemAreEnabled) {
    std::set<int> enabled;
    QList<QAction*> actions = ui::MenuCommandActions(Frame()->menuBar());
    ui::UpdateCommandActions(actions, Frame()->Commands());
    for (QAction* action : actions) {
        if (action->isEnabled()) enabled.insert(ui::ActionCommand(action));
    }
    // The sample layout has a jog-mode button of every mode, so the whole Transit and Jog
    // menus are enabled.
    std::set<int> expected = {cmd::kExit, cmd::kDigitizeManual, cmd::kToolbarSmall,
                              cmd::kToolbarLarge, cmd::kToolbarMain, cmd::kHelpTopics,
                              cmd::kSingleStep, cmd::kOpen, cmd::kEdit, cmd::kList, cmd::kCreateHomeFile,
                              cmd::kKeyboard, cmd::kAutoRepeat, cmd::kAutoRun, cmd::kSoftLimits, cmd::kInches,
                              cmd::kCentimeters, cmd::kMillimeters, cmd::kAbout, cmd::kDacCalibration,
                              cmd::kButtons,
                              // The sample layout has a viewer and draws the path.
                              cmd::kView, cmd::kDrawGcode, cmd::kAutoPreview, cmd::kRefreshView,
                              cmd::kClearScreen, cmd::kImportDxf, cmd::kImportHpgl,
                              // Settings sheets and I/O monitors (Log Time Totals needs LOGFILE=).
                              cmd::kResolution, cmd::kAcceleration, cmd::kLimits, cmd::kInputs, cmd::kOutputs,
                              // Stored positions, local coordinates, restart, position information.
                              cmd::kPositions, cmd::kHomePositions, cmd::kToolPositions, cmd::kToolLibrary,
                              cmd::kLocalCoordinates, cmd::kRestart, cmd::kPositionInformation};
    for (int id = cmd::kTransitSlow; id <= cmd::kJogCustom; ++id) expected.insert(id);
    EXPECT_EQ(enabled, expected);

    // Simulate waits for a file name on the command line; a disabled item runs nothing.
    RecordCommands({cmd::kExit, cmd::kHelpTopics});
    QAction* simulate = nullptr;
    for (QAction* action : actions) {
        if (ui::ActionCommand(action) == cmd::kSimulate) simulate = action;
    }
    ASSERT_NE(simulate, nullptr);
    ClickMenuItem(Frame()->menuBar(), simulate);
    EXPECT_TRUE(ran_.empty()) << "a disabled item runs nothing";
    EXPECT_FALSE(Frame()->RunCommand(cmd::kSimulate));

    // With a job file named, the item runs a real Simulate pass whose end opens the
    // Simulation sheet.
    std::filesystem::copy_file(std::string(MORVEX_EXAMPLE_DIR) + "/SQUARE.TAP", "SQUARE.TAP");
    Frame()->View()->CommandWindow().SetCommandText("SQUARE.TAP");
    ui::UpdateCommandActions({simulate}, Frame()->Commands());
    ASSERT_TRUE(simulate->isEnabled());
    QString fileName;
    ModalDriver<CViewSimSheet> sheet([&](CViewSimSheet* shown) {
        fileName = ui::FindControlAs<QLineEdit>(shown->Tabs()->widget(0), ui::kSimFileName)->text();
        shown->accept();
    });
    ClickMenuItem(Frame()->menuBar(), simulate);
    ASSERT_TRUE(ProcessEventsUntil([&] { return sheet.Times() == 1; })) << "the pass's end opens the sheet";
    EXPECT_EQ(fileName, "SQUARE.TAP");
    EXPECT_EQ(g_PreviewMode.load(), 0);
}

TEST_F(FrameTest, SingleStepFromTheMenuReachesTheViewAndChecksItsItem) {
    QAction* item = nullptr;
    for (QAction* action : ui::MenuCommandActions(Frame()->menuBar())) {
        if (ui::ActionCommand(action) == cmd::kSingleStep) item = action;
    }
    ASSERT_NE(item, nullptr);
    ClickMenuItem(Frame()->menuBar(), item);
    EXPECT_EQ(g_SingleStepState, 1);
    ui::UpdateCommandActions({item}, Frame()->Commands());
    EXPECT_TRUE(item->isChecked());
    QTest::keyClick(Frame()->View()->CommandWindow().Edit(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(g_SingleStepState, 0);
    ui::UpdateCommandActions({item}, Frame()->Commands());
    EXPECT_FALSE(item->isChecked());
}

TEST_F(FrameTest, EveryEnabledMenuItemReachesItsCommandByMouse) {
    const std::vector<int> ids = uicore::MenuCommandIds();
    std::vector<int> menuIds;
    for (QAction* action : ui::MenuCommandActions(Frame()->menuBar())) menuIds.push_back(ui::ActionCommand(action));
    // The settings editor is not in the program folder, so its item is gone.
    std::vector<int> expected;
    for (int id : ids) {
        if (id != cmd::kMachineSettings) expected.push_back(id);
    }
    EXPECT_EQ(std::set<int>(menuIds.begin(), menuIds.end()), std::set<int>(expected.begin(), expected.end()));

    // History is enabled once something has run.
    GetApp().m_History.text[0] = "G0 X1";
    GetApp().m_History.newest = 0;
    // THC Configuration is enabled with torch height control on.
    g_ActiveThcConfig.ThcEnabled = 1;
    // Log Time Totals is enabled with the job time log on.
    g_LogEnabled = 1;
    // The digitizing dialogs are enabled with the touch probe of type 2.
    g_ScanType = 2;
    // Simulate is enabled with a name on the command line.
    Frame()->View()->CommandWindow().SetCommandText("SQUARE.TAP");
    // Run Scan and Reprocess Data are enabled with the laser probe on.
    Store(g_SharedMemory, shm::ScannerPresent, 1);
    RecordCommands(expected);
    std::vector<int> clicked;
    for (QAction* action : ui::MenuCommandActions(Frame()->menuBar())) {
        ClickMenuItem(Frame()->menuBar(), action);
        clicked.push_back(ui::ActionCommand(action));
        ASSERT_EQ(ran_.size(), clicked.size()) << "item " << clicked.back() << " did not run";
        EXPECT_EQ(ran_.back(), clicked.back());
    }
    EXPECT_EQ(ran_.size(), expected.size());
    g_ActiveThcConfig.ThcEnabled = 0;
    g_LogEnabled = 0;
    g_ScanType = 0;
    Store(g_SharedMemory, shm::ScannerPresent, 0);
}

TEST_F(FrameTest, EveryAcceleratorReachesItsCommandWhileTheCommandLineHasTheFocus) {
    std::vector<int> ids;
    for (const uicore::Accelerator& accelerator : uicore::AcceleratorTable()) ids.push_back(accelerator.id);
    RecordCommands(ids);
    // The manual digitizing keys act while digitizing runs.
    g_ManualDigitize.Start();
    auto* edit = Frame()->View()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Simulate is enabled with a name on the command line.
    edit->setText("SQUARE.TAP");
    for (const uicore::Accelerator& accelerator : uicore::AcceleratorTable()) {
        const QKeyCombination keys = ui::AcceleratorKeys(accelerator);
        ran_.clear();
        QTest::keyClick(edit, keys.key(), keys.keyboardModifiers());
        ASSERT_EQ(ran_.size(), 1u) << QKeySequence(keys).toString().toStdString();
        EXPECT_EQ(ran_[0], accelerator.id) << QKeySequence(keys).toString().toStdString();
    }
    ran_.clear();
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_TRUE(ran_.empty()) << "the main keyboard's minus is no keypad minus";
    g_ManualDigitize.StopWithoutSaving();
    g_ManualDigitize.CloseAtExit();
}

}  // namespace
}  // namespace uitest
