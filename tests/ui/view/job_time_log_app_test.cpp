// The job time log and the job windows in the running controller: a demo job's lines in
// the log with its travel from the engine's step counters, the totals box, and the job,
// job count and counter windows that L203, L203.1, L503 and the job's end fill.
#include <QLabel>
#include <QMessageBox>

#include <vector>

#include "ui/job_info_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/job_time_log.h"
#include "ui/windows/job_windows.h"

namespace uitest {
namespace {

// Keeps empty parts: "a,b," gives "a", "b" and "", and text without the separator comes back as
// one part. The separator must not be empty, or start would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

QString Field(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString("<none>");
}

using JobTimeLogAppTest = JobInfoTest;

TEST_F(JobTimeLogAppTest, ADemoJobWritesItsLineBetweenTheStartAndExitLines) {
    // The settings file upper-cases the name, as it does every file name.
    Start("LOGFILE=job.csv\n");
    folder_.Write("machine/demo.tap", "G0 X10\n");
    TypeAndRun("demo.tap");
    ASSERT_TRUE(JobsDone());
    EXPECT_FALSE(uicore::g_InfoLog.JobActive());
    EXPECT_TRUE(ListShowsStart("Finished: DEMO.TAP"));
    EXPECT_TRUE(ListShowsStart("Elapsed Time: "));

    QString box;
    ModalDriver<QMessageBox> driver([&](QMessageBox* shown) {
        box = shown->text();
        shown->accept();
    });
    EXPECT_TRUE(Frame()->RunCommand(uicore::cmd::kLogTimeTotals));
    // The command may return before the box is answered, so events are turned until the driver has
    // seen it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return driver.Times() == 1; }));
    // The seconds are left out of the comparison because they vary from run to run. Two line
    // breaks make three lines: Active, Running and Cutting.
    EXPECT_TRUE(box.startsWith("Active - 0:00:")) << box.toStdString();
    EXPECT_EQ(box.count('\n'), 2);
    EXPECT_TRUE(box.contains("\nRunning - 0:00:")) << box.toStdString();
    EXPECT_TRUE(box.contains("\nCutting - 0:00:")) << box.toStdString();

    // The log is read after the application has stopped, since the Exiting line belongs to its
    // end.
    StopApplication();
    const std::vector<std::string> lines = Split(testing_support::ReadAll(folder_ / "machine/JOB.CSV"), "\r\n");
    // Four lines, the last one ended as well, so the split leaves an empty fifth part.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("Starting, ", 0), 0u);
    const std::vector<std::string> header = Split(lines[1], ", ");
    // The sample configures outputs 1 and 2 and no inputs.
    ASSERT_EQ(header.size(), 9u + 6u + 2u);
    EXPECT_EQ(header[15], "Output C1");
    EXPECT_EQ(header[16], "Output C2");
    // The header is split at a comma and a space, the job line at the comma alone.
    const std::vector<std::string> job = Split(lines[2], ",");
    ASSERT_EQ(job.size(), 15u + 2u) << lines[2];
    EXPECT_EQ(job[0], "DEMO.TAP") << "the job name as the job runner keeps it";
    EXPECT_EQ(job[5], "OK");
    EXPECT_EQ(job[9], "10.0000") << "Axis 1 travel from the engine's step counter";
    EXPECT_EQ(job[10], "0.0000");
    EXPECT_EQ(lines[3].rfind("Exiting, ", 0), 0u);
}

// A job that an error ends is not "Finished": the error stays the job's last word in
// the list (the elapsed time may follow), and the log's job line carries the error as
// its status.
TEST_F(JobTimeLogAppTest, AJobEndedByAnErrorDoesNotSayFinished) {
    Start("LOGFILE=JOBLOG.TXT\n");
    // Empties the list so that lines from the start cannot be taken for the job's.
    Frame()->View()->CommandWindow().ClearMessageList();
    // The second line goes past the soft limit. The third leaves work to do, so the job ends by
    // the error and not by running out of lines.
    folder_.Write("machine/ERR.TAP", "G0 X10\nG0 X700\nG0 X20\n");
    TypeAndRun("ERR.TAP");
    ASSERT_TRUE(JobsDone());
    ASSERT_TRUE(ListShowsStart("Error - Soft Limit Exceeded [X+]"));
    ASSERT_TRUE(ListShowsStart("Elapsed Time: "));
    QStringList after;
    bool seen = false;
    const auto* list = Frame()->View()->CommandWindow().List();
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        // Tested before seen is updated, so the error line itself is not collected, only the rows
        // below it.
        if (seen) after << text;
        seen = seen || text.startsWith("Error - Soft Limit Exceeded");
    }
    for (const QString& text : after) {
        EXPECT_TRUE(text.startsWith("Elapsed Time: ")) << "after the error: " << text.toStdString();
    }
    // Without this, an empty collection would pass the loop above unchecked.
    EXPECT_FALSE(after.isEmpty());

