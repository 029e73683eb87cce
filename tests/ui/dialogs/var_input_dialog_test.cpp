// G5.1 in the running controller (demo mode): the job thread asks, the number dialog
// opens on the screen's thread without holding it, and keys typed into it answer.
#include <QLabel>
#include <QPixmap>

#include <filesystem>
#include <string>

#include "data/state/registers.h"
#include "interp/state.h"
#include "motion/display/display_state.h"
#include "motion/run_control.h"
#include "ui/run_stop_fixture.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/var_input_dialog.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// Takes a G5.1 question from the command line to its stored answer. Each test starts a job,
// processes events until the dialog is modal, answers or stops it, and processes events again
// until the job has ended. The job thread and the test share the prompt values, the registers and
// the stop fields, so results are read only after that end. The dialog is found among Qt's
// top-level windows.
CVarInputDlg* OpenInput() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<CVarInputDlg*>(top);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

class VarInputTest : public RunStopTest {
protected:
    // The open dialog once it is the screen's modal window, which takes the keys and
    // clicks; null when none opens.
    CVarInputDlg* WaitForInput() {
        CVarInputDlg* dialog = nullptr;
        ProcessEventsUntil([&] {
            // Looked up afresh on each pass, because the dialog can open only while this thread
            // processes events.
            dialog = OpenInput();
            return dialog != nullptr && QApplication::activeModalWidget() == dialog;
        });
        return dialog;
    }
    // What a job that did not end was doing, for the failure's message.
    std::string Stuck() const {
        // Streamed into an assertion, this runs only when the assertion has failed, so it shows
        // the state after the wait gave up.
        return std::string("dialog open: ") + (OpenInput() != nullptr ? "yes" : "no") +
               ", job thread: " + (JobRunning() ? "yes" : "no") +
               ", view jobs: " + std::to_string(uicore::g_ViewJobsRunning) +
               ", run flag: " + std::to_string(Block(shm::QueueRunFlag)) +
               ", stop request: " + std::to_string(Block(shm::StopRequest)) +
               ", stop code: " + std::to_string(Block(shm::StopCodeActive)) +
               ", display published: " + std::to_string(Block(shm::DisplayPosition)) +
               ", read: " + std::to_string(g_DisplayReadPos.load()) + ", written: " + std::to_string(g_DisplayWritePos.load());
    }
    static QLineEdit* Field(CVarInputDlg* dialog) { return ui::FindControlAs<QLineEdit>(dialog, 10232); }
    // Select-all and Delete clear the last attempt first: after a refused "1.2.3" the field gets
    // "abc", not "1.2.3abc". With an empty text, Return alone submits the cleared field.
    static void Answer(CVarInputDlg* dialog, const QString& text) {
        QLineEdit* field = Field(dialog);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(VarInputTest, TypedNumbersAnswerAndOtherTextKeepsTheDialogOpen) {
    Watchdog watchdog(60s);
    // Both targets start at 0, so the 2.5 expected below can come only from the answer.
    g_PromptValues[2] = 0.0f;
    g_Registers[7] = 0.0f;
    TypeAndRun("G5.1 R2 H7 M\"Depth?\"");
    CVarInputDlg* dialog = WaitForInput();
    ASSERT_NE(dialog, nullptr) << "the job's question opens the dialog";
    // The command line upper-cases what is typed.
    EXPECT_EQ(ui::FindControlAs<QLabel>(dialog, 10233)->text(), "DEPTH?");
    EXPECT_EQ(dialog->windowTitle(), "Input Variable");
    // A parser that stops at the first bad character would take 1.2 from "1.2.3" and 1 from "1-2";
    // these texts show that the whole field must be a number.
    for (const char* wrong : {"1.2.3", "abc", "1-2"}) {
        Answer(dialog, wrong);
        // Gives a wrongly accepted answer time to close the dialog before the checks.
        ProcessEventsFor(20);
        EXPECT_TRUE(dialog->isVisible()) << wrong << " is no number: the dialog stays open";
        EXPECT_TRUE(JobRunning()) << "the job still waits";
    }
    const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString((folder / "var_input_dialog.png").string())));
    Answer(dialog, "2.5");
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(g_PromptValues[2], 2.5f);
    EXPECT_EQ(g_Registers[7], 2.5f);

    // Register 7 still holds 2.5 here, so the 0 expected below proves that the empty answer was
    // written, not skipped.
    TypeAndRun("G5.1 H7 M\"Again\"");
    dialog = WaitForInput();
    ASSERT_NE(dialog, nullptr);
    Answer(dialog, "");
    ASSERT_TRUE(UntilJobsEnded());
    EXPECT_EQ(g_Registers[7], 0.0f) << "an empty field answers 0";
}

TEST_F(VarInputTest, CancelWithTheAbortOptionStopsTheJob) {
    Watchdog watchdog(60s);
    folder_.Write("machine/ASK.TAP", "G5.1 R1 A1 M\"Go?\"\nG5.1 R3 M\"Never\"\n");
    // 42 differs from the 0 of an empty answer, so a second question answered by mistake would
    // show.
    g_PromptValues[3] = 42.0f;
    TypeAndRun("ASK.TAP");
    CVarInputDlg* dialog = WaitForInput();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(ui::FindControlAs<QPushButton>(dialog, 2), Qt::LeftButton);
    ASSERT_TRUE(UntilJobsEnded()) << "the stop ends the job; " << Stuck();
    EXPECT_EQ(OpenInput(), nullptr) << "the second question is never asked";
    EXPECT_EQ(g_PromptValues[3], 42.0f);
}

TEST_F(VarInputTest, AStopFromElsewhereEndsTheWait) {
    Watchdog watchdog(60s);
    // Without the A1 of the test above; here the stop request alone has to end the wait.
    folder_.Write("machine/ASK.TAP", "G5.1 R1 M\"Go?\"\nG5.1 R3 M\"Never\"\n");
    TypeAndRun("ASK.TAP");
    ASSERT_NE(WaitForInput(), nullptr);
    RequestStop(1);
    ASSERT_TRUE(ProcessEventsUntil([] { return OpenInput() == nullptr; })) << "the dialog closes on the stop";
    ASSERT_TRUE(UntilJobsEnded());
    // Checked again after the job's end, since a second question would have opened a new dialog
    // after the first closed.
    EXPECT_EQ(OpenInput(), nullptr);
}

}  // namespace
}  // namespace uitest
