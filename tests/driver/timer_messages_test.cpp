// Messages 11 to 15 and 28 to 31 through the plug-in's message entry: the control words
// and counts they write to the card's 8254, worked out by hand from the 8254 format, and
// what the card's counters then hold.
#include <string>
#include <vector>

#include "driver_fixture.h"

namespace drivertest {
namespace {

// A timer write as "T 0x32" (control word) or "2 0x4E" (a byte to counter 2).
std::vector<std::string> TimerWrites(const std::vector<cardkit::RegisterAccess>& writes) {
  std::vector<std::string> out;
  for (const auto& w : writes) {
    if (w.space != 1) continue;
    std::string reg;
    // Offset 0x0C takes control words, and 0x00, 0x04 and 0x08 are counters 0 to 2, so 0x08 gives
    // "2". Other offsets in space 1 are skipped, such as the output word at 0x14, which message 22
    // also writes.
    if (w.offset == 0x0C) reg = "T";
    else if (w.offset <= 0x08 && w.offset % 4 == 0) reg = std::to_string(w.offset / 4);
    else continue;
    // Two digits are the minimum, not a limit: a value wider than a byte, say 0x1B0, prints as
    // "0x1B0" and fails the comparison instead of passing as its low byte.
    char value[8];
    std::snprintf(value, sizeof(value), "0x%02X", w.value);
    out.push_back(reg + " " + value);
  }
  return out;
}

class TimerMessageTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    // Must follow the base set-up, which provides device_.
    registers_.Attach(device_);
  }
  std::vector<std::string> SendAndTake(uint32_t message) {
    // Empties the log, so accesses from the set-up or from an earlier plain Send are not counted
    // for this message. The answer must be 1 even where a message writes nothing because its
    // output is not configured.
    registers_.Take();
    EXPECT_EQ(Send(message), 1u) << message;
    return TimerWrites(registers_.Take());
  }
  cardsim::CounterView Counter(int i) { return card_->State().counters[size_t(i)]; }

  RegisterLog registers_;
};

using Writes = std::vector<std::string>;

// Message 11 by step-timer mode: the writes, then the pulse gate left for the engine.
TEST_F(TimerMessageTest, StepTimersByMode) {
  struct Case {
    int32_t mode;
    Writes writes;
    std::array<int32_t, 5> gate;  // counter, start word, low, high, stop word
  };
  // Seven is stored in all five gate fields before each mode. Modes 5 and -1 must leave it there,
  // and since no expected gate value of modes 0 to 3 is 7, those modes must write every field.
  const std::array<int32_t, 5> untouched{7, 7, 7, 7, 7};
  // A control word holds the counter in its top two bits and the counting mode in bits 1 to 3:
  // 0x74 is counter 1 in mode 2, 0x70 the same counter in mode 0. In modes 0 to 3 the last write
  // equals the gate's stop word. The bytes 0x20 and 0x4E make 0x4E20, 20,000 counts. In mode 3 the
  // start and stop words select counter 0, although the reload bytes are those written to counter
  // 2.
  const Case cases[] = {
      {0, {"T 0x32", "T 0x70", "T 0xB4", "0 0x01", "0 0x00", "1 0x01", "1 0x00", "2 0x20", "2 0x4E", "T 0xB0"},
       {3, 0xB4, 0x20, 0x4E, 0xB0}},
      {1, {"T 0x32", "T 0x70", "T 0xB4", "0 0x01", "0 0x00", "1 0x01", "1 0x00", "2 0x20", "2 0x4E", "T 0xB0"},
       {3, 0xB4, 0x20, 0x4E, 0xB0}},
      {2, {"T 0x32", "T 0x74", "T 0xB4", "0 0x01", "0 0x00", "2 0x90", "2 0x01", "1 0x88", "1 0x13", "T 0x70"},
       {2, 0x74, 0x88, 0x13, 0x70}},
      {3, {"T 0x34", "T 0xB4", "0 0x01", "0 0x00", "2 0xA0", "2 0x00", "T 0x32"}, {3, 0x34, 0xA0, 0, 0x32}},
      {5, {}, untouched},
      {-1, {}, untouched},
  };
  for (const Case& c : cases) {
    Store(block_, shm::TimerClockMode, c.mode);
    Store(block_, shm::TimerReloadCounter, uint16_t{7});
    Store(block_, shm::TimerStartControl, 7);
    Store(block_, shm::TimerReloadLow, 7);
    Store(block_, shm::TimerReloadHigh, 7);
    Store(block_, shm::TimerStopControl, 7);
    EXPECT_EQ(SendAndTake(kKpProgramStepTimers), c.writes) << "mode " << c.mode;
    const std::array<int32_t, 5> gate{Load(block_, shm::TimerReloadCounter),
                                      Load(block_, shm::TimerStartControl),
                                      Load(block_, shm::TimerReloadLow),
                                      Load(block_, shm::TimerReloadHigh),
                                      Load(block_, shm::TimerStopControl)};
    EXPECT_EQ(gate, c.gate) << "mode " << c.mode;
  }
}

