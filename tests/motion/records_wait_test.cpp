// A writer's wait for room: it goes on when the engine frees records, gives up when the
// run ends or the program closes, and never stalls on a ring its own planned records fill.
//
// The engine is stood in for by the pause hook (one engine step per pause) or, in the
// hand-over test, by a thread that runs released records under the interrupt lock.
#include <atomic>
#include <thread>

#include "platform/interrupt_lock.h"
#include "tests/motion/records_fixture.h"

namespace recordstest {
namespace {

constexpr int kPauseLimit = 100'000;

// What the stand-in engine does at each pause of the writer.
enum class AtPause { FreeOneRecord, StopTheRun, CloseTheProgram, Nothing };

AtPause g_atPause;
int g_pauses;

// Runs the record at the consumer index when it is released: frees it and moves on.
bool EngineStep() {
    const int index = Load(g_SharedMemory, shm::ConsumerIndex);
    void* r = MotionRecordAt(index);
    if (Load(r, rec::State) != kRecordReleased) return false;
    Store(r, rec::State, kRecordFree);
    Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
    return true;
}

void StandInPause() {
    if (++g_pauses > kPauseLimit) {
        g_AppRunning = 0;  // a writer that never gets room would hang the test
        return;
    }
    switch (g_atPause) {
        case AtPause::FreeOneRecord: EngineStep(); break;
        case AtPause::StopTheRun: if (g_pauses == 3) Store(g_SharedMemory, shm::QueueRunFlag, -1); break;
        case AtPause::CloseTheProgram: if (g_pauses == 3) g_AppRunning = 0; break;
        case AtPause::Nothing: break;
    }
}

class WaitForRoomTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        g_MotionQueuePause = StandInPause;
        g_pauses = 0;
    }

    // The engine has not yet run the record after the write index.
    void FillTheRing() {
        Store(Block(), shm::ConsumerIndex, 2);
        Store(Rec(2), rec::State, kRecordReleased);
        Store(Block(), shm::QueueRunFlag, 1);
    }
};

TEST_F(WaitForRoomTest, WaitsForTheEngineOrGivesUp) {
    struct Case {
        AtPause atPause;
        bool written;
    };
    const Case cases[] = {
        {AtPause::FreeOneRecord, true},
        {AtPause::StopTheRun, false},
        {AtPause::CloseTheProgram, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(c.atPause));
        ResetMotionQueue();
        g_AppRunning = 1;
        g_pauses = 0;
        g_atPause = c.atPause;
        FillTheRing();
        QueueDwellSeconds(0.5);
        EXPECT_GE(g_pauses, 1);
        EXPECT_LT(g_pauses, kPauseLimit);
        EXPECT_EQ(g_MotionWriteIndex, c.written ? 2 : 1);
        EXPECT_EQ(StateOf(1), c.written ? kRecordPlanned : kRecordFree);
    }
}

TEST_F(WaitForRoomTest, FullRingStartsTheEngine) {
    g_atPause = AtPause::FreeOneRecord;
    FillTheRing();
    Store(Block(), shm::QueueRunFlag, 0);
    Rapid(10, 0, 0, 1000);
    EXPECT_EQ(Load(Block(), shm::QueueRunFlag), 1);
    EXPECT_EQ(g_MotionWriteIndex, 2);
}

TEST_F(WaitForRoomTest, PlannedRecordsLongerThanTheRingAreReleased) {
    // One-step moves at full speed: stopping takes far more records than the ring holds,
    // so the planner alone would keep every one of them planned.
    g_atPause = AtPause::FreeOneRecord;
    Store(Block(), shm::QueueRunFlag, 1);
    for (int i = 0; i < 200; ++i) Rapid(1, 0, 0, 20'000);
    EXPECT_LT(g_pauses, kPauseLimit);
    EXPECT_EQ(g_AppRunning.load(), 1);
    QueueEndMarker(0);
    while (EngineStep()) {
    }
    EXPECT_EQ(StateOf(Load(Block(), shm::ConsumerIndex)), kRecordEndOfJob);
}

TEST_F(WaitForRoomTest, EngineThreadTakesEveryRecordOnceInOrder) {
    constexpr int kMoves = 3000;
    g_MotionQueuePause = [] { std::this_thread::yield(); };
    Store(Block(), shm::QueueRunFlag, 1);

    std::atomic<bool> done{false};
    int taken = 0;
    int outOfOrder = 0;
    std::thread engine([&] {
        while (!done.load()) {
            RunUnderInterruptLock([&] {
                const int index = Load(g_SharedMemory, shm::ConsumerIndex);
                void* r = MotionRecordAt(index);
                const std::uint8_t state = Load(r, rec::State);
                if (state == kRecordEndOfJob) {
                    Store(r, rec::State, kRecordFree);
                    done = true;
                } else if (state == kRecordReleased) {
                    if (Load(r, rec::DisplayPos) != taken) ++outOfOrder;
                    ++taken;
                    Store(r, rec::State, kRecordFree);
                    Store(g_SharedMemory, shm::ConsumerIndex, NextRingIndex(index));
                }
            });
        }
    });
    for (int i = 0; i < kMoves; ++i) {
        g_StepDelta[0] = i % 2 == 0 ? 40 : 35;
        g_StepDelta[1] = i % 3;
        g_AxisMoveSpeed[0] = g_AxisMoveSpeed[1] = 6000;
        g_MoveKind = interp::kCodeG0;
        QueueLinearMove(i);
    }
    QueueEndMarker(kMoves);
    engine.join();
    EXPECT_EQ(taken, kMoves);
    EXPECT_EQ(outOfOrder, 0);
}

}  // namespace
}  // namespace recordstest
