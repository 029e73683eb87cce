// Demo mode: no card, every register reference at (0, 0); message 10 every 10 ms stands in
// for the interrupt and runs the ring just as the card's interrupts do.
#include <algorithm>

#include "engine_fixture.h"

namespace drivertest {
namespace {

// Sets the engine up on the simulated card, then swaps every port and register reference for a
// null one and turns demo mode on. The test queues two moves with a dwell and a sync between them
// and steps them by message alone, never advancing the card clock. The register log and the card's
// own state then show that nothing reached the card.
class EngineDemoTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Store(block_, shm::InputPortSpace, 0, 0);
    Store(block_, shm::InputPortOffset, 0, 0);
    Store(block_, shm::OutputPortSpace, 0, 0);
    Store(block_, shm::OutputPortOffset, 0, 0);
    const CardRegisterRef none{0, 0};
    Store(block_, shm::IntCtlA, none);
    Store(block_, shm::IntCtlB, none);
    Store(block_, shm::TimerCtl, none);
    Store(block_, shm::Counter0, none);
    Store(block_, shm::Counter1, none);
    Store(block_, shm::Counter2, none);
    Store(block_, shm::DemoMode, 1);
    Store(block_, shm::LoopsPerInterrupt, kLoops);
    // Attached last, so the register accesses of the base set-up, made with real references, stay
    // out of the log.
    registers_.Attach(device_);
  }

  static constexpr int32_t kLoops = 200;
  RegisterLog registers_;
};

TEST_F(EngineDemoTest, MessageTenRunsTheRingWithoutACard) {
  QueueMove({.steps = {3000, -1200, 450}, .cruiseSpeed = 3000, .accel = 60000});
  QueueDwell(20);
  QueueSync();
  QueueMove({.steps = {-800, 900, -100}, .cruiseSpeed = 1500, .accel = 30000});
  QueueEnd();
  Store(block_, shm::QueueRunFlag, 1);

  int steps = 0;
  int32_t travelled = 0;
  int fastest = 0;
  // The step bound turns a stalled ring into a failed RunFlag check instead of an endless loop.
  while (RunFlag() >= 0 && steps < 1000) {
    Send(kKpSimulateInterrupt);
    ++steps;
    const int32_t now = Load(block_, shm::TravelCounter, 0);
    ASSERT_LE(now - travelled, kLoops) << "at most LoopsPerInterrupt ticks a step";
    travelled = now;
    fastest = std::max(fastest, kTickClock / std::max<int>(Divisor(), 1));
    // Without this restart the ring would stay at the sync and the second move would not run; the
    // loop condition reads the end itself, so the result is dropped.
    RestartAfterSyncUntilEnd();
  }
  EXPECT_EQ(RunFlag(), -1);
  EXPECT_EQ(restarts_, 1);
  EXPECT_GE(steps, 3000 / kLoops);
  // Both moves add up: 3000 - 800 on axis 0, -1200 + 900 on axis 1, 450 - 100 on axis 2.
  EXPECT_EQ(Position(0), 2200);
  EXPECT_EQ(Position(1), -300);
  EXPECT_EQ(Position(2), 350);
  // The position latched at the sync holds the first move only.
  EXPECT_EQ(Load(block_, shm::SyncPosition, 0), 3000);
  EXPECT_NEAR(fastest, 3000, 60) << "the ramp runs as with a card";

  for (const auto& access : registers_.Take()) {
    EXPECT_TRUE(access.write && access.space == 0 && access.offset == 0)
        << "nothing is read, and every write goes to the null reference";
  }
  EXPECT_TRUE(card_->CommandLog().empty());
  EXPECT_EQ(card_->State().lines[0].pulses, 0);
}

}  // namespace
}  // namespace drivertest