// Mode 2 on the card: counter 2 runs at 400 counts (10 kHz), counter 1 holds 5,000 with
// its pin driven low until the engine starts the gate, counter 0 one-shot of 1.
TEST_F(TimerMessageTest, StepTimerModeTwoOnTheCardsCounters) {
  Store(block_, shm::TimerClockMode, 2);
  ASSERT_EQ(Send(kKpProgramStepTimers), 1u);
  EXPECT_EQ(Counter(0).mode, 1);
  EXPECT_EQ(Counter(0).loadedCount, 1u);
  EXPECT_EQ(Counter(2).mode, 2);
  EXPECT_EQ(Counter(2).loadedCount, 400u);
  // The 5,000 was written while counter 1 was set to mode 2, and the closing control word 0x70
  // then put it in mode 0. The count and the mode therefore come from different steps of the
  // sequence.
  EXPECT_EQ(Counter(1).loadedCount, 5000u);
  EXPECT_EQ(Counter(1).mode, 0);
  EXPECT_FALSE(Counter(1).out);
}

TEST_F(TimerMessageTest, CounterZeroAndTheFreeRunningCounters) {
  Store(block_, shm::Counter0Divisor, uint16_t{0x1234});
  EXPECT_EQ(SendAndTake(kKpLoadCounter0), (Writes{"0 0x34", "0 0x12"}));
  EXPECT_EQ(SendAndTake(kKpStartFrequencyCounters), Writes{}) << "counters not configured";
  Store(block_, shm::FreqCountersEnabled, 1);
  EXPECT_EQ(SendAndTake(kKpStartFrequencyCounters),
            (Writes{"T 0x34", "T 0x74", "T 0xB0", "0 0xFF", "0 0xFF", "1 0xFF", "1 0xFF"}));
  card_->AdvanceSeconds(0.001);  // 4,000 counts at 4 MHz
  // The counters count down from 0xFFFF, so 61,535 is left. They would wrap after about 16 ms, so
  // a much longer advance would break this simple subtraction.
  EXPECT_EQ(Counter(0).count, 65535 - 4000);
  EXPECT_EQ(Counter(1).count, 65535 - 4000);
  // Counter 2 got only the control word 0xB0 and no count, which leaves its pin low.
  EXPECT_EQ(Counter(2).mode, 0);
  EXPECT_FALSE(Counter(2).out);
}

// Message 15 by timer-output mode; the divisor 1,000 is 0x03E8.
TEST_F(TimerMessageTest, TimerOutputByMode) {
  struct Case {
    int32_t mode;
    Writes writes;
  };
  // Modes 1 to 3 act like two bits: 1 stops counter 2, 2 stops counter 1, and 3 stops both,
  // counter 2 first. Modes 8 to 10 start a square wave on counters 0 to 2.
  const Case cases[] = {
      {0, {}},
      {1, {"T 0xB0"}},
      {2, {"T 0x70"}},
      {3, {"T 0xB0", "T 0x70"}},
      {4, {}},
      {7, {}},
      {8, {"T 0x36", "0 0xE8", "0 0x03"}},
      {9, {"T 0x76", "1 0xE8", "1 0x03"}},
      {10, {"T 0xB6", "2 0xE8", "2 0x03"}},
      {11, {}},
  };
  Store(block_, shm::OutputFreqDivisor, uint16_t{1000});
  for (const Case& c : cases) {
    Store(block_, shm::TimerOutputMode, c.mode);
    EXPECT_EQ(SendAndTake(kKpStartTimerOutput), c.writes) << "mode " << c.mode;
  }
  // Mode 10 was the last to write anything, as mode 11 after it writes nothing, so counter 2 still
  // shows its square wave.
  EXPECT_EQ(Counter(2).mode, 3);
  EXPECT_EQ(Counter(2).loadedCount, 1000u);
}

