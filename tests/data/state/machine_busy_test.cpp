// The busy test and the axis count, over every combination of the flags they read.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "data/state/machine_busy.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"

namespace {

// Drives the busy test and the axis count through the inputs they read: global flags set directly,
// and block fields written into a private buffer. The block counts only while g_SharedMemory
// points at that buffer, so a test chooses between a linked and an unlinked card by setting this
// pointer. The globals outlive a test, hence the reset before and after each one.
class MachineBusyTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMotionState(); }
    // Runs before buffer_ is destroyed, so g_SharedMemory is cleared while the block it points at
    // still exists.
    void TearDown() override { ResetMotionState(); }

    AppDriverSharedMemory* Block() { return buffer_->Block(); }

    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
};

TEST_F(MachineBusyTest, TruthTable) {
    // A default-constructed thread object runs nothing and needs no join before it is destroyed.
    std::thread jobThreadObject;  // only its existence counts
    struct Case {
        bool block;
        int runFlag;
        int jog;
        int preview;
        bool jobThread;
        bool busy;
    };
    // Any one source is enough. The run flag counts when it is nonzero, so 1, 5 and -1 all mean
    // busy.
    const Case cases[] = {
        {false, 0, 0, 0, false, false},  // no card link yet: nothing runs
        {true, 0, 0, 0, false, false},
        {true, 1, 0, 0, false, true},
        {true, -1, 0, 0, false, true},   // a stopped run that has not been reset
        {true, 5, 0, 0, false, true},
        {true, 0, 1, 0, false, true},
        {true, 0, 0, 2, false, true},
        {true, 0, 0, 3, false, true},
        {true, 0, 0, 4, false, true},
        {true, 0, 0, 0, true, true},
        {false, 0, 1, 0, false, true},   // the flags count without a block
        {false, 0, 0, 3, false, true},
        {false, 0, 0, 0, true, true},
        {true, 1, 1, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.block << ' ' << c.runFlag << ' ' << c.jog << ' '
                                          << c.preview << ' ' << c.jobThread);
        // Every input is set again for each case, so nothing carries over from the case before.
        Store(buffer_->bytes, shm::QueueRunFlag, c.runFlag);
        g_SharedMemory = c.block ? Block() : nullptr;
        g_JogContinuous = c.jog;
        g_PreviewMode = c.preview;
        g_JobThread = c.jobThread ? &jobThreadObject : nullptr;
        EXPECT_EQ(IsMachineBusy(), c.busy);
    }
}

TEST_F(MachineBusyTest, AxisCountComesFromTheBlockAndBoundsThePerAxisArrays) {
    // Without a block the count is 0, so loops over the axes do nothing.
    EXPECT_EQ(GetAxisCount(), 0);
    g_SharedMemory = Block();
    struct Case {
        int stored;
        int count;
    };
    // The stored number is clamped to 0 to 8: 9 gives 8 and -2 gives 0.
    for (const Case& c : {Case{3, 3}, Case{8, 8}, Case{1, 1}, Case{0, 0}, Case{9, 8}, Case{-2, 0}}) {
        Store(buffer_->bytes, shm::AxisCount, c.stored);
        EXPECT_EQ(GetAxisCount(), c.count) << c.stored;
    }
}

TEST_F(MachineBusyTest, ResetRestoresStartUpValues) {
    g_SharedMemory = Block();
    g_MotionQueueLength = 500;
    g_MotionWriteIndex = 7;
    g_MotionPrevIndex = 6;
    g_PreviewMode = 3;
    g_JogContinuous = 1;
    ResetMotionState();
    EXPECT_EQ(g_SharedMemory, nullptr);
    EXPECT_EQ(g_MotionRecords, nullptr);
    EXPECT_EQ(g_MotionQueueLength, 0);
    // The write index starts at 1, one ahead of the previous index, not at 0 like the other
    // counters.
    EXPECT_EQ(g_MotionWriteIndex, 1);
    EXPECT_EQ(g_MotionPrevIndex, 0);
    EXPECT_EQ(g_PreviewMode, 0);
    EXPECT_EQ(g_JogContinuous, 0);
    EXPECT_EQ(g_JobThread.load(), nullptr);
    EXPECT_FALSE(IsMachineBusy());
}

}  // namespace
