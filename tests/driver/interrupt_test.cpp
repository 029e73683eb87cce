// Interrupts: enable and disable through the toolkit, the interrupt thread running the
// plug-in's interrupt entry, and the card command that stops the card interrupting.
//
// The card clock runs by hand; the interrupt thread is real, so the waits on it are
// bounded and generous and nothing depends on how fast it runs.
#include <chrono>
#include <thread>
#include <vector>

#include "driver_fixture.h"

namespace drivertest {
namespace {

using Access = cardkit::RegisterAccess;
constexpr auto kInterruptPatience = std::chrono::seconds(20);

class InterruptTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    ASSERT_EQ(Send(kKpResetCard), 2u);
    card_->ClearLogs();
    registers_.Attach(device_);
  }

  // Advances the card clock until the interrupt thread has served `count` interrupts
  // since the enable; false when it did not within the patience.
  bool ServeInterrupts(uint64_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kInterruptPatience;
    while (cardkit::IntCount(device_) < count) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      if (card_->PendingInterrupts() == 0) {
        card_->AdvanceSeconds(0.005);
      }
      std::this_thread::yield();
    }
    return true;
  }

  RegisterLog registers_;
};

bool IsMask(const Access& a, const Access& b) {
  return IsWrite(a, cardsim::kIntCtlB, kIntCtlBOff) && IsWrite(b, cardsim::kIntCtlA, kIntCtlAOff);
}

bool IsUnmask(const Access& a, const Access& b) {
  return IsWrite(a, cardsim::kIntCtlB, kIntCtlBOn) && IsWrite(b, cardsim::kIntCtlA, kIntCtlAOn);
}

TEST_F(InterruptTest, EnableAndDisableWriteBothInterruptControlRegisters) {
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  EXPECT_TRUE(cardkit::IntIsEnabled(device_));
  EXPECT_NE(cardkit::IntEnable(device_), kKpStatusOk) << "already enabled";
  auto writes = registers_.Take();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_TRUE(IsUnmask(writes[0], writes[1]));
  EXPECT_EQ(card_->State().intCtlA, kIntCtlAOn);
  EXPECT_EQ(card_->State().intCtlB, kIntCtlBOn);

  ASSERT_EQ(cardkit::IntDisable(device_), kKpStatusOk);
  EXPECT_FALSE(cardkit::IntIsEnabled(device_));
  writes = registers_.Take();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_TRUE(IsMask(writes[0], writes[1]));
  EXPECT_EQ(card_->State().intCtlA, kIntCtlAOff);
  EXPECT_EQ(card_->State().intCtlB, kIntCtlBOff);
  EXPECT_NE(cardkit::IntDisable(device_), kKpStatusOk) << "already disabled";
}

// Each interrupt runs one step of the plug-in: mask, status read, the queued card
// commands, the output word, unmask. A command queued by message 35 goes out once, with
// the next interrupt.
TEST_F(InterruptTest, EachInterruptMasksSendsTheQueueAndUnmasks) {
  Store(block_, shm::VectorLaserEnabled, 1);
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
  ASSERT_TRUE(ServeInterrupts(1));
  Send(kKpVectorLaserOn);
  ASSERT_TRUE(ServeInterrupts(3));
  ASSERT_EQ(cardkit::IntDisable(device_), kKpStatusOk);

  // Split the register traffic into steps at each mask.
  std::vector<std::vector<Access>> steps;
  const auto accesses = registers_.Take();
  for (size_t i = 0; i + 1 < accesses.size(); ++i) {
    if (IsMask(accesses[i], accesses[i + 1])) {
      steps.emplace_back();
    }
    if (!steps.empty()) {
      steps.back().push_back(accesses[i]);
    }
  }
  ASSERT_GE(steps.size(), 3u);
  for (size_t s = 0; s < 3; ++s) {
    const auto& step = steps[s];
    ASSERT_GE(step.size(), 6u) << "step " << s;
    EXPECT_TRUE(IsMask(step[0], step[1])) << "step " << s;
    EXPECT_TRUE(!step[2].write && Touches(step[2], cardsim::kStatusRegister)) << "step " << s;
    const size_t n = step.size();
    EXPECT_TRUE(IsWrite(step[n - 3], cardsim::kOutputRegister, kRunLineImage)) << "step " << s;
    EXPECT_TRUE(IsUnmask(step[n - 2], step[n - 1])) << "step " << s;
  }
  const auto commands = card_->CommandLog();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0].code, 225);
  int laserModes = 0;
  for (const auto& c : commands) {
    laserModes += c.code == 233 && c.value == 1;
  }
  EXPECT_EQ(laserModes, 1) << "the queued command goes out once";
}

TEST_F(InterruptTest, CardCommandTwoHundredTwentyFiveAloneStopsTheInterrupts) {
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
  ASSERT_TRUE(ServeInterrupts(2));
  ASSERT_EQ(SendCardCommand(225, 0, 1, 0), 1u);
  const uint64_t raised = card_->State().interruptsRaised;
  card_->AdvanceSeconds(1.0);
  EXPECT_EQ(card_->State().interruptsRaised, raised);
  EXPECT_FALSE(card_->State().interruptsStarted);
}

TEST_F(InterruptTest, ClosingTheDeviceStopsTheInterruptThread) {
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
  ASSERT_TRUE(ServeInterrupts(1));
  Send(kKpFreeSharedBlock);
  Send(kKpFreeMotionQueue);
  ASSERT_EQ(cardkit::DeviceClose(device_), kKpStatusOk);
  device_ = nullptr;
  card_->AdvanceSeconds(1.0);
}

// As in the running program: the card clock follows wall time and nobody advances it.
class LiveClockTest : public DriverFixture {
 protected:
  LiveClockTest() { cardClockByHand_ = false; }
};

TEST_F(LiveClockTest, TheCardInterruptsOnItsOwnOnceStarted) {
  ASSERT_EQ(Send(kKpResetCard), 2u);
  ASSERT_EQ(cardkit::IntEnable(device_), kKpStatusOk);
  ASSERT_EQ(Send(kKpStartCardInterrupt), 1u);
  const auto deadline = std::chrono::steady_clock::now() + kInterruptPatience;
  while (cardkit::IntCount(device_) < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(cardkit::IntCount(device_), 3u);
  EXPECT_EQ(SendCardCommand(225, 0, 0, 0), 1u);
}

TEST(InterruptWithoutCardTest, ADeviceWithoutACardHasNoInterrupt) {
  ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
  ASSERT_EQ(cardkit::DriverOpen(), kKpStatusOk);
  cardkit::CardDescription description;
  description.itemCount = 3;
  description.items[0] = {cardkit::kItemBus, 0, 0, 0, 0, cardkit::kBusIsa, 0};
  description.items[1] = {cardkit::kItemIo, 0, 0x100, 32, 0, 0, 0};
  description.items[2] = {cardkit::kItemIo, 0, 0x108, 32, 1, 0, 0};
  cardkit::OpenOptions options;
  options.pluginFolder = kPluginFolder;
  cardkit::Device* device = nullptr;
  ASSERT_EQ(cardkit::IsaDeviceOpen(&device, description, "Brenlok", options), kKpStatusOk);
  EXPECT_NE(cardkit::IntEnable(device), kKpStatusOk);
  EXPECT_EQ(cardkit::DeviceClose(device), kKpStatusOk);
  cardkit::DriverClose();
}

}  // namespace
}  // namespace drivertest
