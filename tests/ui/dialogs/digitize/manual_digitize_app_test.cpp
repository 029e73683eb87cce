// Manual digitizing in the running controller (demo mode, offscreen): the Manual menu
// item shows the digitizing bar, its Start button starts, typed lines move the machine,
// Ctrl+J, F, A, D and U record and undo, Ctrl+W saves through the save box and the
// included-axes dialog.
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <vector>
#include <fstream>
#include <iterator>

#include "data/settings/settings.h"
#include "data/settings/settings_laser.h"
#include "data/state/axis_positions.h"
#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "digitize/manual_digitize.h"
#include "digitize/point_file.h"
#include "ui/frame_fixture.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"
#include "ui/modal_driver.h"
#include "ui/view/cnc_view.h"
#include "ui/view/command_line.h"
#include "ui/view/command_window.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/run_control_commands.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/digitize/frame_scan_dialog.h"
#include "ui/dialogs/digitize/manual_digitize_axis_dialog.h"
#include "ui/frame/toolbars.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

class ManualDigitizeAppTest : public FrameTest {
protected:
    CCmdEdit* Edit() const { return Frame()->View()->CommandWindow().Edit(); }
    bool WaitIdle() {
        const bool idle = ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && !IsMachineBusy(); });
        if (!idle) ADD_FAILURE() << "jobs " << uicore::g_ViewJobsRunning << " busy " << IsMachineBusy();
        return idle;
    }
    // Types a line into the command line and waits for its job to end.
    bool Move(const char* line) {
        QTest::keyClicks(Edit(), line);
        QTest::keyClick(Edit(), Qt::Key_Return);
        return WaitIdle();
    }
    // A digitizing key on the command line, and the job it may start ended.
    bool Key(Qt::Key key) {
        // The idle pass enables the accelerators of the state the last command left.
        Frame()->UpdateCommandUi();
        QApplication::setActiveWindow(Frame());
        QTest::keyClick(Edit(), key, Qt::ControlModifier);
        return WaitIdle();
    }
    void ClickToolbarButton(QToolBar* bar, int id) {
        for (QAction* action : bar->actions()) {
            if (ui::ActionCommand(action) != id) continue;
            QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            // The frame's idle pass enables the bar's buttons.
            ASSERT_TRUE(ProcessEventsUntil([action] { return action->isEnabled(); })) << id;
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        FAIL() << "no button " << id;
    }
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ManualDigitizeAppTest, RecordsUndoesAndSavesTheShapeAsGcode) {
    ASSERT_TRUE(Move("g0 x1 y1"));
    EXPECT_FALSE(Frame()->RunCommand(cmd::kDigitizeRapid)) << "disabled until digitizing starts";
    QAction* manual = CommandMenuAction(cmd::kDigitizeManual);
    ASSERT_NE(manual, nullptr);
    ClickMenuItem(Frame()->menuBar(), manual);
    QToolBar* bar = Frame()->Toolbars().Digitize(Frame()->ToolbarState().size);
    ASSERT_TRUE(bar->isVisible());
    ClickToolbarButton(bar, cmd::kDigitizeStart);
    ASSERT_TRUE(g_ManualDigitize.Active());
    Edit()->setFocus();

    ASSERT_TRUE(Move("g0 x1 y3"));
    ASSERT_TRUE(Key(Qt::Key_F));
    // An arc (1,3) -> (2,4) -> (3,3): clockwise about (2,3).
    ASSERT_TRUE(Move("g0 x2 y4"));
    ASSERT_TRUE(Key(Qt::Key_A));
    ASSERT_TRUE(Move("g0 x3 y3"));
    ASSERT_TRUE(Key(Qt::Key_A));
    ASSERT_TRUE(Move("g0 x5 y5"));
    ASSERT_TRUE(Key(Qt::Key_J));
    // Moved away without recording: undo brings the machine back and removes nothing.
    ASSERT_TRUE(Move("g0 x7 y7"));
    ASSERT_TRUE(Key(Qt::Key_U));
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 5.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 5.0f);
    EXPECT_EQ(g_ManualDigitize.RecordCount(), 4);
    // Undo removes the rapid and goes back to the arc's end; the shape starts at the
    // start point again.
    ASSERT_TRUE(Key(Qt::Key_U));
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 3.0f);
    EXPECT_EQ(g_ManualDigitize.RecordCount(), 3);
    ASSERT_TRUE(Key(Qt::Key_D));
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f) << "closing the shape goes back to its start";

    // temp.bin as it stands: start, feed, arc, and the closing line in the undone rapid's
    // place.
    {
        // Read past the digitizer's lock; the folder's name is upper-cased as specified.
        const std::string path = platform::ResolvePath(PointFilePath());
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        const std::vector<DigitizeRecord> records = ReadPointRecords(file);
        std::fclose(file);
        ASSERT_EQ(records.size(), 4u);
        const int codes[] = {app::kDigitizeRapid, app::kDigitizeLine, app::kDigitizeClockwise, app::kDigitizeLine};
        const float xs[] = {1, 1, 3, 1};
        const float ys[] = {1, 3, 3, 1};
        for (size_t n = 0; n < records.size(); ++n) {
            EXPECT_EQ(records[n].Code, codes[n]) << n;
            EXPECT_FLOAT_EQ(records[n].Axis[0], xs[n]) << n;
            EXPECT_FLOAT_EQ(records[n].Axis[1], ys[n]) << n;
            EXPECT_FLOAT_EQ(records[n].Axis[2], 0.0f) << n;
            EXPECT_EQ(records[n].Closed, 0) << n;
        }
        EXPECT_FLOAT_EQ(records[2].I, 1.0f);
        EXPECT_FLOAT_EQ(records[2].J, 0.0f);
        EXPECT_EQ(std::filesystem::file_size(path), 4 * sizeof(DigitizeRecord))
            << "the closing line took the place of the end record the undo wrote";
    }

    ModalDriver<QFileDialog> save([](QFileDialog* box) { TypeFileName(box, "shape.old.txt"); });
    ModalDriver<CManDigAxisDlg> axes([](CManDigAxisDlg* dialog) {
        QWidget* z = ui::FindControl(dialog, ui::kManDigAxisFirst + 2);
        QTest::mouseClick(z, Qt::LeftButton, {}, QPoint(4, z->height() / 2));
        QTest::mouseClick(ui::FindControl(dialog, 1), Qt::LeftButton);
    });
    ASSERT_TRUE(Key(Qt::Key_W));
    ASSERT_EQ(save.Times(), 1);
    ASSERT_EQ(axes.Times(), 1);
    EXPECT_FALSE(g_ManualDigitize.Active());
    const std::filesystem::path folder = folder_ / "machine";
    ASSERT_TRUE(std::filesystem::exists(folder / "shape.tap"));
    EXPECT_EQ(ReadText(folder / "shape.tap"),
              "G90\nG0 X1.0000 Y1.0000\nG1 X1.0000 Y3.0000\nG2 X3.0000 Y3.0000 I1.0000 J0.0000\n"
              "G1 X1.0000 Y1.0000\n");
    EXPECT_FALSE(Frame()->RunCommand(cmd::kDigitizeRapid)) << "disabled again";
}

