// The command window in the running controller (demo mode, offscreen), driven by real
// key events: a typed line or job file runs on the job thread through the engine to its
// end, its lines and reports reach the list in their colours; Space pauses, Enter
// resumes, Esc stops; messages from many threads, and while a modal box is open, all
// arrive in each thread's order.
#include <QTest>

#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "app/messages.h"
#include "app/settings.h"
#include "app/settings_folders.h"
#include "app/settings_runtime.h"
#include "ui/cnc_doc.h"
#include "application_fixture.h"
#include "motion/motion_queue.h"
#include "motion/run_control.h"
#include "ui/core/run_control_commands.h"

namespace uitest {
namespace {

// The list's row showing `text`, or -1.
int RowShowing(const MessageListWidget& list, const QString& text) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text() == text) return row;
    }
    return -1;
}

// Each test gets an application of its own, started in SetUp and owned by app_. The three raw
// pointers are fetched from the running application once Start has succeeded, so they serve only
// while it runs and must not be used after TearDown has reset app_.
class CommandRunTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the controller would be started on a half prepared fixture.
        if (HasFatalFailure()) return;
        app_ = std::make_unique<MorvexApplication>(options_);
        ASSERT_TRUE(app_->Start());
        view_ = app_->Frame()->View();
        edit_ = view_->CommandWindow().Edit();
        list_ = view_->CommandWindow().List();
        // The list's store lives with the process; each test starts from an empty list.
        view_->CommandWindow().ClearMessageList();
        QApplication::setActiveWindow(app_->Frame());
    }
    void TearDown() override {
        // TearDown runs even when SetUp gave up early, and app_ is then still null. Otherwise the
        // order matters: the window closes, the application exits, the object is destroyed, and
        // only then does the base class take its own setup down.
        if (app_) {
            app_->Frame()->close();
            app_->Exit();
            app_.reset();
        }
        ApplicationTest::TearDown();
    }

    // Types `text` and Enter into the command line, then waits (watchdog) for the job's
    // end to have been handled.
    bool RunTyped(const char* text) {
        // The text goes in as key events, so it passes through the command line's own key
        // handling: "g0 x1" typed here is looked for in the list as "G0 X1".
        QTest::keyClicks(edit_, text);
        QTest::keyClick(edit_, Qt::Key_Return);
        // Enter has to start the job before keyClick returns. A count of zero here means no job
        // was started, and returning false keeps the wait below from succeeding at once for a line
        // that never ran. This relies on the count falling only when events are processed, so that
        // even a very short job is still counted here.
        if (uicore::g_ViewJobsRunning == 0) return false;
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; });
    }
    int RowOf(const QString& text) const { return RowShowing(*list_, text); }
    std::uint32_t ColourOf(int row) const { return list_->item(row)->data(kLineColourRole).toUInt(); }
    // Waits until the list shows `text`.
    bool Shows(const QString& text) {
        return ProcessEventsUntil([&] { return RowOf(text) >= 0; });
    }
    std::int32_t EngineSteps(int axis) const {
        // All eight positions are read at once and one is picked, so `axis` must lie between 0 and
        // 7.
        std::int32_t steps[8] = {};
        ReadAxisPositions(steps, 8);
        return steps[axis];
    }
    std::int32_t StepsFor(int axis, double units) const {
        // Rounding to the nearest step, where a plain cast would cut towards zero: a product of
        // 1000.5 gives 1001 and not 1000. The tests still allow one step of difference from the
        // engine.
        return static_cast<std::int32_t>(std::lround(units * g_StepsPerUnit[axis]));
    }

    std::unique_ptr<MorvexApplication> app_;
    CncView* view_ = nullptr;
    CCmdEdit* edit_ = nullptr;
    MessageListWidget* list_ = nullptr;
};

