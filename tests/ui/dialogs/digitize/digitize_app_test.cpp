// The digitize dialogs in the running controller (demo mode, offscreen, a type 2 touch
// probe on Z): the probe depth of a grid scan survives a restart through CNC.POS, the
// outline scan to a DXF file runs instead of opening the drawing import, and the sample's
// frame settings let the frame digitizer run at once.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <string>
#include <vector>

#include "data/state/machine_busy.h"
#include "data/texts/app_object.h"
#include "digitize/probe_state.h"
#include "ui/core/dialogs/frame_scan_rules.h"
#include "ui/core/dialogs/outline_scan_rules.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/run_control_commands.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/auto_digitize_dialog.h"
#include "ui/dialogs/digitize/frame_scan_dialog.h"
#include "ui/dialogs/digitize/outline_digitize_dialog.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/frame_fixture.h"
#include "ui/modal_driver.h"
#include "ui/view/cnc_view.h"
#include "ui/view/command_line.h"
#include "ui/view/command_window.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

class DigitizeAppTest : public FrameTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (HasFatalFailure()) return;
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "SCAN=T2 A2 C1\n");
        BeforeDigitizeStart();
        ResetProbeState();
        StartApplication();
    }
    void TearDown() override {
        StopApplication();
        ResetProbeState();
        ApplicationTest::TearDown();
    }
    virtual void BeforeDigitizeStart() {}

    CCmdEdit* DigitizeEdit() const { return Frame()->View()->CommandWindow().Edit(); }
    // Clicks the menu item `id` as the operator would; its idle pass enables it first.
    void ClickDigitizeMenu(int id) {
        QAction* action = CommandMenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        Frame()->UpdateCommandUi();
        ASSERT_TRUE(action->isEnabled()) << id;
        ClickMenuItem(Frame()->menuBar(), action);
    }
    // Esc on the command line stops the scan; true once its end is handled.
    bool StopTheScan() {
        QApplication::setActiveWindow(Frame());
        QTest::keyClick(DigitizeEdit(), Qt::Key_Escape);
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && !IsMachineBusy(); });
    }
    static std::string NewestHistoryEntry() {
        const CommandHistory& history = GetApp().m_History;
        return history.newest >= 0 ? history.text[history.newest] : std::string();
    }
    static void ClickControl(QWidget* dialog, int id) {
        QWidget* control = ui::FindControl(dialog, id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
    }
    static void TypeIntoControl(QWidget* dialog, int id, const QString& text) {
        auto* edit = ui::FindControlAs<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    std::string ProgramFolderText(const char* name) const {
        return testing_support::ReadAll(folder_ / (std::string("machine/") + name));
    }
};

TEST_F(DigitizeAppTest, TheGridScansProbeDepthComesBackAfterARestart) {
    QApplication::setActiveWindow(Frame());
    QTest::keyClicks(DigitizeEdit(), "L802 X2 Y2 Z50 I0.5 J0.5 S1 N\"scan2.stl\"");
    QTest::keyClick(DigitizeEdit(), Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_ScanState == digitize::kScanRunning; }));
    EXPECT_FLOAT_EQ(g_ProbeDepth, 50.0f);
    ASSERT_TRUE(StopTheScan());
    ClickDigitizeMenu(cmd::kExit);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    StopApplication();
    const std::string saved = ProgramFolderText("CNC.POS");
    EXPECT_NE(saved.find("\nAUTODIG=A0 B1 W2.0000 L2.0000 V50.0000 "), std::string::npos) << saved;

    // A new process: the probing values start over, then the files give theirs.
    ResetController();
    ResetProbeState();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    StartApplication();
    ModalDriver<CAutoDigitize> automatic([](CAutoDigitize* dialog) {
        EXPECT_TRUE(ui::FindControlAs<QRadioButton>(dialog, ui::auto_ctl::kUpDownSide)->isChecked());
        ClickControl(dialog, 1);
    });
    ClickDigitizeMenu(cmd::kDigitizeAutomatic);
    ASSERT_TRUE(ProcessEventsUntil([&] { return automatic.Times() == 1 && g_ScanState == digitize::kScanRunning; }));
    EXPECT_EQ(NewestHistoryEntry().substr(0, 50), "L802 X2.0000 Y2.0000 Z50.0000 I0.5000 J0.5000 S1 N");
    ASSERT_TRUE(StopTheScan());
}