// A machine that names no job file types (no FILETYPE= line): the save box still offers
// the G-code entry, as .tap files, beside DXF, and the entry the operator picks decides the
// output's type.
TEST_F(ManualDigitizeAppTest, SaveAsWritesTheTypeOfTheEntryChosen) {
    g_JobFileTypes[0] = '\0';
    ASSERT_TRUE(Move("g0 x1 y1"));
    QAction* manual = CommandMenuAction(cmd::kDigitizeManual);
    ASSERT_NE(manual, nullptr);
    ClickMenuItem(Frame()->menuBar(), manual);
    ClickToolbarButton(Frame()->Toolbars().Digitize(Frame()->ToolbarState().size), cmd::kDigitizeStart);
    ASSERT_TRUE(g_ManualDigitize.Active());
    Edit()->setFocus();
    ASSERT_TRUE(Move("g0 x3 y1"));
    ASSERT_TRUE(Key(Qt::Key_F));
    ASSERT_TRUE(Move("g0 x3 y2"));
    ASSERT_TRUE(Key(Qt::Key_F));

    QStringList offered;
    QString selectedAtFirst;
    QString chosen;
    ModalDriver<QFileDialog> save([&](QFileDialog* box) {
        offered = box->nameFilters();
        selectedAtFirst = box->selectedNameFilter();
        auto* types = box->findChild<QComboBox*>("fileTypeCombo");
        if (types == nullptr) {
            box->reject();
            return;
        }
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        chosen = box->selectedNameFilter();
        TypeFileName(box, "outline");
    });
    ModalDriver<CManDigAxisDlg> axes([](CManDigAxisDlg* dialog) { dialog->reject(); });
    ASSERT_TRUE(Key(Qt::Key_W));
    ASSERT_EQ(save.Times(), 1);
    EXPECT_EQ(offered, (QStringList{"Cnc Files (*.tap)", "DXF Files (*.dxf)"}));
    EXPECT_EQ(selectedAtFirst, "Cnc Files (*.tap)") << "the G-code entry, as last time";
    EXPECT_EQ(chosen, "DXF Files (*.dxf)");
    EXPECT_EQ(axes.Times(), 0) << "no axes to choose for a drawing";
    EXPECT_FALSE(g_ManualDigitize.Active());
    const std::filesystem::path folder = folder_ / "machine";
    ASSERT_TRUE(std::filesystem::exists(folder / "outline.dxf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "outline.tap"));
    const std::string dxf = ReadText(folder / "outline.dxf");
    EXPECT_NE(dxf.find("ENTITIES"), std::string::npos) << dxf;
    EXPECT_EQ(g_ManualDigitizeType, digitize::kManualOutputDxf) << "kept for the next save";
}

// The frame digitizer from the menu: Calibrate submits L82 through the document and reads
// "Abort" while that job runs; Abort stops it, and once the view has handled the job's
// end the button reads "Calibrate" again.
TEST_F(ManualDigitizeAppTest, CalibrateReadsAbortUntilItsJobEnds) {
    g_ScanType = 2;
    QAction* frame = CommandMenuAction(cmd::kDigitizeFrame);
    ASSERT_NE(frame, nullptr);
    Frame()->UpdateCommandUi();
    ASSERT_TRUE(frame->isEnabled());
    bool sawAbort = false;
    bool reset = false;
    ModalDriver<CFrameScan> driver([&](CFrameScan* dialog) {
        auto* calibrate = qobject_cast<QPushButton*>(ui::FindControl(dialog, uicore::frame_ctl::kCalibrate));
        QTest::mouseClick(calibrate, Qt::LeftButton);
        sawAbort = calibrate->text() == "Abort" && dialog->Calibrating();
        // The probe finds nothing in demo mode: Abort stops the descent, once the job thread
        // has it moving (a slow start under the sanitizers could otherwise see the stop
        // before its job).
        EXPECT_TRUE(ProcessEventsUntil([] {
            return uicore::g_ViewJobsRunning != 0 && g_JobThreadAlive.load() != 0 &&
                   Load(g_SharedMemory, shm::QueueRunFlag) > 0;
        }));
        QTest::mouseClick(calibrate, Qt::LeftButton);
        reset = ProcessEventsUntil([&] { return !dialog->Calibrating(); });
        EXPECT_EQ(calibrate->text(), "Calibrate");
        dialog->reject();
    });
    ClickMenuItem(Frame()->menuBar(), frame);
    ASSERT_TRUE(ProcessEventsUntil([&] { return driver.Times() == 1 && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(sawAbort);
    EXPECT_TRUE(reset) << "the job's end reset the button";
    EXPECT_TRUE(WaitIdle());
    EXPECT_EQ(g_FrameScanDlg, nullptr);
    g_ScanType = 0;
}

}  // namespace
}  // namespace uitest
