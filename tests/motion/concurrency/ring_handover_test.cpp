// The ring hand-over and the laser power count between the controller and an engine
// thread that stands in for the plug-in, as the ThreadSanitizer build runs them.
//
// The engine thread runs each step under the interrupt lock, as the toolkit runs the
// plug-in's interrupt entry; the controller side uses only the accessors and the locked
// helpers. Every record carries its sequence number and a laser power word, so a record
// seen out of order, seen half-written or counted twice fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int kRingLength = 64;
constexpr int kHandoverRecords = 1'000'000;

struct alignas(64) SharedBuffers {
    unsigned char block[sizeof(AppDriverSharedMemory)] = {};
    unsigned char ring[sizeof(MotionRecord) * kRingLength] = {};
};

struct EngineResult {
    int started = 0;
    int outOfOrder = 0;
    int tornRecords = 0;
    int negativeCounts = 0;
};

// One engine step: start the record at the consumer index when it is released, take its
// power word, and free it. Runs under the interrupt lock.
bool EngineStep(unsigned char* block, unsigned char* ring, EngineResult& result) {
    const int index = Load(block, shm::ConsumerIndex);
    void* record = RecordAt(ring, kRingLength, index);
    if (Load(record, rec::State) != kRecordReleased) return false;
    Store(record, rec::State, kRecordRunning);

    const int sequence = Load(record, rec::Ticks);
    if (sequence != result.started) ++result.outOfOrder;
    if (Load(record, rec::AxisIncrement, 7) != sequence * 3 || Load(record, rec::LaserPower) != sequence) {
        ++result.tornRecords;
    }
    const int laserPower = Load(record, rec::LaserPower);
    if (laserPower != -1) {
        Store(block, shm::LaserPowerWord, laserPower);
        const int pending = Load(block, shm::LaserPowerOn) - 1;
        if (pending < 0) ++result.negativeCounts;
        Store(block, shm::LaserPowerOn, pending);
    }
    ++result.started;

    Store(record, rec::State, kRecordFree);
    Store(block, shm::ConsumerIndex, (index + 1) % kRingLength);
    return true;
}

// Free records between the consumer index and the write index.
int FreeRecords(const unsigned char* block, int writeIndex) {
    int free = Load(block, shm::ConsumerIndex) - writeIndex - 1;
    if (free < 0) free += kRingLength;
    return free;
}

TEST(RingHandover, RecordsAndLaserPowerCountsSurviveAMillionHandOvers) {
    auto buffers = std::make_unique<SharedBuffers>();
    unsigned char* block = buffers->block;
    unsigned char* ring = buffers->ring;
    Store(block, shm::MotionQueueLength, kRingLength);
    Store(block, shm::ConsumerIndex, 1);

    EngineResult result;
    std::thread engine([&] {
        while (result.started < kHandoverRecords) {
            if (!RunUnderInterruptLock([&] { return EngineStep(block, ring, result); })) {
                std::this_thread::yield();
            }
        }
    });

    int writeIndex = 1;
    int mostPending = 0;
    for (int sequence = 0; sequence < kHandoverRecords; ++sequence) {
        while (FreeRecords(block, writeIndex) == 0) std::this_thread::yield();
        void* record = RecordAt(ring, kRingLength, writeIndex);
        ASSERT_EQ(Load(record, rec::State), kRecordFree);

        Store(record, rec::Kind, kRecordMove);
        Store(record, rec::Ticks, sequence);
        Store(record, rec::AxisIncrement, 7, sequence * 3);
        Store(record, rec::LaserPower, sequence);
        const int pending = LockedAdd(block, shm::LaserPowerOn, 1);
        if (pending > mostPending) mostPending = pending;
        Store(record, rec::State, kRecordPlanned);
        Store(record, rec::State, kRecordReleased);
        writeIndex = (writeIndex + 1) % kRingLength;
    }
    engine.join();

    EXPECT_EQ(result.started, kHandoverRecords);
    EXPECT_EQ(result.outOfOrder, 0);
    EXPECT_EQ(result.tornRecords, 0);
    EXPECT_EQ(result.negativeCounts, 0);
    EXPECT_EQ(LockedLoad(block, shm::LaserPowerOn), 0);
    EXPECT_EQ(LockedLoad(block, shm::LaserPowerWord), kHandoverRecords - 1);
    EXPECT_LE(mostPending, kRingLength - 1);
    EXPECT_EQ(Load(block, shm::ConsumerIndex), writeIndex);
}

}  // namespace