    StopApplication();
    const std::string log = testing_support::ReadAll(folder_ / "machine/JOBLOG.TXT");
    const std::size_t at = log.find("ERR.TAP,");
    ASSERT_NE(at, std::string::npos) << log;
    // Cuts out the rest of this job's line. If no line end follows, the length becomes so large
    // that substr stops at the end of the log.
    const std::vector<std::string> job = Split(log.substr(at, log.find("\r\n", at) - at), ",");
    ASSERT_GT(job.size(), 5u) << log;
    EXPECT_EQ(job[5], "Error - Soft Limit Exceeded [X+]") << "the job line's status";
}

TEST_F(JobTimeLogAppTest, TheJobWindowsShowTheBookkeepingCommandsAndTheJobEnd) {
    // The first two numbers place a window, and the size comes from its kind. The counter record
    // goes on with the slot, 2, and the label.
    Start("", "Display JobWindow 400 10\nDisplay JobCountWindow 400 90\nDisplay CounterWindow 400 150 2 \"Parts\"\n");
    ASSERT_NE(g_JobWindow, nullptr);
    ASSERT_NE(g_JobCountWindow, nullptr);
    ASSERT_NE(g_CounterWindows[2], nullptr);
    EXPECT_EQ(g_CounterWindows[0], nullptr) << "no record, no window";
    EXPECT_EQ(g_JobWindow->geometry(), QRect(400, 10, 260, 75));
    EXPECT_EQ(g_JobCountWindow->geometry(), QRect(400, 90, 190, 55));
    EXPECT_EQ(g_CounterWindows[2]->geometry(), QRect(400, 150, 120, 25));
    EXPECT_EQ(Field(g_CounterWindows[2], "Label"), "Parts");
    EXPECT_EQ(Field(g_CounterWindows[2], "Number"), "0");

    // T, C and S fill Total, PerRun and Sides, while Cut starts at 0.
    TypeAndRun("L203 part.tap T10 C2 S1");
    ASSERT_TRUE(JobsDone());
    // The line's words reach the command upper-cased.
    ASSERT_TRUE(ProcessEventsUntil([] { return Field(g_JobWindow, "Job") == "PART.TAP"; }));
    EXPECT_EQ(Field(g_JobWindow, "Total"), "10");
    EXPECT_EQ(Field(g_JobWindow, "PerRun"), "2");
    EXPECT_EQ(Field(g_JobWindow, "Sides"), "1");
    EXPECT_EQ(Field(g_JobWindow, "Cut"), "0");

    // C picks the counter and V gives its value, so the window in slot 2 goes from 0 to 7.
    TypeAndRun("L503 C2 V7");
    ASSERT_TRUE(JobsDone());
    EXPECT_TRUE(ProcessEventsUntil([] { return Field(g_CounterWindows[2], "Number") == "7"; }));

    folder_.Write("machine/part.tap", "G0 X1\n");
    TypeAndRun("part.tap");
    ASSERT_TRUE(JobsDone());
    // One run adds the PerRun value, so Cut goes from 0 to 2, not to 1.
    EXPECT_TRUE(ProcessEventsUntil([] { return Field(g_JobWindow, "Cut") == "2"; })) << "the job's end counts the run";

    TypeAndRun("L203.1 part.tap");
    ASSERT_TRUE(JobsDone());
    ASSERT_TRUE(ProcessEventsUntil([] { return Field(g_JobCountWindow, "Job") == "PART.TAP"; }));
    EXPECT_EQ(Field(g_JobCountWindow, "Total"), "0");
    TypeAndRun("part.tap");
    ASSERT_TRUE(JobsDone());
    // This window counts runs: one finished job takes Total from 0 to 1.
    EXPECT_TRUE(ProcessEventsUntil([] { return Field(g_JobCountWindow, "Total") == "1"; }));

    // A negative total must be shown as it is, not cut to zero.
    g_JobWindow->SetTotal(-3);
    EXPECT_EQ(Field(g_JobWindow, "Total"), "-3");
    SavePicture(g_JobWindow, "job_window.png");
}

}  // namespace
}  // namespace uitest
