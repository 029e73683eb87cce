// The history, file list and home file dialogs in the running controller, opened by their
// keys and menu items and driven by real clicks and keys; what they choose runs through
// the real run command on the engine, and the files they keep are checked on disk.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/texts/app_object.h"
#include "ui/job_files_fixture.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/file_list_dialog.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/home_file_dialog.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;
using Lines = std::vector<std::string>;
using testing_support::ReadAll;

// Each test prepares the history or LIST.POS, arms a driver with the steps to take inside a
// dialog, and only then sends the key or menu command that opens it. That order matters, because a
// modal dialog holds up the test until it is closed, so the driver's steps have to close it. They
// copy what they see into locals, here as the displayed lines, and the checks follow once the
// dialog is gone. Jobs started by a choice run on after that and are waited for before engine
// steps are compared.
Lines ListLines(const QListWidget* list) {
    Lines lines;
    for (int row = 0; row < list->count(); ++row) lines.push_back(list->item(row)->text().toStdString());
    return lines;
}

// A missing control ends only this helper, so a driver step that meant to close the dialog with it
// goes on without having done so.
void Click(QWidget* dialog, int id) {
    QWidget* control = ui::FindControl(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    QTest::mouseClick(control, Qt::LeftButton);
}

// On the box itself: a check box takes clicks on its box and its text only.
void ClickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// The row must exist, as its item is used unchecked; the click goes to the viewport, in whose
// coordinates the rectangle is given.
void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Adds a way to put entries straight into the application's history, without running them.
class HistoryDialogTest : public JobFilesTest {
protected:
    // The ring, oldest first as the runner adds them.
    void FillHistory(const std::vector<std::pair<const char*, int>>& entries) {
        // Filling starts at slot 0 on every call and leaves newest on the last entry written, so
        // there may be no more entries than the ring has slots. An empty list of entries leaves
        // the history as it was.
        CommandHistory& history = GetApp().m_History;
        int slot = 0;
        for (const auto& [text, isFile] : entries) {
            history.text[slot] = text;
            history.isFile[slot] = isFile;
            history.newest = slot++;
        }
    }
};

TEST_F(HistoryDialogTest, TabListsTheRingNewestFirstAndTheFiltersSurviveARestart) {
    FillHistory({{"G0 X1", 0}, {"C:\\A.TAP", 1}, {"G0 X1", 0}, {"G0 X1", 0}});
    Lines both, commandsOnly, afterBothOff;
    bool filesTickedAgain = false;
    ModalDriver<CHistoryDlg> driver([&](CHistoryDlg* dialog) {
        dialog->resize(360, 360);
        SavePicture(dialog, "history_dialog.png");
        both = ListLines(dialog->List());
        ClickBox(dialog->FilesBox());
        commandsOnly = ListLines(dialog->List());
        ClickBox(dialog->CommandsBox());
        filesTickedAgain = dialog->FilesBox()->isChecked() && !dialog->CommandsBox()->isChecked();
        afterBothOff = ListLines(dialog->List());
        Click(dialog, 2);
    });
    Key(Qt::Key_Tab);
    ASSERT_EQ(driver.Times(), 1);
    // Newest first, the ring reads G0 X1, G0 X1, C:\A.TAP, G0 X1. Neighbouring equal lines are
    // shown once, which leaves three; the last G0 X1 stays because the file stands between them.
    EXPECT_EQ(both, (Lines{"G0 X1", "C:\\A.TAP", "G0 X1"}));
    // Repeats are dropped after filtering: with the file hidden, the three G0 X1 become neighbours
    // and shrink to one line.
    EXPECT_EQ(commandsOnly, (Lines{"G0 X1"}));
    EXPECT_TRUE(filesTickedAgain) << "unticking the last box ticks the other";
    EXPECT_EQ(afterBothOff, (Lines{"C:\\A.TAP"}));
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0) << "Cancel runs nothing";

    Restart();
    FillHistory({{"G0 X1", 0}, {"C:\\A.TAP", 1}});
    // Both start with the opposite of what is expected, so the checks fail if the driver never
    // fills them in.
    bool filesBox = false;
    bool commandsBox = true;
    Lines shown;
    ModalDriver<CHistoryDlg> again([&](CHistoryDlg* dialog) {
        filesBox = dialog->FilesBox()->isChecked();
        commandsBox = dialog->CommandsBox()->isChecked();
        shown = ListLines(dialog->List());
        Click(dialog, 2);
    });
    ClickMenu(cmd::kHistory);
    ASSERT_EQ(again.Times(), 1);
    EXPECT_TRUE(filesBox);
    EXPECT_FALSE(commandsBox);
    EXPECT_EQ(shown, (Lines{"C:\\A.TAP"}));
}