TEST_F(CommandRunTest, ATypedLineRunsOnTheEngineAndItsLineAndErrorShowInTheirColours) {
    ASSERT_TRUE(RunTyped("g0 x1")) << "watchdog: the job did not end";
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.0), 1) << "the engine ran the move";
    // The job's end and its list lines are waited for separately, so the row is awaited here
    // before ColourOf uses its number; RowOf would give -1 for a line that has not arrived.
    ASSERT_TRUE(Shows("G0 X1"));
    EXPECT_EQ(ColourOf(RowOf("G0 X1")), 0u) << "a program line in black";
    EXPECT_EQ(edit_->text(), "") << "the run took the text";
    EXPECT_FALSE(edit_->isReadOnly()) << "editable again after the job";

    // An arc of radius 0 is refused with an error, yet RunTyped still returns true: a job that
    // fails also ends and brings the count back to zero.
    ASSERT_TRUE(RunTyped("g2 x1 y0 r0"));
    ASSERT_TRUE(Shows("Error - Arc Radius"));
    EXPECT_EQ(ColourOf(RowOf("Error - Arc Radius")), static_cast<std::uint32_t>(app::kColourRed));
    EXPECT_EQ(ColourOf(RowOf("G2 X1 Y0 R0")), 0u);
    EXPECT_LT(RowOf("G0 X1"), RowOf("Error - Arc Radius"));
}

TEST_F(CommandRunTest, AJobFileNameRunsTheFile) {
    // The file is stored as LINES.TAP and typed as "lines.tap", so the name must be found whatever
    // its case. The second move goes back from 2 to 0.5, so the final position shows that the last
    // line ran last.
    folder_.Write("machine/LINES.TAP", "G0 X2\nG1 X0.5 F60\n");
    ASSERT_TRUE(RunTyped("lines.tap")) << "watchdog: the job did not end";
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.5), 1);
    ASSERT_TRUE(Shows("G1 X0.5 F60"));
    EXPECT_LT(RowOf("G0 X2"), RowOf("G1 X0.5 F60"));
}

TEST_F(CommandRunTest, SpacePausesEnterResumesAndEscStops) {
    // RunTyped would wait for the job's end, but this test has to act in the middle of it. A long
    // move at a low feed leaves time to pause, resume and stop.
    QTest::keyClicks(edit_, "g1 x20 f30");
    QTest::keyClick(edit_, Qt::Key_Return);
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return GetRunStatus() == 1 && edit_->isReadOnly(); }))
        << "the move runs with the command line locked";
    // A key typed while the job runs must be dropped by the locked command line, not kept for
    // later.
    QTest::keyClicks(edit_, "X");
    EXPECT_EQ(edit_->text(), "");

    QTest::keyClick(edit_, Qt::Key_Space);
    ASSERT_TRUE(ProcessEventsUntil([] { return IsPaused(); })) << "Space paused the job";
    // The position at the pause is the mark for the resume check below, which asks for more than
    // 10 steps beyond it so that a small settling movement cannot pass for a resumed move.
    const std::int32_t stoppedAt = EngineSteps(0);
    QTest::keyClick(edit_, Qt::Key_Space);
    EXPECT_TRUE(IsPaused()) << "Space does not resume";
    ASSERT_TRUE(Shows("Pausing..."));

    QTest::keyClick(edit_, Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) > stoppedAt + 10; })) << "Enter resumed";
    QTest::keyClick(edit_, Qt::Key_Escape);
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; })) << "Esc stopped the job";
    // A move that had run to its end would stand at the steps for 20 units, so the strict
    // comparison tells a stop from a normal finish.
    EXPECT_LT(EngineSteps(0), StepsFor(0, 20.0)) << "stopped short of the end";
    EXPECT_FALSE(edit_->isReadOnly());
}

TEST_F(CommandRunTest, SubmittedJobsRunDirectOrThroughTheCommandLineShownOrUnseen) {
    folder_.Write("machine/UNSEEN.TAP", "G0 X0.5\nG0 X0.75\n");
    CncDoc& document = view_->GetDocument();
    // Text typed without Enter acts as a marker: the first submission must leave it standing, the
    // second must replace and consume it.
    QTest::keyClicks(edit_, "m3");
    // With the arguments 1, 0 the file runs without using the command line and its lines stay out
    // of the list; with 0, 1 further down the text goes through the command line and its line is
    // shown.
    document.SubmitCommand("UNSEEN.TAP", 1, 0);
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.75), 1);
    EXPECT_EQ(edit_->text(), "M3") << "a direct text leaves the command line alone";
    EXPECT_EQ(RowOf("G0 X0.5"), -1) << "run unseen";

    document.SubmitCommand("G0 X1.25", 0, 1);
    // Checked before any events are processed, so the text must already have been taken when
    // SubmitCommand returns.
    EXPECT_EQ(edit_->text(), "") << "the run command took the text from the command line";
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.25), 1);
    EXPECT_TRUE(Shows("G0 X1.25")) << "the next job shows its lines again";
}

