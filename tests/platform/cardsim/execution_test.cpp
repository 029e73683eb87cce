// The command FIFO on the card clock: tick timing and period arithmetic, step lines and
// direction, the busy threshold, overflow and the halt.
#include <gtest/gtest.h>

#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

class ExecutionTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.Boot(); }

  void SetPeriod(uint16_t period) {
    driver.Send(0xC0, static_cast<uint8_t>(period), static_cast<uint8_t>(period >> 8));
  }
  // Lets every queued command run: the idle tick under way ends within a tick, then the
  // FIFO drains.
  void Drain() {
    while (card.State().fifoFill > 0) card.AdvanceTicks(0x10000);
    card.AdvanceTicks(0x10000);
  }

  SimCard card;
  PluginDriver driver{card};
};

TEST_F(ExecutionTest, PeriodArithmetic) {
  struct Case {
    const char* name;
    uint16_t start;
    std::vector<uint8_t> codes;  // period commands without arguments
    std::optional<uint8_t> value, extra;
    uint8_t code;
    uint16_t expected;
  };
  const Case cases[] = {
      {"+63", 1000, {0x7F}, {}, {}, 0x00, 1063},
      {"-63", 1000, {0xBF}, {}, {}, 0x00, 937},
      {"+1 -1 +5", 1000, {0x41, 0x81, 0x45}, {}, {}, 0x00, 1005},
      {"full period", 1000, {}, 0x28, 0x04, 0xC0, 1064},
      {"short period", 1000, {}, 0x90, {}, 0xC8, 0x90},
      {"wraps below zero", 5, {0x8A}, {}, {}, 0x00, 65531},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPeriod(c.start);
    for (uint8_t code : c.codes) driver.Send(code);
    if (c.code != 0) driver.Send(c.code, c.value, c.extra);
    Drain();
    EXPECT_EQ(card.State().period, c.expected);
  }
}

TEST_F(ExecutionTest, TicksRunAtTheirPeriodWithoutDrift) {
  SetPeriod(1000);
  constexpr int kTicks = 2000;
  // Fed as the engine feeds it: a tick whenever busy is clear, so the FIFO never runs dry.
  for (int sent = 0; sent < kTicks;) {
    if (driver.Status() & kStatusBusy) {
      card.AdvanceTicks(1000);
    } else {
      driver.Send(0x01);
      ++sent;
    }
  }
  Drain();
  const auto ticks = card.TickLog();
  ASSERT_EQ(ticks.size(), static_cast<size_t>(kTicks));
  const double tickPs = 1000.0 * kPsPerSecond / kTickClockHz;  // 914,090.08 ps
  for (int i = 1; i < kTicks; ++i) {
    EXPECT_NEAR(ticks[i].startPs - ticks[i - 1].startPs, tickPs, 1.0);
  }
  EXPECT_NEAR(ticks.back().startPs - ticks.front().startPs, (kTicks - 1) * tickPs, 1.0);
  EXPECT_EQ(card.PulseTimes(0).size(), static_cast<size_t>(kTicks));
}