TEST_F(HistoryDialogTest, ADoubleClickRunsTheLineOnTheEngine) {
    FillHistory({{"G0 X3", 0}, {"G0 X1", 0}});
    ModalDriver<CHistoryDlg> driver([](CHistoryDlg* dialog) {
        QListWidget* list = dialog->List();
        // Row 0 is the newest entry, G0 X1, so row 1 is the older G0 X3, which would not run by
        // default.
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    Key(Qt::Key_Tab);
    ASSERT_EQ(driver.Times(), 1);
    ASSERT_TRUE(JobsDone());
    // Three units on axis 0 show that the older line ran; one step of tolerance allows for
    // rounding.
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 3.0), 1);
    EXPECT_EQ(GetApp().m_History.text[GetApp().m_History.newest], "G0 X3") << "run again, so newest again";
}

class FileListDialogTest : public JobFilesTest {
protected:
    std::string ListPos() const { return ReadAll(folder_ / "machine/LIST.POS"); }
};

TEST_F(FileListDialogTest, RunMarksSavesAndRunsTheEntryAndTheListOpensAgainAfterTheJob) {
    folder_.Write("machine/part2.tap", "G0 X2\n");
    // The two lines end differently, one with CR LF and one with LF alone, and both are read.
    // Saving writes CR LF throughout and the names in upper case.
    folder_.Write("machine/LIST.POS", "C:\\jobs\\part1.tap|1\r\npart2.tap|0\n");
    Lines first, second;
    // Not -1, since that is what currentRow returns when there is no current row.
    int selected = -2;
    int secondSelected = -2;
    ModalDriver<CFileListDlg> driver([&](CFileListDlg* dialog) {
        SavePicture(dialog, "file_list_dialog.png");
        first = ListLines(dialog->List());
        selected = dialog->List()->currentRow();
        Click(dialog, 1);
    });
    ClickMenu(cmd::kList);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(first, (Lines{"*C:\\JOBS\\PART1.TAP", "PART2.TAP"}));
    EXPECT_EQ(selected, 1) << "the first entry not run yet";
    // Checked before the job is waited for: the mark of the chosen entry is on disk as soon as Run
    // has closed the dialog.
    EXPECT_EQ(ListPos(), "C:\\JOBS\\PART1.TAP|1\r\nPART2.TAP|1\r\n");

    // The dialog comes back by itself when the job ends, so its next steps are set before any more
    // events are processed.
    driver.Rearm([&](CFileListDlg* dialog) {
        second = ListLines(dialog->List());
        secondSelected = dialog->List()->selectedItems().size();
        Click(dialog, 1);  // Run without a selection does nothing
        // If Run did close the dialog, there would be nothing left to cancel; otherwise it must be
        // closed here or the test would hang in it.
        if (dialog->isVisible()) Click(dialog, 2);
    });
    // Times counts on across Rearm, so 2 means the second opening. The machine must be idle as
    // well before its steps are compared.
    ASSERT_TRUE(ProcessEventsUntil([&] { return driver.Times() == 2 && !IsMachineBusy(); }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 2.0), 1) << "the chosen entry ran";
    EXPECT_EQ(second, (Lines{"*C:\\JOBS\\PART1.TAP", "*PART2.TAP"}));
    EXPECT_EQ(secondSelected, 0) << "every entry run: nothing selected";
    EXPECT_EQ(ListPos(), "C:\\JOBS\\PART1.TAP|1\r\nPART2.TAP|1\r\n");
}

TEST_F(FileListDialogTest, CancelAfterRemoveLeavesTheFileAsItWas) {
    // The plain LF endings help here: a save would turn them into CR LF, so even rewriting the
    // same entries would show.
    const std::string before = "A.TAP|0\nB.TAP|1\n";
    folder_.Write("machine/LIST.POS", before);
    Lines afterRemove;
    ModalDriver<CFileListDlg> driver([&](CFileListDlg* dialog) {
        ClickRow(dialog->List(), 0);
        Click(dialog, ui::kFileListRemove);
        afterRemove = ListLines(dialog->List());
        Click(dialog, 2);
    });
    ClickMenu(cmd::kList);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(afterRemove, (Lines{"*B.TAP"}));
    EXPECT_EQ(ListPos(), before);
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0);
}

TEST_F(FileListDialogTest, SaveAsBatchWritesBatchLstAndAHundredAndFirstFileIsNotAdded) {
    std::string text;
    // A hundred entries fill the list, so the file chosen with Add below is turned away and the
    // count stays at 100.
    for (int i = 0; i < 100; ++i) text += "JOB" + std::to_string(i) + ".TAP|0\n";
    folder_.Write("machine/LIST.POS", text);
    ModalDriver<QFileDialog> save([](QFileDialog* dialog) { TypeFileName(dialog, "batch"); });
    int count = 0;
    ModalDriver<CFileListDlg> driver([&](CFileListDlg* dialog) {
        Click(dialog, ui::kFileListSave);
        // The same driver serves the second file dialog and needs its new file name before Add
        // opens it.
        save.Rearm([](QFileDialog* d) { TypeFileName(d, "part1.tap"); });
        Click(dialog, ui::kFileListAdd);
        count = dialog->List()->count();
        Click(dialog, 2);
    });
    ClickMenu(cmd::kList);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(save.Times(), 2);
    const std::string batch = ReadAll(folder_ / "machine/BATCH.LST");
    // The batch holds bare names, one to a line, without the run marks of LIST.POS. The first two
    // lines are nine characters each with their line feed, hence 18.
    EXPECT_EQ(batch.substr(0, 18), "JOB0.TAP\nJOB1.TAP\n");
    EXPECT_EQ(std::count(batch.begin(), batch.end(), '\n'), 100);
    EXPECT_EQ(count, 100);
}

