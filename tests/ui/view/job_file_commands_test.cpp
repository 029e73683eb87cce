// Open, Edit, the option toggles, the units, the Run button's swap and About in the
// running controller, driven by real keys and clicks; the editor is a program on PATH
// that records its arguments, started through the spawning launcher.
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/run_state.h"
#include "files/user_data/machine_state_lines.h"
#include "ui/job_files_fixture.h"
#include "motion/soft_limits.h"
#include "platform/files.h"
#include "ui/core/frame/frame_command_ids.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// The same dialog is opened three times: by Ctrl+O, by Enter on an empty line, and once more to be
// cancelled. The work folder set by one choice is the starting folder of the next.
TEST_F(JobFilesTest, CtrlOWithANameTypedLoadsThePathAsSpelledAndViewsAJobFile) {
    std::filesystem::create_directories(folder_ / "machine/jobs");
    // The mixed case matters: typed text is upper-cased, but a path chosen in the dialog must
    // reach the command line as spelled.
    folder_.Write("machine/jobs/Shape.nc", "G0 X2\n");
    folder_.Write("machine/jobs/notes.txt", "");
    g_AutoView = 1;
    // Collects the view command in ran_, so the test can count how often a load asked for it.
    RecordCommands({cmd::kView});
    std::string startedIn;
    // Set up before the key is sent, because the dialog has to be answered by the time Key()
    // returns: the next check counts it without turning events.
    ModalDriver<QFileDialog> driver([&](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath().toStdString();
        TypeFileName(dialog, "jobs/Shape.nc");
    });
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(Canonical(startedIn), Canonical(folder_ / "machine"));
    const std::string spelled = Canonical(folder_ / "machine/jobs/Shape.nc");
    EXPECT_EQ(CommandText(), spelled);
    // The work folder is the path without its last slash and name, so machine/jobs/Shape.nc gives
    // machine/jobs.
    EXPECT_EQ(std::string(g_WorkFolder), spelled.substr(0, spelled.rfind('/')));
    EXPECT_EQ(ran_, std::vector<int>{cmd::kView}) << "Auto Preview views a job file type";
    EXPECT_EQ(Frame()->focusWidget(), Edit());

    // The next dialog starts in the new work folder; a file of another type is not viewed.
    ModalDriver<QFileDialog> second([&](QFileDialog* dialog) {
        startedIn = dialog->directory().absolutePath().toStdString();
        TypeFileName(dialog, "notes.txt");
    });
    Edit()->clear();
    Key(Qt::Key_Return);  // Enter on an empty line opens a job
    ASSERT_EQ(second.Times(), 1);
    EXPECT_EQ(Canonical(startedIn), Canonical(folder_ / "machine/jobs"));
    // Still the one view from Shape.nc; the text file added none.
    EXPECT_EQ(ran_.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(CommandText()).endsWith("/jobs/notes.txt"));

    // Cancel leaves the command line as it was.
    ModalDriver<QFileDialog> cancelled([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(cancelled.Times(), 1);
    EXPECT_TRUE(QString::fromStdString(CommandText()).endsWith("/jobs/notes.txt"));
}

// The line holds PART1.TAP after upper-casing, yet the editor must get the path of part1.tap. The
// recorder puts each argument in its own angle brackets, which shows where one ends.
TEST_F(JobFilesTest, EditStartsTheRecordingEditorWithThePathAsItsOwnArgument) {
    QTest::keyClicks(Edit(), "part1.tap");
    Key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(RecordedArguments(), "<--LINE>\n<" + Canonical(folder_ / "machine/part1.tap") + ">\n");
}

TEST_F(JobFilesTest, EditOfAMissingFileAsksAndYesCreatesItEmpty) {
    QString question;
    ModalDriver<QMessageBox> no([&](QMessageBox* box) {
        question = box->text();
        ClickBoxButton(box, QMessageBox::No);
    });
    // The space in the name checks that the path reaches the editor as one argument.
    QTest::keyClicks(Edit(), "NEW PART.TAP");
    Key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(no.Times(), 1);
    EXPECT_EQ(question.trimmed(), "The specified file was not found. Would you like to create a new file?");
    EXPECT_FALSE(platform::PathExists(folder_ / "machine/NEW PART.TAP"));

    ModalDriver<QMessageBox> yes([](QMessageBox* box) { ClickBoxButton(box, QMessageBox::Yes); });
    // Nothing is typed again: answering No has to leave the name in the command line.
    Key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(yes.Times(), 1);
    const std::string created = folder_ / "machine/NEW PART.TAP";
    ASSERT_TRUE(std::filesystem::exists(created));
    EXPECT_EQ(std::filesystem::file_size(created), 0u);
    EXPECT_EQ(RecordedArguments(), "<--LINE>\n<" + Canonical(created) + ">\n");
}

TEST_F(JobFilesTest, EditOfAMissingBitmapStartsTheBitmapEditorWithoutAsking) {
    // No box is expected. Should one appear, it is rejected so that it cannot hold up the test,
    // and the count then fails.
    ModalDriver<QMessageBox> box([](QMessageBox* b) { b->reject(); });
    QTest::keyClicks(Edit(), "logo.bmp");
    Key(Qt::Key_E, Qt::ControlModifier);
    const std::string arguments = RecordedArguments();
    EXPECT_EQ(box.Times(), 0);
    // Only the folder goes through Canonical, as the bitmap does not exist. The name stays in
    // upper case as typed, and there is no --LINE argument.
    EXPECT_EQ(arguments, "<" + Canonical(folder_ / "machine") + "/LOGO.BMP>\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "machine/LOGO.BMP"));
}

TEST_F(JobFilesTest, TogglesAndUnitsFollowTheUpdateTable) {
    // The starting value is read rather than assumed, so the test expects the opposite of whatever
    // was set.
    const int keyboard = g_KeyboardJog;
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(g_KeyboardJog, keyboard != 0 ? 0 : 1);

    ASSERT_TRUE(SoftLimitsEnabled()) << "SOFTLIM=1 switches them on at start";
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(SoftLimitsEnabled());
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(SoftLimitsEnabled());

    ClickMenu(cmd::kAutoRepeat);
    EXPECT_EQ(g_AutoRepeat, 1);
    ClickMenu(cmd::kAutoRepeat);
    EXPECT_EQ(g_AutoRepeat, 0);
    ASSERT_EQ(g_WatchMode, 0) << "the sample has no AUTOMODE=";
    // Unlike Auto Repeat above, this click must leave its option at 0 while g_WatchMode is 0.
    ClickMenu(cmd::kAutoRun);
    EXPECT_EQ(g_AutoRun, 0);

    ASSERT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    const float stepsPerMm = g_StepsPerUnit[0];
    ClickMenu(cmd::kInches);
    EXPECT_EQ(g_CurrentUnit, app::kUnitInch);
    // An inch is 25.4 mm, so the steps per unit grow by that factor: 1000 per millimetre would
    // become 25400 per inch.
    EXPECT_NEAR(g_StepsPerUnit[0], stepsPerMm * 25.4f, 0.01f);
    QAction* inches = CommandMenuAction(cmd::kInches);
    QAction* millimetres = CommandMenuAction(cmd::kMillimeters);
    // The check marks are brought up to date by hand before they are read, and the pair must then
    // show one unit only.
    ui::UpdateCommandActions({inches, millimetres}, Frame()->Commands());
    EXPECT_TRUE(inches->isChecked());
    EXPECT_FALSE(millimetres->isChecked());
    ClickMenu(cmd::kMillimeters);
    EXPECT_EQ(g_CurrentUnit, app::kUnitMillimetre);
}

TEST_F(JobFilesTest, WhileAJobRunsTheRunButtonCarriesTheInertCommandAndOptionsAreRefused) {
    QToolBar* bar = Frame()->GetMainToolBar();
    ASSERT_NE(bar, nullptr);
    // The same action is kept for the whole test: the swap changes the command it carries, not the
    // button.
    QAction* first = bar->actions().front();
    EXPECT_EQ(ui::ActionCommand(first), cmd::kRun);
    // The move is long enough to be still running during the checks below. Esc ends it.
    QTest::keyClicks(Edit(), "G1 X20 F60");
    Key(Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([] { return IsMachineBusy(); }));
    // Refreshes the buttons now, so the check does not depend on when the window would do it
    // itself.
    Frame()->UpdateCommandUi();
    EXPECT_EQ(ui::ActionCommand(first), cmd::kRunBusy);
    const std::int32_t before = EngineSteps(0);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(first));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(uicore::g_ViewJobsRunning, 1) << "the button starts nothing";
    const int keyboard = g_KeyboardJog;
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(g_KeyboardJog, keyboard) << "no toggle while busy";
    EXPECT_FALSE(Frame()->Commands().State(cmd::kOpen).enabled);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(JobsDone());
    // The job has ended, so a count below the steps for 20 units shows that Esc cut the move
    // short.
    EXPECT_LT(EngineSteps(0), StepsFor(0, 20.0)) << "stopped early, started from " << before;
    Frame()->UpdateCommandUi();
    EXPECT_EQ(ui::ActionCommand(first), cmd::kRun);
}

TEST_F(JobFilesTest, AboutShowsTheTitleAndVersionInABoxCaptionedAbout) {
    QString caption;
    QString text;
    ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
        // Caption and text are copied while the box is open, because they are checked after it has
        // closed.
        caption = box->windowTitle();
        text = box->text();
        ClickBoxButton(box, QMessageBox::Ok);
    });
    ClickMenu(cmd::kAbout);
    ASSERT_EQ(driver.Times(), 1);
    EXPECT_EQ(caption, "About");
    EXPECT_TRUE(text.startsWith(Frame()->windowTitle())) << text.toStdString();
    EXPECT_TRUE(text.contains(app::kMachineStateVersion)) << text.toStdString();
}

}  // namespace
}  // namespace uitest
