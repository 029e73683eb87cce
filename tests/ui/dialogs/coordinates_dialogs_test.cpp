// The set-local, restart setup and position information dialogs in the running
// controller: typed local positions become offsets and the clearance move runs on the
// engine; the restart list from RESTART.POS, the saved-start box's rules and a restart at a
// line on the engine; the 10 s snapshot into RESTART.POS during a recorded job.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "motion/display/display_replay.h"
#include "motion/file_restart.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "ui/positions_fixture.h"
#include "tests/platform/temp_folder.h"
#include "ui/view/cnc_view.h"
#include "ui/view/cnc_view_timer.h"
#include "ui/panels/smart_button.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/restart_dialog.h"
#include "ui/dialogs/set_local_dialog.h"
#include "ui/dialogs/view_positions_dialog.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;
using testing_support::ReadAll;

// Exercises three dialogs in the running controller and checks what they do to the shared offsets,
// the engine's step counts and the restart state. A ModalDriver is armed before the action that
// opens its dialog; it works the dialog from inside and stores what it saw in locals, which the
// test checks once the dialog has closed. Jobs run on after that, so JobsDone must pass before
// positions are read. ClickCheck presses near a box's left edge, where the tick mark is, not in
// the middle of a wide widget.
void ClickCheck(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

class SetLocalTest : public PositionsTest {
protected:
    // Enters a command line as the operator would and waits for it to finish, so the axes stand
    // still at the typed position when the test goes on.
    void TypeAndRun(const char* line) {
        Edit()->setText(line);
        Key(Qt::Key_Return);
        ASSERT_TRUE(JobsDone());
    }
};

TEST_F(SetLocalTest, TypedPositionsBecomeOffsetsAndTheClearanceMoveRuns) {
    TypeAndRun("G0 X12.5 Y3");
    // Given a value beforehand, so that clearing Y through its empty field can be seen.
    g_LocalOffset[1] = 2.0f;
    std::string xShown;
    bool zHeightShown = false;
    bool xHeightShown = true;
    ModalDriver<CSetLocalDlg> driver([&](CSetLocalDlg* dialog) {
        xShown = dialog->AxisEdit(0)->text().toStdString();
        zHeightShown = dialog->HeightBox(2)->isVisible();
        xHeightShown = dialog->HeightBox(0)->isVisible();
        // The typed number is what X should read where it stands: 12.5 - 0 makes the offset 12.5.
        TypeInto(dialog->AxisEdit(0), "0", false);
        TypeInto(dialog->AxisEdit(1), "", false);
        // Ticked before the value is typed. With Z at 0, the rule used for X would turn 4 into -4;
        // as a height it is the offset 4.
        ClickCheck(dialog->HeightBox(2));
        TypeInto(dialog->AxisEdit(2), "4", false);
        ClickCheck(ui::FindControlAs<QCheckBox>(dialog, ui::kLocalClearanceBox));
        TypeInto(ui::FindControlAs<QLineEdit>(dialog, ui::kLocalClearanceEdit), "1", false);
        SavePicture(dialog, "set_local_dialog.png");
        // Control 1 is OK; the offsets and the clearance move follow from it.
        Click(dialog, 1);
    });
    ClickMenu(cmd::kLocalCoordinates);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(xShown, "12.5000");
    EXPECT_TRUE(zHeightShown);
    EXPECT_FALSE(xHeightShown) << "only a vertical axis has a Height box";
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 12.5f) << "X reads 0";
    EXPECT_FLOAT_EQ(g_LocalOffset[1], 0.0f) << "an emptied field clears the offset";
    EXPECT_FLOAT_EQ(g_LocalOffset[2], 4.0f) << "the Height value is the offset itself";
    ASSERT_TRUE(JobsDone());
    EXPECT_EQ(NewestHistoryEntry(), "G0Z1.0000");
    // The move is given in local coordinates: clearance 1 on top of the offset 4 ends at 5. One
    // step of rounding is allowed.
    EXPECT_NEAR(EngineSteps(2), StepsFor(2, 5.0), 1) << "1 above the new Z origin";

    ModalDriver<CSetLocalDlg> clear([&](CSetLocalDlg* dialog) {
        Click(dialog, ui::kLocalClearAll);
        Click(dialog, 1);
    });
    ClickMenu(cmd::kLocalCoordinates);
    ASSERT_EQ(clear.Times(), 1);
    EXPECT_EQ(g_LocalOffset[0], 0.0f);
    EXPECT_EQ(g_LocalOffset[2], 0.0f);
    ASSERT_TRUE(JobsDone());
    // The newest entry is still the one from the first dialog, which shows that this OK added no
    // command.
    EXPECT_EQ(NewestHistoryEntry(), "G0Z1.0000") << "no clearance, no move";
}

