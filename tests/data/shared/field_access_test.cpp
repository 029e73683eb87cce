// Field accessors beyond plain placement: texts, indexes out of range, misaligned handshake
// words, and the controller's helpers under the interrupt lock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "tests/data/shared/block_buffer.h"

namespace {

// Gives each test its own zeroed block. The raw byte pointer lets a test compare what the
// accessors do with fixed byte offsets; buffer_ must be declared before block_, which is
// initialised from it.
class FieldAccessTest : public ::testing::Test {
protected:
    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
    unsigned char* block_ = buffer_->bytes;
};

// A text must fit together with its NUL and contain no NUL itself; otherwise the store returns
// false and leaves the field alone.
TEST_F(FieldAccessTest, TextIsStoredTerminatedOrRefusedWhole) {
    struct Case {
        std::string text;
        bool fits;
    };
    const Case cases[] = {
        {"", true},
        {"S$M3", true},
        {std::string(255, 'x'), true},   // 255 characters and the NUL fill 256 bytes
        {std::string(256, 'y'), false},  // no room for the NUL
        {std::string("A\0B", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        // Fills the field with a visible byte, so that the loops can tell a zeroed tail from old
        // content after a store, and an untouched field after a refusal. The field runs from 9352
        // to 9352 + 256 = 9608.
        std::memset(block_ + 9352, '#', 256);
        EXPECT_EQ(StoreText(block_, shm::DeferredCommandText, c.text), c.fits);
        if (c.fits) {
            EXPECT_EQ(LoadText(block_, shm::DeferredCommandText), c.text);
            for (std::size_t k = 9352 + c.text.size(); k < 9608; ++k) ASSERT_EQ(block_[k], 0) << k;
        } else {
            for (std::size_t k = 9352; k < 9608; ++k) ASSERT_EQ(block_[k], '#') << k;
        }
    }
    EXPECT_EQ(Load(block_, shm::DeferredState), 0);
}

TEST_F(FieldAccessTest, TextWithoutTerminatorReadsTheWholeField) {
    std::memcpy(block_ + 11704, "PIC0014Q99", 10);
    // The ten characters fill the field up to 11713. The Z right behind it would appear in the
    // result if the read ran on in search of a NUL.
    block_[11714] = 'Z';
    EXPECT_EQ(LoadText(block_, shm::CardVersionText), "PIC0014Q99");
}

// As 32 bits, -3 is 0xFFFFFFFD, so the lowest address holds 0xFD and the highest 0xFF. In the
// 64-bit mask, bit 40 is bit 0 of byte 40 / 8 = 5.
TEST_F(FieldAccessTest, NegativeValuesAreTwosComplementLittleEndian) {
    Store(block_, shm::QueueRunFlag, -3);
    EXPECT_EQ(block_[9348], 0xFD);
    EXPECT_EQ(block_[9351], 0xFF);
    Store(block_, shm::WaitInputMask, std::int64_t{1} << 40);
    EXPECT_EQ(block_[9052 + 5], 0x01);
    EXPECT_EQ(Load(block_, shm::WaitInputMask), std::int64_t{1} << 40);
}

using FieldAccessDeathTest = FieldAccessTest;

// Each statement runs in a child process, so the stop does not end the test program. For the
// two-level field the outer index 7 is accepted and the inner 10 refused, then the outer 8 is
// refused.
TEST_F(FieldAccessDeathTest, IndexOutsideAFieldStopsInsteadOfWritingANeighbour) {
    EXPECT_DEATH(Store(block_, shm::AxisPosition, 8, 1), "index out of range");
    EXPECT_DEATH(Store(block_, shm::AxisPosition, -1, 1), "index out of range");
    EXPECT_DEATH(Load(block_, shm::CardAnswerState, 15), "index out of range");
    EXPECT_DEATH(Store(block_, shm::Motor2LowLimitAlt, 7, 10, 1), "inner index out of range");
    EXPECT_DEATH(Load(block_, shm::Motor2LowLimitAlt, 8, 0), "index out of range");
}

TEST_F(FieldAccessDeathTest, RingIndexOutsideTheRingStops) {
    // Room for two records of 272 bytes, so only 0 and 1 are valid; index 2 would start right
    // behind the array.
    alignas(64) unsigned char ring[272 * 2] = {};
    EXPECT_DEATH(RecordAt(ring, 2, 2), "ring index out of range");
    EXPECT_DEATH(RecordAt(ring, 2, -1), "ring index out of range");
}

TEST_F(FieldAccessDeathTest, HandshakeWordOnAMisalignedBlockStops) {
    // The buffer is 64-byte aligned and this word sits at offset 9348, a multiple of four, so
    // moving the base by one byte is enough to misalign it.
    EXPECT_DEATH(Store(block_ + 1, shm::QueueRunFlag, 1), "misaligned handshake word");
    EXPECT_DEATH(Load(block_ + 2, shm::ConsumerIndex), "misaligned handshake word");
}

// The outer call already holds the lock when LockedLoad asks for it. Code inside
// RunUnderInterruptLock therefore has to use the plain Load and Store.
TEST_F(FieldAccessDeathTest, TakingTheInterruptLockTwiceStopsInsteadOfHanging) {
    EXPECT_DEATH(RunUnderInterruptLock([&] { return LockedLoad(block_, shm::LaserPowerOn); }),
                 "interrupt lock taken again");
}

TEST_F(FieldAccessTest, LockedHelpersHoldTheLockAndChangeTheWord) {
    EXPECT_FALSE(InterruptLockHeld());
    EXPECT_TRUE(RunUnderInterruptLock([] { return InterruptLockHeld(); }));
    EXPECT_FALSE(InterruptLockHeld());

    EXPECT_EQ(LockedAdd(block_, shm::LaserPowerOn, 1), 1);
    EXPECT_EQ(LockedAdd(block_, shm::LaserPowerOn, 1), 2);
    EXPECT_EQ(LockedAdd(block_, shm::LaserPowerOn, -1), 1);
    EXPECT_EQ(LockedLoad(block_, shm::LaserPowerOn), 1);

    // A stop code is written only when it is higher than the one being handled.
    LockedStore(block_, shm::StopCodeActive, 2);
    auto raise = [&](int code) {
        return RunUnderInterruptLock([&] {
            // The comparison and the write share one hold of the lock, so the active code cannot
            // change between them. With 2 active, 1 is refused and the request stays 0, while 3 is
            // written.
            if (code <= Load(block_, shm::StopCodeActive)) return false;
            Store(block_, shm::StopRequest, code);
            return true;
        });
    };
    EXPECT_FALSE(raise(1));
    EXPECT_EQ(LockedLoad(block_, shm::StopRequest), 0);
    EXPECT_TRUE(raise(3));
    EXPECT_EQ(LockedLoad(block_, shm::StopRequest), 3);

    // LockedUpdate returns the value after the change: 0 passes through as 0, and a stored 3 comes
    // back as -1.
    EXPECT_EQ(LockedUpdate(block_, shm::InputStopRequest, [](int v) { return v == 3 ? -1 : v; }), 0);
    LockedStore(block_, shm::InputStopRequest, 3);
    EXPECT_EQ(LockedUpdate(block_, shm::InputStopRequest, [](int v) { return v == 3 ? -1 : v; }), -1);

    // Writes entry 1 only; entry 0 must still read 0.
    LockedStore(block_, shm::RasterBufferFull, 1, 1);
    EXPECT_EQ(LockedLoad(block_, shm::RasterBufferFull, 1), 1);
    EXPECT_EQ(LockedLoad(block_, shm::RasterBufferFull, 0), 0);
    EXPECT_FALSE(InterruptLockHeld());
}

}  // namespace