// Modes 4 to 7 toggle an output through change requests: its port is looked up once.
TEST_F(TimerMessageTest, TimerOutputModesFourToSevenFindTheOutputsPort) {
  Store(block_, shm::OutputPort, 12, 5);
  for (int32_t mode : {4, 5, 6, 7}) {
    Store(block_, shm::TimerOutputMode, mode);
    Store(block_, shm::TimerOutputArgA, 12);
    // Reset for each mode, so the 5 must come from that mode's own lookup and not from the one
    // before.
    Store(block_, shm::TimerOutputArgB, -1);
    EXPECT_EQ(Send(kKpStartTimerOutput), 1u);
    EXPECT_EQ(Load(block_, shm::TimerOutputArgB), 5) << mode;
  }
  // 128 is one past the last output, 127. The mode is still 7 from the loop above, so only the
  // output number keeps the lookup from replacing the 9.
  for (int32_t output : {128, -1}) {
    Store(block_, shm::TimerOutputArgA, output);
    Store(block_, shm::TimerOutputArgB, 9);
    EXPECT_EQ(Send(kKpStartTimerOutput), 1u);
    EXPECT_EQ(Load(block_, shm::TimerOutputArgB), 9) << "output " << output << " is no output";
  }
}

// The frequency and PWM outputs, one message after another as the controller sends them.
struct Step {
  const char* what;
  uint32_t message;
  uint16_t value;  // FreqOutputDivisor or PwmValue
  Writes writes;
};

TEST_F(TimerMessageTest, FrequencyOutputStandsStillAtDivisorZero) {
  // The order matters, as each step starts from the counter state the last one left. An update of
  // a running output writes only the count, but after a stop the counter is in mode 0, so 0xB6
  // must come first. At 4 MHz a divisor of 800 (0x0320) gives 5 kHz.
  const Step steps[] = {
      {"start 4 kHz", kKpStartFrequencyOutput, 1000, {"T 0xB6", "2 0xE8", "2 0x03"}},
      {"8 kHz", kKpUpdateFrequencyOutput, 500, {"2 0xF4", "2 0x01"}},
      {"stop", kKpUpdateFrequencyOutput, 0, {"T 0xB0"}},
      {"still stopped", kKpUpdateFrequencyOutput, 0, {"T 0xB0"}},
      {"5 kHz again", kKpUpdateFrequencyOutput, 800, {"T 0xB6", "2 0x20", "2 0x03"}},
      {"start stopped", kKpStartFrequencyOutput, 0, {"T 0xB0"}},
      {"start 4 kHz again", kKpStartFrequencyOutput, 1000, {"T 0xB6", "2 0xE8", "2 0x03"}},
  };
  Store(block_, shm::FreqOutputDivisor, uint16_t{1000});
  // The divisor is already 1,000 here, so it is the enable flag alone that holds back the writes.
  EXPECT_EQ(SendAndTake(kKpStartFrequencyOutput), Writes{}) << "output not configured";
  EXPECT_EQ(SendAndTake(kKpUpdateFrequencyOutput), Writes{}) << "output not configured";
  Store(block_, shm::FreqOutputEnabled, 1);
  for (const Step& s : steps) {
    Store(block_, shm::FreqOutputDivisor, s.value);
    EXPECT_EQ(SendAndTake(s.message), s.writes) << s.what;
    const cardsim::CounterView before = Counter(2);
    // This is 5,200 counts, several periods of each divisor used, so a counter still running would
    // show a high pin or a changed count. On an 8254 a new count in mode 3 waits for the end of a
    // half-cycle, which has passed by then.
    card_->AdvanceSeconds(0.0013);
    const cardsim::CounterView after = Counter(2);
    // A zero must not reach the counter as a count, since an 8254 takes it as 65,536. It becomes
    // the control word 0xB0 instead.
    if (s.value == 0) {
      EXPECT_FALSE(before.out || after.out) << s.what << ": the pin stays low";
      EXPECT_EQ(before.count, after.count) << s.what;
    } else {
      EXPECT_EQ(after.mode, 3) << s.what;
      EXPECT_EQ(after.loadedCount, s.value) << s.what;
    }
  }
}