TEST_F(SetLocalTest, PositionInformationShowsEachAxisOnce) {
    // Runs before the offsets are set, so the axes stand at 2 and 1 on the machine.
    TypeAndRun("G0 X2 Y1");
    g_LocalOffset[0] = 0.5f;
    g_WorkOffset[1] = 0.25f;
    std::vector<std::string> rows;
    bool fourthHidden = false;
    ModalDriver<CViewPositionsDlg> driver([&](CViewPositionsDlg* dialog) {
        // The columns are position, work offset and local offset. The first is not reduced by the
        // others: X stays 2.0000 beside a local offset of 0.5000.
        for (int row = 0; row < 3; ++row) {
            rows.push_back(dialog->Field(row, 0)->text().toStdString() + " " + dialog->Field(row, 1)->text().toStdString() +
                           " " + dialog->Field(row, 2)->text().toStdString());
        }
        fourthHidden = dialog->Field(3, 0)->isHidden();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ClickMenu(cmd::kPositionInformation);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"2.0000 0.0000 0.5000", "1.0000 0.2500 0.0000", "0.0000 0.0000 0.0000"}));
    EXPECT_TRUE(fourthHidden) << "three axes configured";
    // The offsets are globals and this dialog only shows them, so the test puts them back itself.
    g_LocalOffset[0] = 0.0f;
    g_WorkOffset[1] = 0.0f;
}

class EightAxesTest : public PositionsTest {
protected:
    // The example settings configure three axes; the five appended here make eight.
    void BeforeStart() override {
        std::string ini = ReadExample("MORVEX.INI");
        // Six step channels: the last two axes share the first two's.
        for (int channel : {3, 4, 5, 0, 1}) {
            ini += "AXISSPEC=P" + std::to_string(channel) + " R200 A30000 F15000\nAXISVEL=R3000 F1500 C60\n";
        }
        folder_.Write("machine/MORVEX.INI", ini);
    }
};

