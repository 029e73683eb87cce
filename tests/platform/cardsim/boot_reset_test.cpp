// The run line: reset while it is low, a bounded boot after it rises, and the plug-in's
// whole reset-and-identify sequence on the 8254 waits.
#include <gtest/gtest.h>

#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

// Drives the simulated card through its run line and checks booting, identification and what a
// reset clears. A new card is held in reset; raising the line starts a boot during which the
// status reads busy, and the driver polls until that ends or its read limit is reached. ResetCard
// goes through the whole sequence and tries again on failure. Lowering the line brings the
// settings back to their defaults but leaves the motor positions alone.
TEST(Boot, CardIsBusyForABoundedTimeAfterTheRunLineRises) {
  SimCard card;
  PluginDriver driver(card);
  EXPECT_TRUE(card.State().inReset);
  EXPECT_TRUE(driver.Status() & kStatusBusy) << "a card held in reset takes no commands";
  driver.SetRunLine(true);
  const uint32_t busyReads = driver.WaitWhileBusy();
  EXPECT_GT(busyReads, 100u);
  EXPECT_LT(busyReads, 10'000u);
  EXPECT_FALSE(card.State().booting);
}

TEST(Boot, CardThatNeverBootsStaysBusyAndDecodesNothing) {
  SimCard card({.faults = kFaultNoBoot});
  PluginDriver driver(card);
  driver.SetRunLine(true);
  // Reaching the limit exactly means the wait gave up, not that busy cleared.
  EXPECT_EQ(driver.WaitWhileBusy(), testing::kBootReadLimit);
  driver.Send(0xFD, 84, 0);
  EXPECT_EQ(card.CommandLog().back().fate, CommandFate::kNotReady);
}

TEST(ResetCard, PluginSequenceIdentifiesTheCardAndCountsTheReset) {
  SimCard card;
  PluginDriver driver(card);
  ASSERT_TRUE(driver.ResetCard());
  // The length is passed because the identity ends in two zero bytes, where a plain C string would
  // stop: 8 characters and 2 zeros make 10.
  EXPECT_EQ(driver.Identity(), std::string("PIC0014Q\0\0", 10));
  EXPECT_EQ(card.State().resets, 1u);
  EXPECT_EQ(driver.ReadInfoBytes(20, 4), std::string("\x01\0\0\0", 4)) << "PNR count";
}

TEST(ResetCard, FailsAfterFourTriesWhenTheCardIsNotAPic) {
  struct Case {
    const char* name;
    SimCardConfig config;
  };
  const Case cases[] = {
      {"other identity", {.identity = "not PIC"}},
      {"never identifies", {.faults = kFaultNeverIdentify}},
      {"never acknowledges", {.faults = kFaultNeverAcknowledge}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimCard card(c.config);
    PluginDriver driver(card);
    EXPECT_FALSE(driver.ResetCard());
    // One reset for each try, so four show that the driver neither gave up early nor went on.
    EXPECT_EQ(card.State().resets, 4u);
  }
}

TEST(Reset, RunLineLowClearsTheCardButNotTheWorldOutside) {
  SimCard card;
  PluginDriver driver(card);
  driver.Boot();
  driver.Send(0xE2, 0x3F);
  driver.Send(0xC0, 0x10, 0x27);
  driver.Send(0xE5, 7);
  driver.Send(0xE6, 0x40, 0);
  driver.Send(0xE7, 9, 0);
  driver.Send(0x01);
  card.AdvanceTicks(20'000);  // settings and the tick take effect
  // These ticks are still queued when the halt arrives, so it drops all 20 and counts them as lost
  // steps; the single 0x01 before them did run, backwards, hence position -1.
  for (int i = 0; i < 20; ++i) driver.Send(0x03);
  driver.Send(0xFE);
  driver.AwaitAcknowledge();
  driver.Send(0xE1, 1);
  driver.SendByte(0x77, 1);  // a value byte left latched
  const SimCardState before = card.State();
  // Makes sure the setup took effect; otherwise the checks after the reset could pass on a card
  // that had never changed.
  ASSERT_EQ(before.lines[0].position, -1);
  ASSERT_EQ(before.lines[0].lostSteps, 20u);

  driver.SetRunLine(false);
  const SimCardState s = card.State();
  EXPECT_TRUE(s.inReset);
  EXPECT_EQ(s.resets, 1u);
  EXPECT_EQ(s.directionLines, 0);
  // kTickClockHz / 1000 is the number of clock counts in one millisecond.
  EXPECT_EQ(s.period, kTickClockHz / 1000);
  EXPECT_EQ(s.stepsPerInterrupt, 30u);
  EXPECT_EQ(s.fifoSize, 512u);
  EXPECT_EQ(s.busyThreshold, 256u);
  EXPECT_FALSE(s.interruptsStarted);
  EXPECT_EQ(s.lines[0].lostSteps, 0u);
  EXPECT_EQ(s.lines[0].position, -1) << "the motors do not move back";

  driver.Boot();
  // 0xC8 can take a value byte, so it would pick up the 0x77 sent earlier if the latch had
  // survived.
  driver.Send(0xC8);
  EXPECT_FALSE(card.CommandLog().back().hasValue) << "latches cleared by the reset";
}

}  // namespace
}  // namespace cardsim