TEST_F(CommandRunTest, CtrlF1RunsItsMacroTextWithoutTouchingTheCommandLine) {
    std::strcpy(g_CtrlFunctionKeys[0], "G0 X0.25");
    QTest::keyClicks(edit_, "m3");
    // Control is pressed and released as a key of its own around F1, as on a real keyboard, so the
    // command line sees the same sequence of events.
    QTest::keyPress(edit_, Qt::Key_Control);
    QTest::keyClick(edit_, Qt::Key_F1, Qt::ControlModifier);
    QTest::keyRelease(edit_, Qt::Key_Control);
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.25), 1);
    EXPECT_TRUE(Shows("G0 X0.25"));
    EXPECT_EQ(edit_->text(), "M3");
}

TEST_F(CommandRunTest, AFileDroppedIntoTheWatchedFolderRunsAndTheNextOneAfterIt) {
    // The file lies in the folder before the watch is switched on, so files that are already
    // waiting must be picked up too.
    folder_.Write("watch/FIRST.TAP", "G0 X0.5\n");
    std::filesystem::create_directories(folder_ / "done");
    // The settings name the folders in capitals while they were created in lower case, so the
    // watch has to find them regardless of case.
    g_WatchFolder = folder_ / "WATCH";
    g_WatchFileFolder = folder_ / "DONE";
    g_WatchMode = 2;
    g_AutoRun = 1;
    ASSERT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(folder_ / "done/FIRST.TAP"); }));
    // The file's arrival in the done folder does not prove that its job is over. Both the job
    // count and the job thread must be clear before the position is read and the next file is
    // dropped.
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && g_JobThread.load() == nullptr; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.5), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "watch/FIRST.TAP"));

    // The watch was left on, so this second file shows that it goes on looking after a finished
    // job.
    folder_.Write("watch/SECOND.TAP", "G0 X1.5\n");
    ASSERT_TRUE(ProcessEventsUntil([&] { return std::filesystem::exists(folder_ / "done/SECOND.TAP"); }));
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && g_JobThread.load() == nullptr; }));
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 1.5), 1);
    g_AutoRun = 0;
    g_WatchMode = 0;
}

// Each of `threads` posters reports `lines` numbered lines "T<t> <n>".
void PostFromThreads(int threads, int lines) {
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        // `t` is captured by value because the loop changes it while the threads are already
        // running.
        posters.emplace_back([t, lines] {
            for (int n = 0; n < lines; ++n) {
                const std::string text = "T" + std::to_string(t) + " " + std::to_string(n);
                // The thread's number is also passed as the colour, so CheckThreadOrder can tell
                // whether text and colour stayed together on the way to the list.
                ReportMessage(app::kReportRaw, 0, text.c_str(), t);
            }
        });
    }
    // After the join every line has been reported but need not be in the list yet; the caller
    // still has to process events. When called on the UI thread this blocks it, so ReportMessage
    // must not wait for that thread.
    for (std::thread& poster : posters) poster.join();
}

// The list's "T<t> <n>" lines.
int ThreadLines(const MessageListWidget& list) {
    int count = 0;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->text().startsWith('T')) ++count;
    }
    return count;
}

// Every "T<t> <n>" line of the list in each thread's order; returns the count per thread.
std::map<int, int> CheckThreadOrder(const MessageListWidget& list) {
    std::map<int, int> next;
    for (int row = 0; row < list.count(); ++row) {
        const QStringList parts = list.item(row)->text().split(' ');
        // Program lines such as "G0 X0.4" also have two parts, so the leading T is what singles
        // out the posted ones.
        if (parts.size() != 2 || !parts[0].startsWith('T')) continue;
        const int thread = parts[0].mid(1).toInt();
        EXPECT_EQ(list.item(row)->data(kLineColourRole).toUInt(), static_cast<std::uint32_t>(thread));
        const int number = parts[1].toInt();
        // The map holds the number expected next. A thread's first line inserts 0 and so must be
        // number 0. For 0, 1, 3 the third line meets an expected 2 and fails, then 4 is expected,
        // so one gap is reported once.
        auto [it, first] = next.try_emplace(thread, 0);
        EXPECT_EQ(number, it->second) << "thread " << thread << " out of order";
        it->second = number + 1;
    }
    return next;
}