TEST_F(EightAxesTest, PositionInformationShowsAllEightAxes) {
    ASSERT_EQ(GetAxisCount(), 8);
    int shownRows = 0;
    int localRows = 0;
    ModalDriver<CViewPositionsDlg> driver([&](CViewPositionsDlg* dialog) {
        // Asks whether a field was hidden on purpose, so the count does not depend on what is on
        // the screen.
        for (int row = 0; row < ui::kViewPosRows; ++row) shownRows += dialog->Field(row, 2)->isHidden() ? 0 : 1;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ClickMenu(cmd::kPositionInformation);
    ModalDriver<CSetLocalDlg> local([&](CSetLocalDlg* dialog) {
        for (int row = 0; row < uicore::kSetLocalRows; ++row) localRows += dialog->AxisEdit(row)->isHidden() ? 0 : 1;
        // Control 2 leaves the dialog without applying anything.
        Click(dialog, 2);
    });
    ClickMenu(cmd::kLocalCoordinates);
    EXPECT_EQ(shownRows, 8);
    EXPECT_EQ(localRows, 6) << "the set-local dialog has six rows";
}

class RestartTest : public PositionsTest {
protected:
    void BeforeStart() override {
        folder_.Write("machine/part.tap", "G0 Z-5\nG0 X2\nG0 X3 Y1\n");
        folder_.Write("machine/RESTART.POS",
                      "[Do Not Change This File]\nUNIT=MM\nUSEG92=1\nNUMFILES=2\n"
                      "NAME=OLD.TAP\nLINENUM=4\nSTATUS=0\nG92=A0 B0 C0 D0 E0 F0\n"
                      "NAME=PART.TAP\nLINENUM=3\nSTATUS=1\nG92=A0 B0 C0 D0 E0 F0\n");
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") +
                                                 "JOBCMD 10 90 85 30 5 0 \"Restart\" \"\" \"\" 0 0 \"\" 2\n"
                                                 "MENUBTN 105 90 85 30 6 0 \"Setup\" \"\" \"\" 0 0 \"\" 2\n");
    }
    // Finds a button by its caption; null when the layout has none.
    CSmartButton* Button(const char* caption) const {
        for (CSmartButton* b : Frame()->View()->ButtonSet()->Buttons()) {
            if (b->text() == caption) return b;
        }
        return nullptr;
    }
    void TearDown() override {
        // A global that the dialog's saved-start choice may leave set; cleared so the next test
        // starts without it.
        g_FileRestart.useOffsets = 0;
        PositionsTest::TearDown();
    }
    bool NothingRuns() {
        // SubmitCommand starts a job before it returns: nothing started is nothing running.
        return uicore::g_ViewJobsRunning == 0 && g_RestartLine == 0 && g_PreviewMode.load() == 0;
    }
};

TEST_F(RestartTest, TheNewestRecordIsShownAndTheSavedStartBoxFollowsThePath) {
    std::vector<std::string> lines;
    int current = -1;
    std::string path, line;
    bool boxStart = false, boxTyped = true, boxTypedEnabled = true, boxBack = false, boxBackEnabled = false;
    std::string boxText;
    bool stillOpen = false;
    ModalDriver<CRestartDlg> driver([&](CRestartDlg* dialog) {
        dialog->resize(420, 420);
        for (int row = 0; row < dialog->List()->count(); ++row) lines.push_back(dialog->List()->item(row)->text().toStdString());
        current = dialog->List()->currentRow();
        path = dialog->PathEdit()->text().toStdString();
        line = dialog->LineEdit()->text().toStdString();
        // Wants both: ticked, and open to the operator's change.
        boxStart = dialog->UseSavedBox()->isChecked() && dialog->UseSavedBox()->isEnabled();
        SavePicture(dialog, "restart_dialog.png");
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(dialog->PathEdit(), Qt::LeftButton);
        // The cursor goes to the end first, so the X makes PART.TAPX, a name no record has.
        QTest::keyClick(dialog->PathEdit(), Qt::Key_End);
        QTest::keyClicks(dialog->PathEdit(), "X");
        boxTyped = dialog->UseSavedBox()->isChecked();
        boxTypedEnabled = dialog->UseSavedBox()->isEnabled();
        // Picking a record fills in both path and line and gives the box back its tick.
        ClickRow(dialog->List(), 0);
        boxBack = dialog->UseSavedBox()->isChecked();
        boxBackEnabled = dialog->UseSavedBox()->isEnabled();
        path += "|" + dialog->PathEdit()->text().toStdString() + "|" + dialog->LineEdit()->text().toStdString();
        TypeInto(dialog->LineEdit(), "abc", false);
        // A second driver, armed before OK is clicked, because the message box opens inside that
        // click and blocks it until answered.
        ModalDriver<QMessageBox> box([&](QMessageBox* b) {
            boxText = b->text().toStdString();
            ClickBoxButton(b, QMessageBox::Ok);
        });
        Click(dialog, 1);
        stillOpen = dialog->isVisible();
        // The refused OK left the dialog open, so it has to be closed for the outer call to
        // return.
        Click(dialog, 2);
    });
    QApplication::setActiveWindow(Frame());
    Key(Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Finished: OLD.TAP", "Unfinished: PART.TAP"}));
    EXPECT_EQ(current, 1) << "the newest preselected";
    EXPECT_EQ(path, "PART.TAP|OLD.TAP|4");
    EXPECT_EQ(line, "3");
    EXPECT_TRUE(boxStart) << "USEG92=1 as the caller set it";
    EXPECT_FALSE(boxTyped);
    EXPECT_FALSE(boxTypedEnabled);
    EXPECT_TRUE(boxBack) << "a record brings the earlier state back";
    EXPECT_TRUE(boxBackEnabled);
    EXPECT_FALSE(boxText.empty());
    EXPECT_TRUE(stillOpen) << "a line that is no whole number keeps the dialog open";
    EXPECT_TRUE(NothingRuns());
}

TEST_F(RestartTest, BrowsingSetsLineOneAndTheScreenButtonsOpenTheDialog) {
    std::string path, line;
    bool boxEnabled = true;
    ModalDriver<CRestartDlg> driver([&](CRestartDlg* dialog) {
        // The file dialog opens inside the click on Browse, so its driver must already be waiting.
        ModalDriver<QFileDialog> files([](QFileDialog* d) { TypeFileName(d, "part.tap"); });
        Click(dialog, ui::kRestartBrowse);
        path = dialog->PathEdit()->text().toStdString();
        line = dialog->LineEdit()->text().toStdString();
        boxEnabled = dialog->UseSavedBox()->isEnabled();
        Click(dialog, 2);
    });
    // JOBCMD 5 posts its command, MENUBTN 6 sends it: both reach the dialog.
    int opened = 0;
    for (const char* caption : {"Restart", "Setup"}) {
        CSmartButton* button = Button(caption);
        ASSERT_NE(button, nullptr) << caption;
        QTest::mouseClick(button, Qt::LeftButton);
        ++opened;
        // A posted command opens the dialog only after the click has returned, so events are
        // processed until the driver's running count reaches this round's number.
        ASSERT_TRUE(ProcessEventsUntil([&] { return driver.Times() == opened; })) << caption;
        // The first button's dialog did the browsing; the second only has to open and close. The
        // path, line and box state checked below are therefore those of the first.
        driver.Rearm([](CRestartDlg* dialog) { Click(dialog, 2); });
    }
    EXPECT_NE(path.find("part.tap"), std::string::npos) << path;
    EXPECT_EQ(line, "1");
    EXPECT_FALSE(boxEnabled) << "a browsed file is no record's";
    EXPECT_TRUE(NothingRuns());
}

TEST_F(RestartTest, OkRestartsTheJobAtItsLineOnTheEngine) {
    ModalDriver<CRestartDlg> driver([&](CRestartDlg* dialog) {
        // The vertical axis stays where it is and nobody is waited for.
        for (int id : {ui::kRestartVertical, ui::kRestartWait}) {
            auto* box = ui::FindControlAs<QCheckBox>(dialog, id);
            // A click toggles, so a box that is already clear must be left alone.
            if (box->isChecked()) ClickCheck(box);
        }
        Click(dialog, 1);
    });
    ClickMenu(cmd::kRestart);
    ASSERT_EQ(driver.Times(), 1);
    ASSERT_TRUE(JobsDone());
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 3.0), 1);
    EXPECT_NEAR(EngineSteps(1), StepsFor(1, 1.0), 1);
    EXPECT_EQ(EngineSteps(2), 0) << "line 1 was only viewed: Z never went to -5";
    // Back to 0 once the job is through, which is also what NothingRuns takes as no restart
    // pending.
    EXPECT_EQ(g_RestartLine, 0);
    EXPECT_EQ(g_RestartOptions.moveVertical, 0) << "the choice is kept";
}

