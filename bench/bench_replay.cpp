// The screen thread's time for the two bursts the view's timer meets: one replay call with
// 500 of the heaviest display records (the longest program-line texts and file notices,
// each a line of the message list), and a drain of 10,000 queued messages into the list.
// Both run into the real message list widget, shown on the offscreen screen, with the
// events that follow processed inside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_state.h"
#include "motion/display/display_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/ui/qt_test_app.h"
#include "ui/core/view/message_list.h"
#include "ui/core/view/replay_driver.h"
#include "ui/view/message_list_widget.h"

namespace {

constexpr int kReplayRecords = 500;
constexpr int kBurstMessages = 10'000;

struct alignas(64) BlockBuffer {
    unsigned char bytes[sizeof(AppDriverSharedMemory)] = {};
};

// A shown message list, a shared block of three axes and an allocated display queue.
struct ReplayBench {
    ReplayBench() {
        LoadDefaultMessages(GetApp());
        g_SharedMemory = reinterpret_cast<AppDriverSharedMemory*>(block_->bytes);
        Store(g_SharedMemory, shm::AxisCount, 3);
        AllocDisplayQueue();
        g_LineTextOn = 1;
        list_.resize(400, 300);
        list_.show();
        QApplication::processEvents();
    }
    ~ReplayBench() {
        FreeDisplayQueue();
        g_SharedMemory = nullptr;
        g_MessageQueue.Clear();
    }

    // Half program lines of the longest text a record carries, half "Running" notices of
    // the longest name, then published as running.
    void WriteHeaviestRecords() {
        ResetDisplayQueue();
        const std::string text(kDisplayStringMax, 'X');
        for (int i = 0; i < kReplayRecords; ++i) {
            if (i % 2 == 0) {
                WriteDisplayLine(text, i % 4, false, i + 1);
            } else {
                WriteDisplayRunningFile(text);
            }
        }
        PublishDisplayPosition();
    }

    QApplication& screen_ = uitest::QtTestApp();
    MessageListWidget list_;
    std::unique_ptr<BlockBuffer> block_ = std::make_unique<BlockBuffer>();
};

void BM_ReplayCallOfHeaviestRecords(benchmark::State& state) {
    ReplayBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.WriteHeaviestRecords();
        state.ResumeTiming();
        const int replayed = ReplayDriver(nullptr, &bench.list_).ReadDisplayQueue();
        QApplication::processEvents();
        if (replayed != kReplayRecords) state.SkipWithError("not every record was replayed");
    }
    state.SetItemsProcessed(state.iterations() * kReplayRecords);
}
BENCHMARK(BM_ReplayCallOfHeaviestRecords)->Unit(benchmark::kMillisecond);

void BM_DrainBurstIntoTheList(benchmark::State& state) {
    ReplayBench bench;
    const std::string text = "Error - Syntax - Command or File Not Found";
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBurstMessages; ++i) g_MessageQueue.Post(text, app::kColourRed);
        state.ResumeTiming();
        DrainMessageQueue(&bench.list_);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kBurstMessages);
}
BENCHMARK(BM_DrainBurstIntoTheList)->Unit(benchmark::kMillisecond);

}  // namespace
