// Locked buffers and their hand-over: the plug-in works on the very memory the
// controller locked, and a message that needs a buffer not handed over changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "driver_fixture.h"

namespace drivertest {
namespace {

using BufferTest = DriverFixture;

TEST_F(BufferTest, LockedBuffersAreZeroedAlignedAndTheirOwnAddress) {
  void* address = nullptr;
  KpDma* dma = nullptr;
  ASSERT_EQ(cardkit::DmaContigBufLock(device_, &address, 8, 11781, &dma), kKpStatusOk);
  ASSERT_NE(dma, nullptr);
  EXPECT_EQ(dma->address, address);
  EXPECT_NE(dma->handle, 0u);
  // The fixture's own block is still locked at this point, so two live locks must carry different
  // handles.
  EXPECT_NE(dma->handle, blockDma_->handle);
  EXPECT_EQ(dma->bytes, 11781u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(address) % 64, 0u);
  const auto* bytes = static_cast<const unsigned char*>(address);
  EXPECT_TRUE(std::all_of(bytes, bytes + 11781, [](unsigned char b) { return b == 0; }));
  EXPECT_EQ(cardkit::DmaBufUnlock(dma), kKpStatusOk);

  // dma still holds the pointer of the buffer just unlocked, so the null check after this call
  // shows that a refused lock clears the output instead of leaving the old value.
  EXPECT_NE(cardkit::DmaContigBufLock(nullptr, &address, 8, 64, &dma), kKpStatusOk);
  EXPECT_EQ(dma, nullptr);
  EXPECT_NE(cardkit::DmaContigBufLock(device_, &address, 8, 0, &dma), kKpStatusOk);
}

// The controller writes the register references after message 3, through its own
// address: the plug-in's interrupt enable finds them there.
TEST_F(BufferTest, ThePluginReadsTheSharedBlockTheControllerWrites) {
  // Set-up stored 0x21 in this field, so 0x821 on the card shows that the enable takes the value
  // from the block when it is called, not from a copy made at hand-over.
  Store(block_, shm::IntCtlBOn, 0x821);
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  EXPECT_EQ(card_->State().intCtlB, 0x821u);
  EXPECT_EQ(card_->State().intCtlA, kIntCtlAOn);
}

TEST_F(BufferTest, WithoutTheSharedBlockCardMessagesDoNothingAndAnswerZero) {
  // Only the plug-in's hold on the block ends here. The memory stays locked with the register
  // references still in it, so handing over the same descriptor below is enough to make card
  // commands work again.
  ASSERT_EQ(Send(kKpFreeSharedBlock), 1u);
  for (uint32_t message : {7u, 8u, 10u, 12u, 16u, 17u, 20u, 34u}) {
    EXPECT_EQ(Send(message), 0u) << message;
  }
  EXPECT_NE(cardkit::IntEnable(device_), kKpStatusOk) << "no block to read the registers from";
  EXPECT_TRUE(card_->CommandLog().empty());
  EXPECT_EQ(card_->State().outputRegister, 0u);
  ASSERT_EQ(Send(kKpSharedBlock, blockDma_), 1u);
  EXPECT_EQ(SendCardCommand(226, 1, 5, 0), 1u);
}

TEST_F(BufferTest, HandOverMessagesNeedADescriptor) {
  struct Case {
    uint32_t give;
    uint32_t forget;
  };
  for (const Case& c : {Case{kKpMotionQueue, kKpFreeMotionQueue},
                        Case{kKpRasterBuffer0, kKpFreeRasterBuffers},
                        Case{kKpRasterBuffer1, kKpFreeRasterBuffers},
                        Case{kKpPowerTable, kKpFreePowerTable}}) {
    EXPECT_EQ(Send(c.give, nullptr), 0u) << c.give;
    KpDma empty{};
    EXPECT_EQ(Send(c.give, &empty), 0u) << c.give << " with no address";
    // The ring's descriptor serves for each kind of buffer, since the message asks only for a
    // descriptor with an address. The plug-in forgets it again before the next case.
    EXPECT_EQ(Send(c.give, ringDma_), 1u) << c.give;
    EXPECT_EQ(Send(c.forget), 1u) << c.forget;
  }
  EXPECT_EQ(Send(kKpSharedBlock, nullptr), 0u);
  EXPECT_EQ(SendCardCommand(226, 1, 5, 0), 1u) << "the block handed over before stays";
}

}  // namespace
}  // namespace drivertest