TEST_F(RestartTest, NoLineNoPathOrAPlotFileRunsNothing) {
    struct Case {
        const char* path;
        const char* line;
    };
    for (const Case& c : {Case{"PART.TAP", "0"}, Case{"", "3"}, Case{"PART.PLT", "3"}}) {
        ModalDriver<CRestartDlg> driver([&](CRestartDlg* dialog) {
            dialog->PathEdit()->setText(c.path);
            TypeInto(dialog->LineEdit(), c.line, false);
            Click(dialog, 1);
        });
        ClickMenu(cmd::kRestart);
        // Shows that the dialog did open, without which the next check would pass for the wrong
        // reason.
        ASSERT_EQ(driver.Times(), 1) << c.path;
        EXPECT_TRUE(NothingRuns()) << c.path << " " << c.line;
    }
}

TEST_F(RestartTest, TheTimersSnapshotRecordsTheShownLineOfARunningJob) {
    folder_.Write("machine/slow.tap", "G0 X0.1\nG1 X20 F60\n");
    Edit()->setText("SLOW.TAP");
    Key(Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_ShownLine.load() == 2; }));
    // Ten seconds after the last snapshot, by the timer's own clock.
    Frame()->View()->Timer().Tick(TickCountMs() + 10'001);
    const std::string file = ReadAll(folder_ / "machine/RESTART.POS");
    EXPECT_NE(file.find("SLOW.TAP\nLINENUM=2\n"), std::string::npos) << file;
    // Escape ends the slow move early; the job has to be finished before the fixture is torn down.
    Key(Qt::Key_Escape);
    ASSERT_TRUE(JobsDone());
}

}  // namespace
}  // namespace uitest
