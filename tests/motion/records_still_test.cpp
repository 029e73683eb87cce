// Writers of records that do not move: dwells and waits, commands, the synchronisation
// record and the end marker (released at once, with their ramps computed first), and the
// output and action words.
#include <cstring>

#include "motion/speed/ramp.h"
#include "platform/interrupt_lock.h"
#include "tests/motion/records_fixture.h"

namespace recordstest {
namespace {

// Nonzero filler, so a ramp field no writer touched can't pass for one computed as 0. It is
// unsigned: the cast to int32 makes it negative, while the cast to int64 keeps it positive.
constexpr std::uint32_t kPoison = 0xDEADBEEF;

// Reads the queued records straight from their ring slots. The write index is 1 while nothing is
// queued, so a test's first record is in slot 1 and its second in slot 2.
class StillRecordTest : public RecordsTest {
protected:
    // Every slot's ramp fields hold what a ring slot may hold from earlier use.
    void PoisonRampFields() {
        for (int i = 0; i < RingLength(); ++i) {
            Store(Rec(i), rec::RampStep, kPoison);
            Store(Rec(i), rec::RampInc, kPoison);
            Store(Rec(i), rec::RampBase, static_cast<std::int64_t>(kPoison));
            Store(Rec(i), rec::RampCount, static_cast<std::int32_t>(kPoison));
            Store(Rec(i), rec::RampNextSquare, static_cast<std::int32_t>(kPoison));
            Store(Rec(i), rec::RampLinearMark, static_cast<std::int32_t>(kPoison));
            Store(Rec(i), rec::AccelTicks, static_cast<std::int32_t>(kPoison));
            Store(Rec(i), rec::DecelTicks, static_cast<std::int32_t>(kPoison));
        }
    }