TEST_F(FileListDialogTest, AddAppendsTheChosenFileUpperCasedAndLoadReplacesTheList) {
    folder_.Write("machine/LIST.POS", "A.TAP|1\n");
    folder_.Write("machine/more.lst", "c.tap\nd.tap\n");
    ModalDriver<QFileDialog> files([](QFileDialog* dialog) { TypeFileName(dialog, "part1.tap"); });
    Lines added, loaded;
    ModalDriver<CFileListDlg> driver([&](CFileListDlg* dialog) {
        Click(dialog, ui::kFileListAdd);
        added = ListLines(dialog->List());
        files.Rearm([](QFileDialog* d) { TypeFileName(d, "more.lst"); });
        Click(dialog, ui::kFileListLoad);
        loaded = ListLines(dialog->List());
        Click(dialog, 2);
    });
    ClickMenu(cmd::kList);
    ASSERT_EQ(driver.Times(), 1);
    ASSERT_EQ(added.size(), 2u);
    // Add stores the full path, upper-cased, so the expected text is built from the canonical path
    // of the file that was picked.
    EXPECT_EQ(added[1], QString::fromStdString(Canonical(folder_ / "machine/part1.tap")).toUpper().toStdString());
    // A.TAP and the file just added are both gone, and the names from the .lst file come in
    // unmarked.
    EXPECT_EQ(loaded, (Lines{"C.TAP", "D.TAP"}));
}

TEST_F(JobFilesTest, CreateHomeFileWritesTheOffsetsOfWhereTheMachineStandsAndRunsThem) {
    Key(Qt::Key_Escape);
    QTest::keyClicks(Edit(), "G0 X1 Y2 Z3");
    Key(Qt::Key_Return);
    ASSERT_TRUE(JobsDone());
    // The Z offset makes the expected value differ from the machine position: Z stands at 3, and 3
    // - 0.5 gives the 2.500000 in the file, while X and Y stay 1 and 2.
    g_WorkOffset[2] = 0.5f;
    QString offered;
    ModalDriver<CHomeDlg> driver([&](CHomeDlg* dialog) {
        offered = dialog->NameEdit()->text();
        QTest::keyClick(dialog->NameEdit(), Qt::Key_Return);
    });
    Key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(offered, "home.h");
    const std::string home = folder_ / "machine/homes/home.h";
    EXPECT_EQ(ReadAll(home),
              "L92\nG22\nG92.1 X1.000000 Y2.000000 Z2.500000 \nG53 Z0 \nL90 G0 X0 Y0 \nG23\n");
    ASSERT_TRUE(JobsDone());
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 1.0f);
    EXPECT_FLOAT_EQ(g_LocalOffset[1], 2.0f);
    EXPECT_FLOAT_EQ(g_LocalOffset[2], 2.5f);
    // With the new offsets X0 Y0 is the very spot where the machine stands, so axes 0 and 1 remain
    // at 1 and 2 while the G53 line takes the vertical axis to 0.
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.0), 1);
    EXPECT_NEAR(EngineSteps(1), StepsFor(1, 2.0), 1);
    EXPECT_NEAR(EngineSteps(2), 0, 1) << "the vertical axis at machine 0";

    // An existing file asks first; No leaves it and runs nothing.
    folder_.Write("machine/homes/home.h", "kept\n");
    QString question;
    // Both drivers must be armed before the key: Return in the name field brings up the question
    // while the home dialog's steps are still running.
    driver.Rearm([](CHomeDlg* dialog) { QTest::keyClick(dialog->NameEdit(), Qt::Key_Return); });
    ModalDriver<QMessageBox> no([&](QMessageBox* box) {
        question = box->text();
        ClickBoxButton(box, QMessageBox::No);
    });
    Key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(no.Times(), 1);
    EXPECT_EQ(question, "Overwrite existing file?");
    EXPECT_EQ(ReadAll(home), "kept\n");
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0);

    // A file that cannot be made is reported and nothing runs.
    driver.Rearm([](CHomeDlg* dialog) {
        // The field opens with "home.h" in it, which would otherwise be joined to the typed name.
        dialog->NameEdit()->clear();
        QTest::keyClicks(dialog->NameEdit(), "no such folder/park.h");
        QTest::keyClick(dialog->NameEdit(), Qt::Key_Return);
    });
    QString failure, caption;
    // The message box driver is used again with an OK button in place of No, and its count
    // therefore reaches 2 below.
    no.Rearm([&](QMessageBox* box) {
        failure = box->text();
        caption = box->windowTitle();
        ClickBoxButton(box, QMessageBox::Ok);
    });
    Key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(no.Times(), 2);
    EXPECT_EQ(failure, "File Creation Failed.");
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0);
}

}  // namespace
}  // namespace uitest
