// The ring's controller side: free count and full test, advancing, the resets, the
// preview release and the shared words it reads and writes.
#include <cstring>

#include "motion/display/display_queue.h"
#include "tests/motion/records_fixture.h"

namespace recordstest {
namespace {

using MotionQueueTest = RecordsTest;

TEST_F(MotionQueueTest, FreeCountAndFullTest) {
    // `free` is (consumer - write - 1) modulo the 16 records, as one record always stays unused.
    // Consumer 3 and write 10 give -8, so 8 free; equal indices give 15, an empty ring.
    struct Case {
        int consumer;
        int write;
        int free;
    };
    const Case cases[] = {{1, 1, 15}, {5, 4, 0}, {0, 15, 0}, {3, 10, 8}, {10, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "consumer " << c.consumer << " write " << c.write);
        ResetMotionQueue();
        // A full test can start an engine whose flag is 0. Any other value keeps that side effect
        // out of this test.
        Store(Block(), shm::QueueRunFlag, -1);
        Store(Block(), shm::ConsumerIndex, c.consumer);
        // Equal indices mean an empty ring, so that record stays free. Otherwise the consumer
        // stands on a record that is being run.
        if (c.consumer != c.write) Store(Rec(c.consumer), rec::State, kRecordRunning);
        g_MotionWriteIndex = c.write;
        EXPECT_EQ(MotionQueueFreeCount(), c.free);
        // Asking for 0 records still needs one free, so this is true exactly when the count is 0.
        // For larger requests the ring is full when fewer records are free than asked for.
        EXPECT_EQ(MotionQueueFull(0), c.free == 0);
        EXPECT_TRUE(MotionQueueFull(c.free + 1));
        EXPECT_TRUE(MotionQueueLow(c.free + 1));
        // With nothing free the request would be 0, which the full test already answers with true,
        // so the opposite check only holds for a positive count.
        if (c.free > 0) {
            EXPECT_FALSE(MotionQueueFull(c.free));
            EXPECT_FALSE(MotionQueueLow(c.free));
        }
    }
}

TEST_F(MotionQueueTest, FullRingStartsAStoppedEngineOutsidePreview) {
    // Only a flag of 0 outside preview changes, to 1. The values -1 and 2 must survive, and so
    // must 0 in a preview.
    struct Case {
        int preview;
        int runFlag;
        int after;
    };
    const Case cases[] = {{0, 0, 1}, {0, -1, -1}, {0, 2, 2}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preview " << c.preview << " flag " << c.runFlag);
        g_PreviewMode = c.preview;
        Store(Block(), shm::QueueRunFlag, c.runFlag);
        // An empty ring of 16 has 15 free records, so asking for 16 reports a full ring without
        // having to fill one.
        EXPECT_TRUE(MotionQueueFull(16));
        EXPECT_EQ(Load(Block(), shm::QueueRunFlag), c.after);
        // The full test may just have set the flag to 1. Putting it back lets the next check show
        // that MotionQueueLow leaves the flag alone.
        Store(Block(), shm::QueueRunFlag, c.runFlag);
        MotionQueueLow(16);
        EXPECT_EQ(Load(Block(), shm::QueueRunFlag), c.runFlag);
    }
    // This relies on the last case leaving g_PreviewMode at 3, so a case added after it must be a
    // preview one too.
    EXPECT_FALSE(MotionQueueLow(16));  // a preview run never waits for the ring
}

TEST_F(MotionQueueTest, AdvanceWrapsAndClearsTheNewRecord) {
    // Index 15 is the last of the ring, so the advance must wrap to record 0. That record is
    // filled with leftovers first, to show that the advance clears the record it moves onto.
    g_MotionWriteIndex = 15;
    void* r = Rec(0);
    Store(r, rec::Kind, kRecordMove);
    Store(r, rec::DisplayPos, 5);
    Store(r, rec::FeedLimit, 9);
    Store(r, rec::ProbeFlags, 3);
    Store(r, rec::LaserPower, 8);
    AdvanceMotionQueue();
    EXPECT_EQ(g_MotionPrevIndex, 15);
    EXPECT_EQ(g_MotionWriteIndex, 0);
    EXPECT_EQ(Load(r, rec::Kind), kRecordNone);
    // The display position and the laser word use -1 for "none", because 0 would be a value; the
    // other fields here clear to 0.
    EXPECT_EQ(Load(r, rec::DisplayPos), -1);
    EXPECT_EQ(Load(r, rec::FeedLimit), 0);
    EXPECT_EQ(Load(r, rec::ProbeFlags), 0);
    EXPECT_EQ(Load(r, rec::LaserPower), -1);
}

// Gives both resets the same dirty start and the same checks, so each test only spells out where
// ResetMotionQueue and ClearMotionQueue differ.
class ResetTest : public RecordsTest {
protected:
    // Leftovers of a stopped run in every record and shared word the resets touch.
    void LeaveAStoppedRun() {
        // The pattern makes every byte nonzero, so a field a reset forgets cannot pass for a
        // cleared one. The display positions must be stored after it, or it would overwrite them.
        std::memset(g_MotionRecords, 0x5A, sizeof(MotionRecord) * RingLength());
        for (int i = 0; i < RingLength(); ++i) Store(Rec(i), rec::DisplayPos, 1000 + i);
        Store(Block(), shm::RasterActive, 1);
        Store(Block(), shm::StopCodeActive, 3);
        Store(Block(), shm::StopCountdown, 5);
        Store(Block(), shm::QueueRunFlag, -2);
        Store(Block(), shm::ConsumerIndex, 7);
        Store(Block(), shm::DirInvertMask, 0x105);
        Store(Block(), shm::StepInvertMask, 0x30);
        g_MotionWriteIndex = 9;
        g_MotionPrevIndex = 8;
        g_RecordKindNext = 2;
        g_ProbeFlagsNext = 1;
        g_SlowLoopsNext = 4;
        g_CurrentPlan.steps[1] = 7;
        g_PreviousPlan.feedLimited = 1;
    }