    // The record's ramp fields are the ones its speeds and tick split give.
    void ExpectRampComputed(int index) {
        SCOPED_TRACE(testing::Message() << "record " << index);
        void* r = Rec(index);
        // The plan is rebuilt from the record's own speeds and ticks, so this proves only that the
        // ramp agrees with them. A test that cares about a speed itself checks it separately.
        const RampPlan plan{Load(r, rec::StartSpeed), Load(r, rec::CruiseSpeed), Load(r, rec::EndSpeed),
                            Load(r, rec::Accel),      Load(r, rec::AccelTicks),  Load(r, rec::DecelTicks),
                            Load(r, rec::Ticks)};
        // DecelTicks feeds the expected ramp as well, so a leftover value there would spoil both
        // sides alike. It needs this check of its own.
        EXPECT_NE(Load(r, rec::DecelTicks), static_cast<std::int32_t>(kPoison));
        const RampState expected = ReleaseRamp(plan, 50);
        EXPECT_EQ(Load(r, rec::RampStep), expected.step);
        EXPECT_EQ(Load(r, rec::RampInc), expected.inc);
        EXPECT_EQ(Load(r, rec::RampBase), expected.base);
        EXPECT_EQ(Load(r, rec::RampCount), expected.count);
        EXPECT_EQ(Load(r, rec::RampNextSquare), expected.nextSquare);
        EXPECT_EQ(Load(r, rec::RampLinearMark), expected.linearMark);
        EXPECT_EQ(Load(r, rec::RampGap), expected.gap);
    }
};

TEST_F(StillRecordTest, DwellTicksAtTwoHundredPerSecond) {
    struct Case {
        float seconds;
        int fastClock;
        int ticks;
    };
    // The engine runs dwell ticks at 200 per second on the fast card too.
    const Case cases[] = {{0.5f, 0, 100}, {0.5f, 1, 100}, {0.1f, 0, 20}, {0.1f, 1, 20}, {-0.5f, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, fast clock " << c.fastClock);
        // Puts the write index back, so each case's dwell is in slot 1.
        ResetMotionQueue();
        Store(Block(), shm::FastClock, c.fastClock);
        // The dwell time reaches QueueDwell through this target slot, not as an argument. 0.5 s at
        // 200 ticks per second gives 100 ticks, and -0.5 s gives the same 100, so the sign is
        // dropped here.
        g_MoveTarget[motion::kTargetDwell] = c.seconds;
        QueueDwell(77, 0, 0);
        void* r = Rec(1);
        EXPECT_EQ(Load(r, rec::Ticks), c.ticks);
        EXPECT_EQ(Load(r, rec::Kind), kRecordDwell);
        EXPECT_EQ(Load(r, rec::DisplayPos), 77);
        EXPECT_EQ(Load(r, rec::StartSpeed), 20);
        EXPECT_EQ(Load(r, rec::EndSpeed), 20);
        EXPECT_EQ(Load(r, rec::BaseRate), 20);
        EXPECT_EQ(Load(r, rec::PowerRatio), 0xFFFF);
        // A dwell alone stays planned; it is not released at once as a synchronisation record is.
        EXPECT_EQ(StateOf(1), kRecordPlanned);
    }
}

// Here the seconds are an argument and the sign counts: -1.0 s returns -200, its tick count, and
// queues nothing. 0.004 s is 0.8 of a tick and also queues nothing, yet returns 0 just as a queued
// dwell does, so the result alone doesn't tell the two apart.
TEST_F(StillRecordTest, DwellSecondsQueuesOnlyWholeTicks) {
    struct Case {
        double seconds;
        int result;
        int ticks;  // 0: nothing queued
    };
    const Case cases[] = {{0.004, 0, 0}, {0.005, 0, 1}, {0.5, 0, 100}, {-1.0, -200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s");
        ResetMotionQueue();
        // A value none of the cases use, to show that the call leaves the caller's dwell target as
        // it was.
        g_MoveTarget[motion::kTargetDwell] = 3.0f;
        EXPECT_EQ(QueueDwellSeconds(c.seconds), c.result);
        EXPECT_EQ(g_MoveTarget[motion::kTargetDwell], 3.0f);
        EXPECT_EQ(g_MotionWriteIndex, c.ticks > 0 ? 2 : 1);
        if (c.ticks > 0) {
            EXPECT_EQ(Load(Rec(1), rec::Ticks), c.ticks);
        }
    }
}

TEST_F(StillRecordTest, DwellShorterThanOneTickQueuesNothing) {
    // 0.2 of a tick. The slot and the write index must both stay untouched, even with the two wait
    // arguments set.
    g_MoveTarget[motion::kTargetDwell] = 0.001f;
    QueueDwell(0, 1, 1);
    EXPECT_EQ(g_MotionWriteIndex, 1);
    EXPECT_EQ(StateOf(1), kRecordFree);
}

TEST_F(StillRecordTest, WaitRecordsCarryTheInputMasks) {
    // Bits 0, 1 and 32: the high bit would be lost if the mask were cut to 32 bits on its way into
    // the record.
    Store(Block(), shm::WaitInputMask, 0x0000000100000003LL);
    Store(Block(), shm::WaitInputWanted, 0x1LL);
    Store(Block(), shm::WaitActive, 2);
    // The argument picks the record kind and whether it is interruptible; the masks and the mode
    // are copied into both kinds.
    for (int operatorWait : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "operator wait " << operatorWait);
        ResetMotionQueue();
        QueueDwell(0, operatorWait, operatorWait);
        void* r = Rec(1);
        EXPECT_EQ(Load(r, rec::Ticks), 2);
        EXPECT_EQ(Load(r, rec::Kind), operatorWait ? kRecordWaitOperator : kRecordWaitInputs);
        EXPECT_EQ(Load(r, rec::Interruptible), operatorWait);
        EXPECT_EQ(Load(r, rec::WaitMask), 0x0000000100000003LL);
        EXPECT_EQ(Load(r, rec::WaitWanted), 0x1LL);
        EXPECT_EQ(Load(r, rec::WaitMode), 2);
    }
}

TEST_F(StillRecordTest, DwellBringsTheMoveBeforeItToRest) {
    g_LaserMode = 3;
    // Takes slot 1, so the dwell goes into slot 2. Queueing the dwell must bring this move's end
    // speed to the 20 at which a dwell starts.
    Rapid(2000, 0, 0, 5000);
    g_MoveTarget[motion::kTargetDwell] = 0.1f;
    QueueDwell(0, 0, 0);
    EXPECT_EQ(Load(Rec(1), rec::EndSpeed), 20);
    EXPECT_EQ(Load(Rec(2), rec::RasterMode), 1);  // the dwell fires the laser pulse
}

TEST_F(StillRecordTest, CommandRecordWordsAndSpeed) {
    struct Case {
        int code;
        int speed;
    };
    // The code decides the speed at which the command is passed: 200 for code 13, 20 for code 5.
    // The move before it must end at that same speed, or the two records would not join.
    for (const Case& c : {Case{13, 200}, Case{5, 20}}) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        ResetMotionQueue();
        Rapid(2000, 0, 0, 5000);
        // All the values differ, so a word stored in the wrong place shows up.
        QueueCommandRecord(c.code, 11, 12, 13, 14, 15, 99);
        void* r = Rec(2);
        EXPECT_EQ(Load(r, rec::Kind), kRecordCommand);
        EXPECT_EQ(Load(r, rec::Ticks), 1);
        EXPECT_EQ(Load(r, rec::CommandCode), c.code);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Load(r, rec::CommandArgs, i), 11 + i);
        EXPECT_EQ(Load(r, rec::DisplayPos), 99);
        EXPECT_EQ(Load(r, rec::StartSpeed), c.speed);
        EXPECT_EQ(Load(r, rec::CruiseSpeed), c.speed);
        EXPECT_EQ(Load(r, rec::EndSpeed), c.speed);
        EXPECT_EQ(Load(Rec(1), rec::EndSpeed), c.speed);
    }
}

TEST_F(StillRecordTest, SyncRecordReleasedAtOnceWithTheMoveBeforeItsRampComputed) {
    // Must come before the first record is queued, since it overwrites the ramp fields of every
    // slot.
    PoisonRampFields();
    Rapid(2000, 0, 0, 5000);
    QueueSyncRecord(55);
    EXPECT_EQ(Load(Block(), shm::DeferredState), 2);
    EXPECT_EQ(Load(Rec(2), rec::Kind), kRecordSync);
    EXPECT_EQ(Load(Rec(2), rec::Ticks), 1);
    EXPECT_EQ(Load(Rec(2), rec::DisplayPos), 55);
    // Releasing the synchronisation record takes the planned move before it along, so both ramps
    // must be complete by now.
    EXPECT_EQ(StateOf(1), kRecordReleased);
    EXPECT_EQ(StateOf(2), kRecordReleased);
    EXPECT_EQ(Load(Rec(1), rec::EndSpeed), 20);
    ExpectRampComputed(1);
    ExpectRampComputed(2);
    // The record lasts a single tick and has no ramp down; the 0 has to be written over the
    // filler.
    EXPECT_EQ(Load(Rec(2), rec::DecelTicks), 0);
    EXPECT_EQ(g_MotionWriteIndex, 3);
}

TEST_F(StillRecordTest, EndMarkerReleasesEveryRecordBeforeIt) {
    PoisonRampFields();
    for (int i = 0; i < 4; ++i) Rapid(300, 0, 0, 8000);
    // The last move is still planned here, so its release below is the marker's doing.
    EXPECT_EQ(StateOf(4), kRecordPlanned);
    QueueEndMarker(123);
    // The marker has a state of its own instead of the released one, which is why the loop below
    // stops at record 4.
    EXPECT_EQ(StateOf(5), kRecordEndOfJob);
    EXPECT_EQ(Load(Rec(5), rec::DisplayPos), 123);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(StateOf(i), kRecordReleased) << i;
        ExpectRampComputed(i);
    }
    EXPECT_EQ(Load(Rec(4), rec::EndSpeed), 20);
    EXPECT_EQ(g_MotionWriteIndex, 6);
}

