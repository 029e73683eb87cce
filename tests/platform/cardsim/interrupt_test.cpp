// The card's interrupt: its rate on card time, start and stop, the two enable bits, the
// interrupt held while the engine masks it, and the waits the toolkit's thread uses.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

// These tests program the two interrupt control registers, start or stop interrupts with command
// 0xE1, move card time on and compare how many interrupts were raised, delivered or left pending.
// Delivery needs three things at once: 0xE1 sent with value 1, and the enable bit set in both
// registers. The fixture tests advance time by hand, so their counts are exact; the last test lets
// the card's own clock thread run and checks the blocking wait.
constexpr uint32_t kIntCtlAOn = 0xB21F00;
// Differs from the on word in bit 12 alone, as the two B words differ in bit 0 alone.
constexpr uint32_t kIntCtlAOff = 0xB20F00;
constexpr uint32_t kIntCtlBOn = 2048 | 0x21;
constexpr uint32_t kIntCtlBOff = 2048 | 0x20;
// One idle tick is 1 ms of card time. The window below spans 300.5 of them, so 300 or 301 ticks
// fall inside it, and at 30 ticks per interrupt either number gives ten.
constexpr int64_t kIdlePeriod = kTickClockHz / 1000;
// Ten interrupts at the idle rate, whatever the phase of the tick under way.
constexpr int64_t kTenIdleInterrupts = 10 * 30 * kIdlePeriod + kIdlePeriod / 2;

class InterruptTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.Boot(); }

  // B is written before A, so on an unmask it is the write to A that completes the enable and lets
  // a held interrupt through.
  void Mask(bool on) {
    card.Write32(kIntCtlB.space, kIntCtlB.offset, on ? kIntCtlBOn : kIntCtlBOff);
    card.Write32(kIntCtlA.space, kIntCtlA.offset, on ? kIntCtlAOn : kIntCtlAOff);
  }
  void StartInterrupts() {
    Mask(true);
    driver.Send(0xE1, 1);
  }

  SimCard card;
  PluginDriver driver{card};
};

