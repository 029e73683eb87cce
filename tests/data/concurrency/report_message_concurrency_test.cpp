// Reporting from many threads at once while the screen's thread drains the queue.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "data/texts/status_text.h"

namespace {

constexpr int kThreads = 8;
constexpr int kReportsPerThread = 5000;

// Each reporter numbers its own lines, and this thread is the only one that takes them out. Lines
// of different threads may mix freely, but within one thread the numbers must arrive as 0, 1, 2
// and so on, so a lost, doubled or swapped line shows at once.
TEST(ReportMessageConcurrency, EightThreadsLoseAndReorderNothing) {
    ResetAppState();
    LoadDefaultMessages(GetApp());

    std::atomic<int> running{kThreads};
    std::vector<std::thread> reporters;
    for (int thread = 0; thread < kThreads; ++thread) {
        reporters.emplace_back([thread, &running] {
            char text[32];
            for (int seq = 0; seq < kReportsPerThread; ++seq) {
                std::snprintf(text, sizeof text, "%d %d", thread, seq);
                // Raw lines, and abort notices that also write the status text.
                if (seq % 2 == 0) {
                    ReportMessage(app::kReportRaw, 0, text, thread);
                } else {
                    ReportMessage(app::kReportNotice, 27, text, 0);
                }
            }
            // Counted down after the thread's last report, so zero means that every line has been
            // handed over.
            running.fetch_sub(1);
        });
    }

    // The screen's side: drain while the reporters run, then once more.
    std::vector<int> nextSeq(kThreads, 0);
    int received = 0;
    // Testing, reading and removing are three separate calls. That works because no other thread
    // pops, so the front line cannot change between them.
    auto drain = [&] {
        while (!g_MessageQueue.IsEmpty()) {
            CCmdDisplayMsg line;
            g_MessageQueue.Front(line);
            g_MessageQueue.Pop();
            int thread = -1;
            int seq = -1;
            const char* numbers = line.text.c_str();
            // Notices arrive with this prefix before the thread and sequence numbers, raw lines
            // without it.
            if (line.text.rfind("Aborted - ", 0) == 0) {
                numbers += std::string("Aborted - ").size();
            }
            // A failed ASSERT leaves only the lambda, not the test.
            ASSERT_EQ(std::sscanf(numbers, "%d %d", &thread, &seq), 2) << line.text;
            ASSERT_GE(thread, 0);
            ASSERT_LT(thread, kThreads);
            ASSERT_EQ(seq, nextSeq[thread]) << "thread " << thread;
            ++nextSeq[thread];
            ++received;
            (void)GetJobStatusText();
        }
    };
    while (running.load() > 0) {
        drain();
    }
    for (std::thread& reporter : reporters) {
        reporter.join();
    }
    // Lines queued between the last pass of the loop and the final countdown are still waiting
    // here.
    drain();

    EXPECT_EQ(received, kThreads * kReportsPerThread);
    const std::string status = GetJobStatusText();
    // Which thread wrote last is open, so only the prefix is fixed.
    EXPECT_EQ(status.rfind("Aborted - ", 0), 0u) << status;
    ResetAppState();
}

}  // namespace
