// The display ring between a writer thread and a reader thread, as the ThreadSanitizer
// build runs them: every record arrives whole and in order across many wraps, a full ring
// holds a preview writer until the reader frees space, a synchronous record waits for
// the screen's answer or for the program to close, and a queue reset never strands the
// reader.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "data/settings/settings_limits.h"
#include "files/user_data/state.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"

namespace {

// Enough records of 5 and 9 bytes to pass the end of the 10,000,000-byte ring 4 times.
constexpr int kRecordCount = 6'000'000;

class DisplayRingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        ResetInterpState();
        ResetMotionState();
        g_SharedMemory = block_->Block();
        Store(g_SharedMemory, shm::AxisCount, 4);
        AllocDisplayQueue();
        ASSERT_NE(g_DisplayBuffer, nullptr);
    }
    void TearDown() override { ResetMotionState(); }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
};

struct ReaderResult {
    int received = 0;
    int outOfOrder = 0;
    int torn = 0;
    long long wrapsSeen = 0;
};

// Reads until every record arrived, or until the writer has finished and nothing is left.
void ReadRecords(const std::atomic<bool>& writerDone, ReaderResult& result) {
    DecodedDisplayRecord record;
    int lastPosition = 0;
    while (result.received < kRecordCount) {
        if (!ReadDisplayRecord(record)) {
            if (writerDone.load() && !DisplayRecordPending()) return;
            std::this_thread::yield();
            continue;
        }
        const int position = g_DisplayReadPos.load();
        if (position < lastPosition) ++result.wrapsSeen;
        lastPosition = position;
        if (record.opcode == 0) continue;
        if (record.ints[0] != result.received) ++result.outOfOrder;
        if (record.opcode == 63 && record.ints[1] != ~record.ints[0]) ++result.torn;
        ++result.received;
    }
}

TEST_F(DisplayRingTest, ReaderGetsEveryRecordInOrderAcrossManyWraps) {
    g_PreviewMode = 4;
    std::atomic<bool> writerDone{false};
    ReaderResult result;
    std::thread reader(ReadRecords, std::cref(writerDone), std::ref(result));
    std::thread writer([&] {
        for (int sequence = 0; sequence < kRecordCount; ++sequence) {
            if (sequence % 2 == 0) {
                WriteDisplayViewFinish(sequence, ~sequence);
            } else {
                WriteDisplaySkipped(sequence);
            }
            PublishDisplayPosition();
        }
        writerDone = true;
    });
    writer.join();
    reader.join();
    EXPECT_EQ(result.received, kRecordCount);
    EXPECT_EQ(result.outOfOrder, 0);
    EXPECT_EQ(result.torn, 0);
    EXPECT_GE(result.wrapsSeen, 4);
}

// The job thread empties the queue at every job's end while the screen may be reading a
// record; the reader must start the next job's records from their beginning, or it reads
// past the published position and never catches up (the job thread then waits forever).
TEST_F(DisplayRingTest, ResetsDuringReadsNeverStrandTheReader) {
    g_PreviewMode = 4;
    constexpr int kJobs = 3000;
    // A generous bound: the reader needs a handful of records to catch up.
    constexpr auto kCatchUpLimit = std::chrono::seconds(10);
    std::atomic<bool> jobsDone{false};
    std::thread screen([&] {
        DecodedDisplayRecord record;
        while (!jobsDone.load()) {
            if (!ReadDisplayRecord(record)) std::this_thread::yield();
        }
    });
    auto writeJob = [](int records) {
        for (int sequence = 0; sequence < records; ++sequence) {
            WriteDisplayViewFinish(sequence, ~sequence);
            WriteDisplaySkipped(sequence);
        }
        PublishDisplayPosition();
    };
    int stranded = 0;
    for (int job = 0; job < kJobs && stranded == 0; ++job) {
        // The last job's records are still being read when the queue is emptied.
        writeJob(50);
        for (int pause = 0; pause < job % 13; ++pause) std::this_thread::yield();
        ResetDisplayQueue();
        writeJob(1 + job % 7);
        const auto deadline = std::chrono::steady_clock::now() + kCatchUpLimit;
        while (DisplayRecordPending() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        if (DisplayRecordPending()) ++stranded;
    }
    jobsDone = true;
    screen.join();
    EXPECT_EQ(stranded, 0) << "read " << g_DisplayReadPos.load() << ", written " << DisplayWritePosition();
}

TEST_F(DisplayRingTest, FullRingHoldsAPreviewWriterUntilTheReaderMoves) {
    g_PreviewMode = 4;
    g_DisplayWritePos = 100;
    g_DisplayReadPos = 105;
    Store(g_SharedMemory, shm::DisplayPosition, 100);
    std::atomic<bool> writerDone{false};
    std::thread writer([&] {
        WriteDisplaySkipped(42);
        writerDone = true;
    });
    std::thread reader([&] {
        DecodedDisplayRecord record;
        while (!writerDone.load()) {
            if (!ReadDisplayRecord(record)) std::this_thread::yield();
        }
    });
    writer.join();
    reader.join();
    EXPECT_EQ(DisplayWritePosition(), 105);
    int position = 100;
    DecodedDisplayRecord record;
    DecodeDisplayRecord(position, 4, record);
    EXPECT_EQ(record.opcode, 88);
    EXPECT_EQ(record.ints[0], 42);
}

TEST_F(DisplayRingTest, SynchronousRecordGoesOnOnceThePathViewHasPainted) {
    g_GraphicsEnabled = 1;
    std::atomic<bool> writerDone{false};
    std::thread writer([&] {
        WriteDisplayViewStart(1, 0);
        writerDone = true;
    });
    DecodedDisplayRecord seen;
    std::thread screen([&] {
        DecodedDisplayRecord record;
        while (!writerDone.load()) {
            if (ReadDisplayRecord(record) && record.opcode == 60) {
                seen = record;
                g_ViewHandshake = 0;
            }
            std::this_thread::yield();
        }
    });
    writer.join();
    screen.join();
    EXPECT_EQ(seen.opcode, 60);
    EXPECT_EQ(seen.ints[0], 1);
    EXPECT_EQ(g_AppRunning.load(), 1);
}

TEST_F(DisplayRingTest, SynchronousRecordNobodyAnswersEndsWhenTheProgramCloses) {
    g_GraphicsEnabled = 1;
    std::thread writer([] { WriteDisplayViewStart(0, 3); });
    while (g_ViewHandshake.load() == 0 || Load(g_SharedMemory, shm::DisplayPosition) == 0) {
        std::this_thread::yield();
    }
    g_AppRunning = 0;
    writer.join();
    EXPECT_EQ(g_ViewHandshake.load(), 1);
    EXPECT_EQ(Load(g_SharedMemory, shm::DisplayPosition), 9);
}

}  // namespace