// Period 4,000 (0x0FA0, 1 kHz); duties 300 (0x012C), 500 (0x01F4) and 1,000 (0x03E8).
TEST_F(TimerMessageTest, PwmHeldOffAtDutyZeroReloadsItsPeriodWhenItComesBack) {
  // Counter 2 makes the period and counter 0, a one-shot, the duty. Holding off puts counter 2 in
  // mode 0, so the next duty must set its mode and period again, while going from 300 to 500
  // rewrites only counter 0.
  const Step steps[] = {
      {"start held off", kKpStartPwmOutput, 0, {"T 0x32", "T 0xB4", "2 0xA0", "2 0x0F", "T 0xB0"}},
      {"duty 300 reloads the period", kKpUpdatePwmOutput, 300,
       {"T 0xB4", "2 0xA0", "2 0x0F", "0 0x2C", "0 0x01"}},
      {"duty 500", kKpUpdatePwmOutput, 500, {"0 0xF4", "0 0x01"}},
      {"off", kKpUpdatePwmOutput, 0, {"T 0xB0"}},
      {"start with a duty", kKpStartPwmOutput, 1000, {"T 0x32", "T 0xB4", "2 0xA0", "2 0x0F", "0 0xE8", "0 0x03"}},
  };
  Store(block_, shm::PwmFullScale, uint16_t{4000});
  EXPECT_EQ(SendAndTake(kKpStartPwmOutput), Writes{}) << "PWM not configured";
  Store(block_, shm::PwmOutputEnabled, 1);
  for (const Step& s : steps) {
    Store(block_, shm::PwmValue, s.value);
    EXPECT_EQ(SendAndTake(s.message), s.writes) << s.what;
    if (s.value == 0) {
      EXPECT_EQ(Counter(2).mode, 0) << s.what;
      EXPECT_FALSE(Counter(2).out) << s.what;
    } else {
      EXPECT_EQ(Counter(2).loadedCount, 4000u) << s.what;
      EXPECT_EQ(Counter(0).loadedCount, s.value) << s.what;
    }
  }
  // The three loads are the duties 300, 500 and 1,000.
  EXPECT_EQ(Counter(0).loads, 3u) << "held off, counter 0 was never loaded";
}

// Message 22's timer part: the PWM at full duty, the pulse gate stopped, the counters
// and the timer output's pins left high.
TEST_F(TimerMessageTest, ExitLeavesTheTimersStopped) {
  Store(block_, shm::PwmOutputEnabled, 1);
  Store(block_, shm::PwmFullScale, uint16_t{4000});
  Store(block_, shm::FeedTimerEnabled, 1);
  Store(block_, shm::TimerClockMode, 1);
  // Non-zero, so the zero checked after the message shows that the message reset it.
  Store(block_, shm::TimerSequence, 2);
  // Stored by hand because message 11 is not sent here. It is the stop word that message 11 leaves
  // for mode 1.
  Store(block_, shm::TimerStopControl, 0xB0);
  Store(block_, shm::FreqCountersEnabled, 1);
  Store(block_, shm::FreqOutputEnabled, 1);
  Store(block_, shm::TimerOutputMode, 3);
  // Period and duty both get 0x0FA0, the full scale of 4,000. The mode 4 words 0xB8 and 0x78 must
  // come last: a mode 0 word such as 0xB0 drives the pin low, while mode 4 holds it high.
  EXPECT_EQ(SendAndTake(kKpShutdownCard),
            (Writes{"T 0xB4", "2 0xA0", "2 0x0F", "0 0xA0", "0 0x0F", "1 0x01", "1 0x00", "T 0xB0",
                    "T 0xB0", "T 0xB8", "T 0xB8", "T 0x78"}));
  EXPECT_EQ(Load(block_, shm::TimerSequence), 0);
  EXPECT_EQ(Counter(2).mode, 4);
  EXPECT_TRUE(Counter(2).out);
  EXPECT_EQ(Counter(1).mode, 4);
  EXPECT_TRUE(Counter(1).out);

  struct Case {
    int32_t mode;
    Writes writes;
  };
  // With these flags cleared, the writes left are those of the timer output alone. Each mode ends
  // the counter it started, so mode 8 gives 0x38 for counter 0, and mode 5, which uses no counter,
  // gives nothing.
  Store(block_, shm::PwmOutputEnabled, 0);
  Store(block_, shm::FeedTimerEnabled, 0);
  Store(block_, shm::FreqCountersEnabled, 0);
  Store(block_, shm::FreqOutputEnabled, 0);
  for (const Case& c : {Case{1, {"T 0xB8"}}, Case{2, {"T 0x78"}}, Case{8, {"T 0x38"}},
                        Case{9, {"T 0x78"}}, Case{10, {"T 0xB8"}}, Case{5, {}}}) {
    Store(block_, shm::TimerOutputMode, c.mode);
    EXPECT_EQ(SendAndTake(kKpShutdownCard), c.writes) << "mode " << c.mode;
  }
}

}  // namespace
}  // namespace drivertest
