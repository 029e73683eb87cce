// The fixture's bring-up and take-down, in the card link's order.
#include "driver_fixture.h"

#include <cstdlib>

#include "data/shared/motion_record.h"

namespace drivertest {

// The callback and the readers take the same mutex, so an access reported from another thread
// can't disturb a list being read.
void RegisterLog::Attach(cardkit::Device* device) {
  cardkit::SetRegisterObserver(device, [this](const cardkit::RegisterAccess& access) {
    std::lock_guard lock(mutex_);
    accesses_.push_back(access);
  });
}

// Swaps the list for an empty one under the lock, so each call returns only what was recorded
// since the previous Take.
std::vector<cardkit::RegisterAccess> RegisterLog::Take() {
  std::lock_guard lock(mutex_);
  return std::exchange(accesses_, {});
}

std::vector<cardkit::RegisterAccess> RegisterLog::Writes() {
  std::lock_guard lock(mutex_);
  std::vector<cardkit::RegisterAccess> writes;
  for (const auto& a : accesses_) {
    if (a.write) {
      writes.push_back(a);
    }
  }
  return writes;
}

bool Touches(const cardkit::RegisterAccess& a, cardsim::RegisterRef ref) {
  return a.space == static_cast<uint32_t>(ref.space) && a.offset == ref.offset;
}

bool IsWrite(const cardkit::RegisterAccess& a, cardsim::RegisterRef ref, uint32_t value) {
  return a.write && Touches(a, ref) && a.value == value;
}

void ToolkitFixture::SetUp() {
  ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
  ASSERT_EQ(cardkit::DriverOpen(), kKpStatusOk);
}

// Closes from the inside out: device, driver, then the toolkit's state. device_ is null when the
// card was never opened, and then only the outer layers are undone. Removing the variable keeps
// the simulated card from showing up in a later test of the same process.
void ToolkitFixture::TearDown() {
  if (device_ != nullptr) {
    EXPECT_EQ(cardkit::DeviceClose(device_), kKpStatusOk);
    device_ = nullptr;
  }
  cardkit::DriverClose();
  EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
  unsetenv(cardsim::kSimCardVariable);
}

// The variable must be set before the scan, which is how the toolkit comes to find the simulated
// card; card_ can be fetched only after that. Faults are applied before the device is opened.
void ToolkitFixture::OpenSimCard(const std::string& identity, unsigned faults) {
  setenv(cardsim::kSimCardVariable, identity.c_str(), 1);
  cardkit::PciScanResult scan;
  ASSERT_EQ(cardkit::PciScanDevices(cardkit::kMotionCardVendor, cardkit::kMotionCardDevice,
                                    &scan),
            kKpStatusOk);
  ASSERT_EQ(scan.deviceCount, 1u);
  card_ = cardkit::SimulatedCard();
  ASSERT_NE(card_, nullptr);
  card_->SetFaults(faults);
  cardkit::CardDescription description;
  description.slot = scan.slots[0];
  // Fills in the resources of the slot found by the scan. The board ranges are appended after this
  // call, behind the card's own items.
  ASSERT_EQ(cardkit::PciGetDeviceInfo(&description), kKpStatusOk);
  for (const DioFit& board : dioBoards_) {
    card_->FitDioBoard(board.space, board.chips);
    ASSERT_LT(description.itemCount, static_cast<uint32_t>(cardkit::kMaxResourceItems));
    // Each chip takes four bytes and each space gets its own 0x100 window: one chip in space 5
    // lies at 0xE500 with length 4, two chips in space 6 at 0xE600 with length 8.
    description.items[description.itemCount++] = {
        cardkit::kItemIo, 0, 0xE000u + 0x100u * static_cast<uint32_t>(board.space),
        4u * static_cast<uint32_t>(board.chips), static_cast<uint32_t>(board.space), 0, 0};
  }
  cardkit::OpenOptions options;
  options.pluginFolder = kPluginFolder;
  options.cardClockByHand = cardClockByHand_;
  ASSERT_EQ(cardkit::PciDeviceOpen(&device_, description, "Brenlok", options), kKpStatusOk);
}

uint32_t ToolkitFixture::Send(uint32_t message, void* data) {
  // A value that the tests never expect as an answer, so a plug-in that writes no result isn't
  // mistaken for one that answered 0 or 1.
  uint32_t result = 0xDEAD;
  EXPECT_EQ(cardkit::CallKerPlug(device_, message, data, &result), kKpStatusOk);
  return result;
}

// Identify comes first, then the block, then the ring. The ring length and the register references
// are stored after the hand-over, which works because the plug-in reads the same memory that
// block_ points to.
void DriverFixture::SetUp() {
  ToolkitFixture::SetUp();
  OpenSimCard();
  KpVersionRecord version{};
  ASSERT_EQ(Send(kKpIdentify, &version), 1u);
  ASSERT_EQ(cardkit::DmaContigBufLock(device_, &block_, 8, sizeof(AppDriverSharedMemory),
                                      &blockDma_),
            kKpStatusOk);
  ASSERT_EQ(Send(kKpSharedBlock, blockDma_), 1u);
  ASSERT_EQ(cardkit::DmaContigBufLock(device_, &ring_, 8, kRingRecords * sizeof(MotionRecord),
                                      &ringDma_),
            kKpStatusOk);
  ASSERT_EQ(Send(kKpMotionQueue, ringDma_), 1u);
  Store(block_, shm::MotionQueueLength, kRingRecords);
  SetUpCardRegisters();
  SetUpOutputImage();
}

// Interrupts go off first and the plug-in forgets both buffers before they are unlocked, so it
// never holds memory that is already gone. The answers aren't checked, since a test may have freed
// a buffer itself.
void DriverFixture::TearDown() {
  if (device_ != nullptr) {
    cardkit::IntDisable(device_);
    Send(kKpFreeSharedBlock);
    Send(kKpFreeMotionQueue);
  }
  cardkit::DmaBufUnlock(blockDma_);
  cardkit::DmaBufUnlock(ringDma_);
  ToolkitFixture::TearDown();
}

// Each reference is an address space followed by a byte offset; the three counters sit four bytes
// apart in space 1, with their control register right after them at 0x0C.
void DriverFixture::SetUpCardRegisters() {
  Store(block_, shm::IntCtlA, CardRegisterRef{0, 0x38});
  Store(block_, shm::IntCtlB, CardRegisterRef{1, 0x1C});
  Store(block_, shm::TimerCtl, CardRegisterRef{1, 0x0C});
  Store(block_, shm::Counter0, CardRegisterRef{1, 0x00});
  Store(block_, shm::Counter1, CardRegisterRef{1, 0x04});
  Store(block_, shm::Counter2, CardRegisterRef{1, 0x08});
  Store(block_, shm::Dio24Space, 5);
  Store(block_, shm::Dio48Space, 6);
  Store(block_, shm::IntCtlAOn, static_cast<int32_t>(kIntCtlAOn));
  Store(block_, shm::IntCtlAOff, static_cast<int32_t>(kIntCtlAOff));
  Store(block_, shm::IntCtlBOn, static_cast<int32_t>(kIntCtlBOn));
  Store(block_, shm::IntCtlBOff, static_cast<int32_t>(kIntCtlBOff));
  Store(block_, shm::InputPortSpace, 0, 1);
  Store(block_, shm::InputPortOffset, 0, 0x10);
  Store(block_, shm::OutputPortSpace, 0, 1);
  Store(block_, shm::OutputPortOffset, 0, 0x14);
  // Uses the simulated card's own clock rate, so tick periods worked out from this field agree
  // with the card's timing.
  Store(block_, shm::TickClock, static_cast<int32_t>(cardsim::kTickClockHz));
}

void DriverFixture::SetUpOutputImage() {
  Store(block_, shm::OutputImage, kRunLineImage);
  Store(block_, shm::OutputRegister, kRunLineImage);
  // All bits set, so ANDing the output word with either mask leaves it unchanged and the run line
  // survives.
  Store(block_, shm::IdleAndMask, -1);
  Store(block_, shm::RunAndMask, -1);
  Store(block_, shm::LoopsPerInterrupt, 50);
}

// The mailbox fields must be filled before the message goes out, because the plug-in reads them
// from the block while handling it. The stores succeed even when the plug-in has given up the
// block; the message then answers 0.
uint32_t DriverFixture::SendCardCommand(uint8_t code, uint8_t mode, uint16_t value,
                                        uint8_t extra) {
  Store(block_, shm::CardCommandCode, code);
  Store(block_, shm::CardCommandMode, mode);
  Store(block_, shm::CardCommandValue, value);
  Store(block_, shm::CardCommandExtra, extra);
  return Send(kKpSendCardCommand);
}

}  // namespace drivertest