TEST_F(StillRecordTest, OutputBitsRideWithTheNextRecord) {
    RunUnderInterruptLock([&] {
        // A different nonzero word for each port, from 1 for port 0 to 46 for port 15, so a missed
        // or swapped port is noticed.
        for (int port = 0; port < 16; ++port) Store(Block(), shm::PortPending, port, 3u * port + 1);
    });
    QueueOutputBits();
    // Queueing outputs takes no slot. The words come out in the record of the next move, with one
    // mask bit set for each of the 16 ports.
    EXPECT_EQ(g_MotionWriteIndex, 1);
    EXPECT_EQ(StateOf(1), kRecordFree);
    Rapid(100, 0, 0, 1000);
    EXPECT_EQ(Load(Rec(1), rec::OutputMask), 0xFFFF);
    for (int port = 0; port < 16; ++port) EXPECT_EQ(Load(Rec(1), rec::OutputValues, port), 3 * port + 1) << port;
}

TEST_F(StillRecordTest, RecordActionOnlyWithTheFeedTimerOutput) {
    // With the feed timer output off the call changes nothing. With it on, the action goes into
    // the slot at the write index, which stays free until a record is written there.
    SetRecordAction(4);
    EXPECT_EQ(Load(Rec(1), rec::Action), 0);
    Store(Block(), shm::FeedTimerEnabled, 1);
    SetRecordAction(4);
    EXPECT_EQ(Load(Rec(1), rec::Action), 4);
    EXPECT_EQ(StateOf(1), kRecordFree);
}

TEST_F(StillRecordTest, PreviewRunsWriteNoRecords) {
    g_PreviewMode = 3;
    Rapid(100, 0, 0, 1000);
    g_MoveTarget[motion::kTargetDwell] = 0.5f;
    QueueDwell(0, 0, 0);
    QueueCommandRecord(1, 0, 0, 0, 0, 0, 0);
    QueueSyncRecord(0);
    QueueEndMarker(0);
    EXPECT_EQ(g_MotionWriteIndex, 1);
    // A synchronisation record outside preview leaves 2 here, so 0 shows that its request was held
    // back too.
    EXPECT_EQ(Load(Block(), shm::DeferredState), 0);
    for (int i = 0; i < RingLength(); ++i) EXPECT_EQ(StateOf(i), kRecordFree) << i;
}

}  // namespace
}  // namespace recordstest