TEST_F(InterruptTest, DeliveredOnlyWhenStartedAndBothBitsEnabled) {
  struct Case {
    const char* name;
    bool start;
    uint32_t a, b;
    uint64_t delivered;
  };
  const Case cases[] = {
      {"started and enabled", true, kIntCtlAOn, kIntCtlBOn, 10},
      {"never started", false, kIntCtlAOn, kIntCtlBOn, 0},
      {"A masked", true, kIntCtlAOff, kIntCtlBOn, 0},
      {"B masked", true, kIntCtlAOn, kIntCtlBOff, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides the fixture's card and driver: each case needs a card on which interrupts were never
    // started.
    SimCard card;
    PluginDriver driver(card);
    driver.Boot();
    card.Write32(kIntCtlA.space, kIntCtlA.offset, c.a);
    card.Write32(kIntCtlB.space, kIntCtlB.offset, c.b);
    if (c.start) driver.Send(0xE1, 1);
    card.AdvanceTicks(kTenIdleInterrupts);
    EXPECT_EQ(card.State().interruptsDelivered, c.delivered);
    // A zero wait returns at once with the number pending and takes them all, which is why nothing
    // is pending on the next line.
    EXPECT_EQ(card.WaitForInterrupt(std::chrono::nanoseconds(0)), static_cast<int>(c.delivered));
    EXPECT_EQ(card.PendingInterrupts(), 0u);
    EXPECT_EQ(card.InterruptsDelivered(), c.delivered) << "taking them leaves the count";
  }
}

TEST_F(InterruptTest, RateFollowsTicksPerInterruptAndThePeriod) {
  struct Case {
    const char* name;
    uint8_t stepsPerInterrupt;
    uint16_t period;
    uint64_t expected;
  };
  const Case cases[] = {
      {"idle default", 30, kIdlePeriod, 10},
      {"ten ticks per interrupt", 10, kIdlePeriod, 30},
      {"half the period", 30, kIdlePeriod / 2, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.Send(0xE5, c.stepsPerInterrupt);
    // The period travels low byte first: value carries bits 0-7 and extra bits 8-15.
    driver.Send(0xC0, static_cast<uint8_t>(c.period), static_cast<uint8_t>(c.period >> 8));
    card.AdvanceTicks(2 * kIdlePeriod);  // the settings take effect at the next tick
    StartInterrupts();
    // The card is shared by the cases and its count is never cleared, so only the difference
    // belongs to this case. At half the period the window holds about 601 ticks, and 601 / 30
    // gives 20.
    const uint64_t before = card.State().interruptsDelivered;
    card.AdvanceTicks(kTenIdleInterrupts);
    EXPECT_EQ(card.State().interruptsDelivered - before, c.expected);
    // Without a value 0xE1 stops the interrupts, so the next case changes its settings while they
    // are off.
    driver.Send(0xE1);
  }
}

TEST_F(InterruptTest, FifoTicksCountLikeIdleTicks) {
  driver.Send(0xC0, 0xE8, 0x03);  // 1000
  for (int i = 0; i < 90; ++i) driver.Send(0x01);
  StartInterrupts();
  // The 90 queued ticks give 90 / 30 = 3 interrupts. The two extra idle periods are slack for the
  // tick under way; a fourth interrupt would need 120 ticks.
  card.AdvanceTicks(2 * kIdlePeriod + 90 * 1000);
  EXPECT_EQ(card.State().lines[0].pulses, 90);
  EXPECT_EQ(card.State().interruptsDelivered, 3u);
}

TEST_F(InterruptTest, RaisedWhileMaskedIsHeldAndDeliveredOnceAtTheUnmask) {
  StartInterrupts();
  card.AdvanceTicks(kTenIdleInterrupts);
  ASSERT_EQ(card.WaitForInterrupt(std::chrono::nanoseconds(0)), 10);

  Mask(false);  // the engine step begins
  // Ten more are raised here, but the card holds a single flag and not a count, so they merge into
  // one: 20 raised, and 10 + 1 = 11 delivered.
  card.AdvanceTicks(kTenIdleInterrupts);
  EXPECT_EQ(card.PendingInterrupts(), 0u);
  EXPECT_TRUE(card.State().interruptHeld);
  card.Write32(kIntCtlB.space, kIntCtlB.offset, kIntCtlBOn);
  EXPECT_EQ(card.PendingInterrupts(), 0u) << "IntCtlA still masks it";
  card.Write32(kIntCtlA.space, kIntCtlA.offset, kIntCtlAOn);
  EXPECT_EQ(card.PendingInterrupts(), 1u);
  EXPECT_EQ(card.State().interruptsRaised, 20u);
  EXPECT_EQ(card.State().interruptsDelivered, 11u);
}

TEST_F(InterruptTest, StopAndResetEndTheInterrupts) {
  StartInterrupts();
  Mask(false);
  card.AdvanceTicks(kTenIdleInterrupts);
  driver.Send(0xE1);  // stop: the held interrupt goes too
  // Had the stop left the held interrupt in place, this unmask would deliver it.
  Mask(true);
  card.AdvanceTicks(kTenIdleInterrupts);
  EXPECT_EQ(card.PendingInterrupts(), 0u);

  driver.Send(0xE1, 1);
  // Dropping the run line puts the card in reset, and Boot raises it again. Interrupts stay
  // stopped until 0xE1 is sent anew.
  driver.SetRunLine(false);
  driver.Boot();
  card.AdvanceTicks(kTenIdleInterrupts);
  EXPECT_EQ(card.PendingInterrupts(), 0u);
  EXPECT_FALSE(card.State().interruptsStarted);
}

TEST(InterruptThread, ClockThreadDeliversAndWakeWaitersReleasesAWait) {
  SimCard card;
  PluginDriver driver(card);
  driver.Boot();
  card.Write32(kIntCtlB.space, kIntCtlB.offset, kIntCtlBOn);
  card.Write32(kIntCtlA.space, kIntCtlA.offset, kIntCtlAOn);
  driver.Send(0xE1, 1);
  card.StartClockThread();
  EXPECT_GT(card.WaitForInterrupt(std::chrono::seconds(10)), 0);
  card.StopClockThread();
  // Takes whatever arrived before the clock stopped; a leftover would end the wait below with a
  // count above 0.
  card.WaitForInterrupt(std::chrono::nanoseconds(0));

  std::atomic<bool> done = false;
  int taken = -1;
  std::thread waiter([&] {
    taken = card.WaitForInterrupt(std::chrono::seconds(60));
    done = true;
  });
  // One wake could come before the waiter has begun to wait and be lost, so it is repeated until
  // the thread reports that it is done.
  while (!done) {
    card.WakeWaiters();
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(taken, 0);
}

}  // namespace
}  // namespace cardsim
