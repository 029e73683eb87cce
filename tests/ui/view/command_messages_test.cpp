// The message list in the running controller: lines posted from many threads, behind a
// modal box and before the window exists all arrive, in each thread's order, and the
// list keeps the newest 100.
#include <map>
#include <thread>
#include <vector>

#include "data/texts/messages.h"
#include "ui/command_run_fixture.h"

namespace uitest {
namespace {

// Each of `threads` posters reports `lines` numbered lines "T<t> <n>".
void PostFromThreads(int threads, int lines) {
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([t, lines] {
            for (int n = 0; n < lines; ++n) {
                const std::string text = "T" + std::to_string(t) + " " + std::to_string(n);
                ReportMessage(app::kReportRaw, 0, text.c_str(), t);
            }
        });
    }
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
        if (parts.size() != 2 || !parts[0].startsWith('T')) continue;
        const int thread = parts[0].mid(1).toInt();
        EXPECT_EQ(list.item(row)->data(kLineColourRole).toUInt(), static_cast<std::uint32_t>(thread));
        const int number = parts[1].toInt();
        auto [it, first] = next.try_emplace(thread, 0);
        EXPECT_EQ(number, it->second) << "thread " << thread << " out of order";
        it->second = number + 1;
    }
    return next;
}

TEST_F(CommandRunTest, MessagesFromEightThreadsAppearInEachThreadsOrder) {
    PostFromThreads(8, 12);
    ASSERT_TRUE(ProcessEventsUntil([&] { return ThreadLines(*list_) == 96; }));
    const std::map<int, int> counts = CheckThreadOrder(*list_);
    EXPECT_EQ(counts.size(), 8u);
    for (const auto& [thread, count] : counts) EXPECT_EQ(count, 12) << thread;
}

TEST_F(CommandRunTest, TheListKeepsItsLast100Lines) {
    PostFromThreads(1, 250);
    ASSERT_TRUE(ProcessEventsUntil([&] { return RowOf("T0 249") >= 0; }));
    EXPECT_EQ(list_->count(), 100);
    EXPECT_EQ(list_->item(0)->text(), "T0 150");
    EXPECT_EQ(list_->currentRow(), 99) << "the newest line selected, so it is in view";
}

TEST_F(CommandRunTest, NothingIsLostWhileAModalBoxIsOpen) {
    QTest::keyClicks(edit_, "g0 x0.4");
    QTest::keyClick(edit_, Qt::Key_Return);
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
        if (!posters.joinable()) posters = std::thread([] { PostFromThreads(8, 12); });
        const bool allThere = ThreadLines(*list_) == 96 && uicore::g_ViewJobsRunning == 0;
        if (allThere || ++rounds > 4000) {
            linesBehindBox = ThreadLines(*list_);
            jobEndedBehindBox = uicore::g_ViewJobsRunning == 0;
            box->accept();
        }
    });
    watcher.start(5);
    QMessageBox::information(app_->Frame(), "Morvex", "A box in the way");
    watcher.stop();
    if (posters.joinable()) posters.join();
    EXPECT_EQ(linesBehindBox, 96) << "the list kept filling behind the box";
    EXPECT_TRUE(jobEndedBehindBox);
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 0.4), 1);
    EXPECT_GE(RowOf("G0 X0.4"), 0);
    const std::map<int, int> counts = CheckThreadOrder(*list_);
    for (const auto& [thread, count] : counts) EXPECT_EQ(count, 12) << thread;
}

TEST_F(ApplicationTest, LinesReportedBeforeTheWindowExistsShowOnceItDoes) {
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