TEST_F(CommandRunTest, MessagesFromEightThreadsAppearInEachThreadsOrder) {
    PostFromThreads(8, 12);
    // Eight times twelve makes 96 lines, which stays below the 100 the list keeps, so none is
    // pushed out.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ThreadLines(*list_) == 96; }));
    const std::map<int, int> counts = CheckThreadOrder(*list_);
    EXPECT_EQ(counts.size(), 8u);
    for (const auto& [thread, count] : counts) EXPECT_EQ(count, 12) << thread;
}

TEST_F(CommandRunTest, TheListKeepsItsLast100Lines) {
    PostFromThreads(1, 250);
    // Lines of one thread arrive in order, so the last one showing means all before it have passed
    // through. Of the numbers 0 to 249 the last 100 are 150 to 249, in rows 0 to 99.
    ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf("T0 249") >= 0; }));
    EXPECT_EQ(list_->count(), 100);
    EXPECT_EQ(list_->item(0)->text(), "T0 150");
    EXPECT_EQ(list_->currentRow(), 99) << "the newest line selected, so it is in view";
}

TEST_F(CommandRunTest, NothingIsLostWhileAModalBoxIsOpen) {
    QTest::keyClicks(edit_, "g0 x0.4");
    QTest::keyClick(edit_, Qt::Key_Return);
    // The job is running before the box opens and no events are processed in between, so its end
    // has to be handled by the box's own event loop.
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    // Once the box stands, eight threads post; the box closes when every line and the
    // job's end have arrived behind it (or a watchdog runs out).
    std::thread posters;
    int rounds = 0;
    int linesBehindBox = -1;
    bool jobEndedBehindBox = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // PostFromThreads joins its posters and would hold up the UI thread, so it runs on a
        // thread of its own. A finished thread stays joinable until it is joined, so later ticks
        // do not post a second time.
        if (!posters.joinable()) posters = std::thread([] { PostFromThreads(8, 12); });
        const bool allThere = ThreadLines(*list_) == 96 && uicore::g_ViewJobsRunning == 0;
        // The rounds count only while something is missing. At 5 ms a tick, 4000 of them take at
        // least 20 seconds, after which the box closes and the test fails instead of hanging.
        if (allThere || ++rounds > 4000) {
            // The state is recorded before the box is accepted, so that lines arriving afterwards
            // cannot count as having come through behind it.
            linesBehindBox = ThreadLines(*list_);
            jobEndedBehindBox = uicore::g_ViewJobsRunning == 0;
            box->accept();
        }
    });
    watcher.start(5);
    QMessageBox::information(app_->Frame(), "Morvex", "A box in the way");
    watcher.stop();
    // A std::thread that is still joinable when destroyed ends the program, so it is joined before
    // the checks.
    if (posters.joinable()) posters.join();
    EXPECT_EQ(linesBehindBox, 96) << "the list kept filling behind the box";
    EXPECT_TRUE(jobEndedBehindBox);
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.4), 1);
    EXPECT_GE(RowOf("G0 X0.4"), 0);
    const std::map<int, int> counts = CheckThreadOrder(*list_);
    for (const auto& [thread, count] : counts) EXPECT_EQ(count, 12) << thread;
}

TEST_F(ApplicationTest, LinesReportedBeforeTheWindowExistsShowOnceItDoes) {
    // This test uses ApplicationTest directly, as CommandRunTest would already have started a
    // controller. The two lines are reported before the application object exists and must be kept
    // until there is a list to show them.
    ReportMessage(app::kReportRaw, 0, "EARLY ONE", 0xFF0000);
    ReportMessage(app::kReportRaw, 0, "EARLY TWO", 0);
    MorvexApplication application(options_);
    ASSERT_TRUE(application.Start());
    const MessageListWidget* list = application.Frame()->View()->CommandWindow().List();
    auto rowOf = [list](const char* text) { return RowShowing(*list, text); };
    EXPECT_TRUE(ProcessEventsUntil([&] { return rowOf("EARLY TWO") >= 0; }));
    ASSERT_GE(rowOf("EARLY ONE"), 0);
    EXPECT_LT(rowOf("EARLY ONE"), rowOf("EARLY TWO"));
    EXPECT_EQ(list->item(rowOf("EARLY ONE"))->data(kLineColourRole).toUInt(), 0xFF0000u);
    application.Frame()->close();
    application.Exit();
}

}  // namespace
}  // namespace uitest