// CNC.POS as the controller wrote it before the probe depth was kept: V held the
// retract height. It still loads, the retract as before, the probe depth its default.
TEST_F(DigitizeAppTest, AnAutodigitizeLineWithoutQStillLoads) {
    StopApplication();
    std::string state = ProgramFolderText("CNC.POS");
    const std::size_t line = state.find("\nAUTODIG=");
    ASSERT_NE(line, std::string::npos);
    state.replace(line + 1, state.find('\n', line + 1) - line - 1,
                  "AUTODIG=A0 B1 W3.0000 L4.0000 V-5.0000 U0 Z0.0000 I0.5000 J0.2500");
    folder_.Write("machine/CNC.POS", state);
    ResetController();
    ResetProbeState();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    StartApplication();
    EXPECT_FLOAT_EQ(g_ProbeDepth, 1000.0f);
    EXPECT_FLOAT_EQ(g_AutoDigitizeSettings.retract, -5.0f);
    EXPECT_FLOAT_EQ(g_AutoDigitizeSettings.width, 3.0f);
    EXPECT_FLOAT_EQ(g_AutoDigitizeSettings.incrementJ, 0.25f);
    StopApplication();
    EXPECT_NE(ProgramFolderText("CNC.POS").find("\nAUTODIG=A0 B1 W3.0000 L4.0000 V1000.0000 U0 Z0.0000 I0.5000 "
                                                "J0.2500 Q-5.0000\n"),
              std::string::npos);
}

TEST_F(DigitizeAppTest, AnOutlineScanToADxfFileRunsIt) {
    ModalDriver<ImportDialog> importer([](ImportDialog* dialog) { dialog->reject(); });
    ModalDriver<CEdgeScan> outline([](CEdgeScan* dialog) {
        ClickControl(dialog, uicore::outline_ctl::kDxf);
        TypeIntoControl(dialog, uicore::outline_ctl::kName, "out.DXF");
        TypeIntoControl(dialog, uicore::outline_ctl::kIncrement, "0.5");
        ClickControl(dialog, 1);
    });
    ClickDigitizeMenu(cmd::kDigitizeOutline);
    // The job thread enters a line into the history as it starts it.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return outline.Times() == 1 && (!NewestHistoryEntry().empty() || importer.Times() > 0);
    }));
    EXPECT_EQ(importer.Times(), 0) << "the scan's output is no drawing to import";
    EXPECT_EQ(NewestHistoryEntry(), "L811 I0.500 T2 N\"OUT.DXF\"");
    // The scan's first step opens its point file.
    EXPECT_TRUE(ProcessEventsUntil([this] { return std::filesystem::exists(folder_ / "machine/temp.bin"); }));
    ASSERT_TRUE(StopTheScan());
    EXPECT_EQ(g_OutlineDigitizeFile, "out.DXF") << "the scan started with the name as submitted";
}

// The sample machine's frame settings are those a machine without the file starts with.
TEST_F(DigitizeAppTest, AFreshMachineWritesTheSamplesFrameSettings) {
    EXPECT_EQ(ProgramFolderText("FRAMESCAN.POS"), ReadExample("FRAMESCAN.POS"));
}

class SampleFrameScanAppTest : public DigitizeAppTest {
protected:
    void BeforeDigitizeStart() override { folder_.Write("machine/FRAMESCAN.POS", ReadExample("FRAMESCAN.POS")); }
};

TEST_F(SampleFrameScanAppTest, TheFrameDigitizerRunsOnTheFirstRun) {
    std::vector<QString> boxes;
    ModalDriver<QMessageBox> warnings([&boxes](QMessageBox* box) {
        boxes.push_back(box->text());
        box->accept();
    });
    ModalDriver<CFrameScan> frame([](CFrameScan* dialog) {
        TypeIntoControl(dialog, uicore::frame_ctl::kOutput, "frame.csv");
        ClickControl(dialog, 1);
    });
    ClickDigitizeMenu(cmd::kDigitizeFrame);
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame.Times() == 1 && g_FrameScanDlg == nullptr; }));
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "machine/FSCAN.TAP"));
    EXPECT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && !IsMachineBusy(); }));
}

}  // namespace
}  // namespace uitest