TEST_F(ExecutionTest, TicksExecuteOnlyAsCardTimePasses) {
  SetPeriod(10'000);
  card.AdvanceTicks(2000);  // the idle tick under way ends; the period is in force
  for (int i = 0; i < 10; ++i) driver.Send(0x01);
  card.AdvanceTicks(45'000);
  const SimCardState s = card.State();
  EXPECT_GE(s.lines[0].pulses, 4);
  EXPECT_LE(s.lines[0].pulses, 5);
  EXPECT_EQ(s.lines[0].pulses + s.fifoFill, 10);
}

TEST_F(ExecutionTest, StepPositionsFollowDirectionLinesAndInversion) {
  card.SetDirectionInversion(0b000001);
  driver.Send(0xE2, 0b000101);
  for (int i = 0; i < 3; ++i) driver.Send(0x3F);
  driver.Send(0x00);  // an empty tick pulses nothing
  driver.Send(0xE2, 0b000000);
  driver.Send(0x06);
  Drain();
  const SimCardState s = card.State();
  const int64_t expected[kStepLines] = {3, 4, -2, 3, 3, 3};
  for (int line = 0; line < kStepLines; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(s.lines[line].position, expected[line]);
  }
  EXPECT_EQ(s.lines[1].pulses, 4);
  EXPECT_EQ(s.directionLines, 0);
  EXPECT_EQ(card.TickLog().size(), 5u);
}

TEST_F(ExecutionTest, BusyThresholdLeavesRoomForABatch) {
  struct Case {
    const char* name;
    uint16_t size, busy;
    unsigned expectedSize, expectedThreshold;
  };
  const Case cases[] = {
      {"defaults at job start", 512, 0, 512, 256},
      {"half of a smaller FIFO", 100, 0, 100, 50},
      {"as asked", 128, 40, 128, 40},
      {"clamped below a batch of the end", 64, 60, 64, 48},
      {"0 means 512", 0, 300, 512, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.Send(0xE6, static_cast<uint8_t>(c.size), static_cast<uint8_t>(c.size >> 8));
    driver.Send(0xE7, static_cast<uint8_t>(c.busy), static_cast<uint8_t>(c.busy >> 8));
    Drain();
    const SimCardState s = card.State();
    EXPECT_EQ(s.fifoSize, c.expectedSize);
    ASSERT_EQ(s.busyThreshold, c.expectedThreshold);
    // Sending takes no card time, so nothing leaves the FIFO meanwhile.
    for (unsigned i = 0; i + 1 < c.expectedThreshold; ++i) driver.Send(0x00);
    EXPECT_FALSE(card.State().busy);
    driver.Send(0x00);
    EXPECT_TRUE(card.State().busy);
    Drain();
  }
}

TEST_F(ExecutionTest, FullFifoDropsCommandsAndCountsTheirSteps) {
  driver.Send(0xE6, 32, 0);
  Drain();
  for (int i = 0; i < 40; ++i) driver.Send(0x21);
  const SimCardState s = card.State();
  EXPECT_EQ(s.fifoFill, 32u);
  EXPECT_EQ(s.fifoOverflows, 8u);
  EXPECT_EQ(s.lines[0].lostSteps, 8u);
  EXPECT_EQ(s.lines[5].lostSteps, 8u);
  EXPECT_EQ(card.CommandLog().back().fate, CommandFate::kFifoFull);
}

TEST_F(ExecutionTest, HaltDropsBufferedTicksButKeepsQueuedSettings) {
  SetPeriod(1000);
  card.AdvanceTicks(2000);
  for (int i = 0; i < 5; ++i) driver.Send(0x01);
  driver.Send(0xE2, 0x02);
  for (int i = 0; i < 5; ++i) driver.Send(0x03);
  card.AdvanceTicks(2500);  // two or three ticks are out, one is under way
  const int64_t executed = card.State().lines[0].pulses;
  ASSERT_GE(executed, 2);
  ASSERT_LE(executed, 3);

  driver.Send(0xFE);
  driver.AwaitAcknowledge();
  Drain();
  const SimCardState s = card.State();
  EXPECT_EQ(s.halts, 1u);
  EXPECT_EQ(s.fifoFill, 0u);
  EXPECT_EQ(s.lines[0].pulses, executed);
  EXPECT_EQ(s.lines[0].lostSteps, 10u - executed);
  EXPECT_EQ(s.lines[1].lostSteps, 5u);
  EXPECT_EQ(s.directionLines, 0x02) << "the plug-in believes the direction went out";
}

TEST_F(ExecutionTest, PeriodZeroRunsAsTheLongestTick) {
  driver.Send(0xC8, 0);
  driver.Send(0x01);
  driver.Send(0x01);
  Drain();
  const auto ticks = card.TickLog();
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].periodCounts, 0x10000u);
  EXPECT_NEAR(ticks[1].startPs - ticks[0].startPs, 65536.0 * kPsPerSecond / kTickClockHz, 1.0);
}

// Every executed tick shows the fire line and the width and mode in force when it ran: a
// width sent between two ticks belongs to the second.
TEST_F(ExecutionTest, TheLaserLogShowsFireWidthAndModeOfEveryTick) {
  SetPeriod(1000);
  card.ClearLogs();
  driver.Send(0xE9, 1);
  driver.Send(0xEA, 0x2C, 0x01);
  driver.Send(0x21);
  driver.Send(0x01);
  driver.Send(0xEA, 7, 0);
  driver.Send(0x20);
  driver.Send(0xE9, 2);
  driver.Send(0x00);
  Drain();
  const std::vector<LaserTick> log = card.LaserLog();
  ASSERT_EQ(log.size(), 4u);
  const LaserTick expected[] = {{0, true, 300, 1}, {0, false, 300, 1}, {0, true, 7, 1},
                                {0, false, 7, 2}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].fired, expected[i].fired);
    EXPECT_EQ(log[i].width, expected[i].width);
    EXPECT_EQ(log[i].mode, expected[i].mode);
  }
  EXPECT_NEAR(double(log[1].startPs - log[0].startPs), 1000.0 * kPsPerSecond / kTickClockHz, 1);
}

}  // namespace
}  // namespace cardsim