    // With `displayPosKept` record i must still hold 1000 + i; without it, -1. All other checks
    // are the same for both resets.
    void ExpectIdleRecords(bool displayPosKept) {
        for (int i = 0; i < RingLength(); ++i) {
            SCOPED_TRACE(testing::Message() << "record " << i);
            void* r = Rec(i);
            EXPECT_EQ(Load(r, rec::State), kRecordFree);
            EXPECT_EQ(Load(r, rec::Kind), kRecordNone);
            EXPECT_EQ(Load(r, rec::Interruptible), 0);
            for (int axis = 0; axis < app::kMaxAxes; ++axis) {
                EXPECT_EQ(Load(r, rec::AxisIncrement, axis), 0);
                EXPECT_EQ(Load(r, rec::AxisDir, axis), 0);
            }
            // Idle speeds are 20, not 0, unlike the tick counts below.
            EXPECT_EQ(Load(r, rec::StartSpeed), 20);
            EXPECT_EQ(Load(r, rec::CruiseSpeed), 20);
            EXPECT_EQ(Load(r, rec::EndSpeed), 20);
            EXPECT_EQ(Load(r, rec::Ticks), 0);
            EXPECT_EQ(Load(r, rec::DecelTicks), 0);
            EXPECT_EQ(Load(r, rec::LimitMask), 0);
            EXPECT_EQ(Load(r, rec::OutputMask), 0);
            EXPECT_EQ(Load(r, rec::Action), 0);
            EXPECT_EQ(Load(r, rec::RasterMode), 0);
            EXPECT_EQ(Load(r, rec::DisplayPos), displayPosKept ? 1000 + i : -1);
            EXPECT_EQ(Load(r, rec::FeedLimit), 0);
            EXPECT_EQ(Load(r, rec::ProbeFlags), 0);
            EXPECT_EQ(Load(r, rec::KnifeActive), 0);
            EXPECT_EQ(Load(r, rec::KnifeWrap), 0);
            EXPECT_EQ(Load(r, rec::RasterBuffer), 255);
            EXPECT_EQ(Load(r, rec::PowerPerFeed), 0);
            EXPECT_EQ(Load(r, rec::LaserPower), -1);
            EXPECT_EQ(Load(r, rec::ScanSync), 0);
        }
        // Consumer and write index both stand on 1, which is an empty ring, with the previous
        // index one behind at 0.
        EXPECT_EQ(g_MotionPrevIndex, 0);
        EXPECT_EQ(g_MotionWriteIndex, 1);
        EXPECT_EQ(Load(Block(), shm::ConsumerIndex), 1);
        EXPECT_EQ(Load(Block(), shm::QueueRunFlag), 0);
        EXPECT_EQ(Load(Block(), shm::RasterActive), 0);
        EXPECT_EQ(g_RecordKindNext, 0);
        EXPECT_EQ(g_ProbeFlagsNext, 0);
        EXPECT_EQ(g_SlowLoopsNext, 0);
    }
};

TEST_F(ResetTest, ResetPutsTheRingAndTheStopWordsBack) {
    LeaveAStoppedRun();
    ResetMotionQueue();
    ExpectIdleRecords(false);
    EXPECT_EQ(Load(Block(), shm::StopCodeActive), 0);
    EXPECT_EQ(Load(Block(), shm::StopCountdown), 0x7FFF);
    // The low byte of the direction mask 0x105 joined with the step mask 0x30 gives 0x35; bit 8 of
    // the direction mask does not fit in the byte.
    EXPECT_EQ(Load(Block(), shm::PolarityByte), 0x35);
    EXPECT_EQ(Load(Block(), shm::PolarityByteCopy), 0x35);
    EXPECT_EQ(g_CurrentPlan.steps[1], 0);
    EXPECT_EQ(g_PreviousPlan.feedLimited, 0);
}

// The stop code and the countdown keep the values of the stopped run, where the full reset puts
// them back to 0 and 0x7FFF.
TEST_F(ResetTest, ClearKeepsStopWordsAndDisplayPositions) {
    LeaveAStoppedRun();
    ClearMotionQueue();
    ExpectIdleRecords(true);
    EXPECT_EQ(Load(Block(), shm::StopCodeActive), 3);
    EXPECT_EQ(Load(Block(), shm::StopCountdown), 5);
}

TEST_F(MotionQueueTest, PreviewReleaseFreesWhatTheEngineWouldHaveRun) {
    Store(Block(), shm::ConsumerIndex, 2);
    // The release passes running records as well as released ones and halts at the first planned
    // one, so the consumer goes from 2 to 5. Without an end marker the run flag stays 0.
    const std::uint8_t states[] = {kRecordReleased, kRecordRunning, kRecordReleased, kRecordPlanned};
    for (int i = 0; i < 4; ++i) Store(Rec(2 + i), rec::State, states[i]);
    ReleaseDoneRecords();
    EXPECT_EQ(Load(Block(), shm::ConsumerIndex), 5);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(StateOf(i), kRecordFree) << i;
    EXPECT_EQ(StateOf(5), kRecordPlanned);
    EXPECT_EQ(Load(Block(), shm::QueueRunFlag), 0);

    // Record 5 can now be freed, which brings the consumer to the end marker at 6. It stops there,
    // and the marker ends the run: flag -1, run state 0, and the display position moves from 99 to
    // the display queue's write position.
    Store(Rec(5), rec::State, kRecordReleased);
    Store(Rec(6), rec::State, kRecordEndOfJob);
    Store(Block(), shm::DisplayPosition, 99);
    Store(Block(), shm::RunState, 10);
    ReleaseDoneRecords();
    EXPECT_EQ(Load(Block(), shm::ConsumerIndex), 6);
    EXPECT_EQ(Load(Block(), shm::QueueRunFlag), -1);
    EXPECT_EQ(Load(Block(), shm::RunState), 0);
    EXPECT_EQ(Load(Block(), shm::DisplayPosition), DisplayWritePosition());
}

// A stopped run's records stay in the ring, and the idle engine still starts a released
// one: at the job's end none may carry a display position into the emptied display queue.
TEST_F(MotionQueueTest, DroppedDisplayPositionsLeaveTheRecordsAsTheyWere) {
    // One record in each of four states, with positions 40 to 43, shows that the drop does not
    // depend on the state and does not change it.
    const std::uint8_t states[] = {kRecordRunning, kRecordReleased, kRecordPlanned, kRecordFree};
    for (int i = 0; i < 4; ++i) {
        Store(Rec(2 + i), rec::State, states[i]);
        Store(Rec(2 + i), rec::DisplayPos, 40 + i);
    }
    Store(Block(), shm::DisplayPosition, 40);
    DropRingDisplayPositions();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Load(Rec(2 + i), rec::DisplayPos), -1) << i;
        EXPECT_EQ(StateOf(2 + i), states[i]) << i;
    }
    EXPECT_EQ(Load(Block(), shm::DisplayPosition), 40) << "what is published stays until the queue is emptied";
}

TEST_F(MotionQueueTest, AxisPositionsInAndOut) {
    WriteAxisPositions(1, -2, 3, -4, 5, -6, 7, -8);
    // The zeros show which entries the read fills: with 3 axes asked for, entry 3 must not become
    // -4.
    std::int32_t positions[app::kMaxAxes] = {};
    ReadAxisPositions(positions, 3);
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], -2);
    EXPECT_EQ(positions[2], 3);
    EXPECT_EQ(positions[3], 0);  // only the axes asked for
    // The read stopped at three axes, so the last of the eight written values is checked in the
    // shared block itself.
    EXPECT_EQ(Load(Block(), shm::AxisPosition, 7), -8);
}

}  // namespace
}  // namespace recordstest
