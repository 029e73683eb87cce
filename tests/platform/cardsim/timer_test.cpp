// The card's 8254 as the reset waits and the timer messages use it.
#include <gtest/gtest.h>

#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

// These tests program the card's three 8254 counters with control words, load counts as two bytes,
// move card time on and check counts, latches and OUT pins. Time matters even between checks,
// because each register read costs one 4 MHz clock; exact values are therefore taken from latched
// counts or from the card's state, and live counts are compared with a range. The card is never
// booted, as the counters run without the run line.
class TimerTest : public ::testing::Test {
 protected:
  void Control(uint8_t word) { card.Write32(kTimerCtl.space, kTimerCtl.offset, word); }
  // The control words used here select low-then-high access, so the low byte must go first and
  // both must be written for one load.
  void Load(const RegisterRef& counter, uint16_t count) {
    card.Write32(counter.space, counter.offset, count & 0xFF);
    card.Write32(counter.space, counter.offset, count >> 8);
  }
  uint8_t ReadByte(const RegisterRef& counter) { return card.Read32(counter.space, counter.offset) & 0xFF; }
  uint16_t ReadCount(const RegisterRef& counter) {
    // Read in a statement of its own: the operands of | have no fixed order, and swapped reads
    // would swap the bytes.
    const uint16_t low = ReadByte(counter);
    return static_cast<uint16_t>(low | ReadByte(counter) << 8);
  }
  // Moves the card clock on by whole 4 MHz clocks.
  void Clocks(int64_t n) { card.AdvanceSeconds(static_cast<double>(n) / kTimerClockHz); }

  SimCard card;
  PluginDriver driver{card};
};

TEST_F(TimerTest, Counter1CountsAfterAModeOneLoadWithoutAGateEdge) {
  Control(0x72);
  Load(kCounter1, 0xFFFF);
  // Each latch-and-read costs two reads, one 4 MHz clock each.
  EXPECT_EQ(driver.LatchCounter1(), 0xFFFF);
  // The latch write costs no clock, but the two reads before it did: 0xFFFF - 2 = 0xFFFD.
  EXPECT_EQ(driver.LatchCounter1(), 0xFFFD);
  EXPECT_EQ(driver.LatchCounter1(), 0xFFFB);
  EXPECT_TRUE(driver.CheckTimerRunning());
}

TEST_F(TimerTest, ResetWaitLastsItsCountsOfCardTime) {
  // Called for its side effect: it programs and loads counter 1, which the wait below needs to be
  // running.
  driver.CheckTimerRunning();
  const int64_t start = card.NowPs();
  driver.WaitTimerCounts(20'000);  // 5 ms at 4 MHz
  // 5e9 ps is 5 ms. The 2e6 ps tolerance is 8 clocks, enough for the wait's polls of two clocks
  // each.
  EXPECT_NEAR(static_cast<double>(card.NowPs() - start), 5e9, 2e6);
}

TEST_F(TimerTest, LatchHoldsTheCountUntilBothBytesAreRead) {
  Control(0xB4);  // counter 2, mode 2
  Load(kCounter2, 1000);
  Clocks(10);
  Control(0x80);  // latch counter 2
  Clocks(300);
  EXPECT_EQ(ReadCount(kCounter2), 990);
  // Reading both bytes released the latch, so this is the running count: 1000 - 310 = 690, less
  // the few clocks the reads cost.
  const uint16_t live = ReadCount(kCounter2);
  EXPECT_LT(live, 700);
  EXPECT_GT(live, 680);
  // Brings the total to about 1,014 clocks, just past the 1,000 of one period, so the reloaded
  // count is near 986.
  Clocks(700);
  EXPECT_GT(ReadCount(kCounter2), 900) << "mode 2 reloads at the end of each period";
}

TEST_F(TimerTest, ReadBackLatchesCountsAndStatusWithTheOutPin) {
  Control(0x34);
  Load(kCounter0, 4000);
  Control(0x70);  // counter 1, mode 0: OUT low until the terminal count
  Load(kCounter1, 100);
  Clocks(50);
  // Read-back command that latches the counts of counters 0 and 1 together, so the 20 clocks that
  // follow do not show.
  Control(0xD6);
  Clocks(20);
  EXPECT_EQ(ReadCount(kCounter0), 3950);
  EXPECT_EQ(ReadCount(kCounter1), 50);
  // Read-back of counter 1's status only. About 74 of its 100 clocks have passed, so OUT, bit 7,
  // is still low; 60 more take it past the end.
  Control(0xE4);
  EXPECT_EQ(ReadByte(kCounter1), 0x30) << "OUT low, counting, low-then-high access, mode 0";
  Clocks(60);
  Control(0xE4);
  EXPECT_EQ(ReadByte(kCounter1) & 0x80, 0x80) << "terminal count reached";
}

TEST_F(TimerTest, ModeWordsDriveTheOutPinsAndLoadsAreRecorded) {
  struct Case {
    const char* name;
    uint8_t word;
    int counter;
    std::optional<uint16_t> count;
    int64_t clocks;
    bool out;
  };
  // Mode 3 with count 8 is high for 4 clocks and low for 4, so 3 clocks fall in the first half and
  // 5 in the second. Rows without a count check the mode word alone.
  const Case cases[] = {
      {"mode 0 word drives low", 0xB0, 2, {}, 0, false},
      {"mode 4 word drives high", 0xB8, 2, {}, 0, true},
      {"mode 3 first half high", 0x36, 0, 8, 3, true},
      {"mode 3 second half low", 0x36, 0, 8, 5, false},
      {"mode 1 pulse low while counting", 0x72, 1, 100, 50, false},
      {"mode 1 high after the count", 0x72, 1, 100, 150, true},
  };
  const RegisterRef counters[] = {kCounter0, kCounter1, kCounter2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one card and its load counts add up, so each case compares the difference.
    // Two bytes make one load.
    const uint64_t loadsBefore = card.State().counters[c.counter].loads;
    Control(c.word);
    if (c.count) Load(counters[c.counter], *c.count);
    Clocks(c.clocks);
    const CounterView v = card.State().counters[c.counter];
    EXPECT_EQ(v.out, c.out);
    EXPECT_EQ(v.loads - loadsBefore, c.count ? 1u : 0u);
    if (c.count) {
      EXPECT_EQ(v.loadedCount, *c.count);
    }
  }
}

TEST_F(TimerTest, StalledCountersDoNotMove) {
  card.SetFaults(kFaultCounter0Stopped | kFaultCounter1Stalled);
  Control(0x34);
  Load(kCounter0, 5000);
  Control(0x72);
  Load(kCounter1, 0xFFFF);
  Clocks(1000);
  // A stopped counter still accepts its load; it just never counts down from it.
  EXPECT_EQ(card.State().counters[0].count, 5000);
  EXPECT_EQ(driver.LatchCounter1(), driver.LatchCounter1());
  EXPECT_EQ(card.State().counters[1].count, 0xFFFF);
}

}  // namespace
}  // namespace cardsim
