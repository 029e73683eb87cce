// The pulse action of records on the card's 8254: the gate set up by message 11 started
// and stopped, a counted burst that ends when counter 1's pin rises, and a pulse value that
// follows the speed, reloaded only when the speed or the pulse base changed.
#include "engine_fixture.h"

namespace drivertest {
namespace {

constexpr int kValueCounter = 0;
constexpr int kBurstCounter = 1;
constexpr int kGateCounter = 2;

class EnginePulseActionTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Store(block_, shm::MaxSpeedStep, uint16_t{0xFFFF});
    Store(block_, shm::FeedTimerEnabled, 1);
    SetUpTimers(1);
  }
  void SetUpTimers(int32_t mode) {
    Store(block_, shm::TimerClockMode, mode);
    Store(block_, shm::TimerBaseHz, 4'000'000);
    ASSERT_EQ(Send(kKpProgramStepTimers), 1u);
  }

  // A record that carries the action: a short dwell, or a steady move for the feed.
  int QueueAction(int32_t action, int32_t speed = 0) {
    int index = 0;
    if (speed == 0) {
      index = QueueDwell(2);
    } else {
      TestMove move;
      move.steps = {20, 0, 0};
      move.startSpeed = move.cruiseSpeed = move.endSpeed = speed;
      move.accel = 100'000'000;  // reaches its speed in the first tick
      index = QueueMove(move);
    }
    Store(Record(index), rec::Action, action);
    return index;
  }
  // Each run is a job of its own: the engine starts at the first record written since the
  // last end marker.
  void RunToEnd() {
    QueueEnd();
    Store(block_, shm::ConsumerIndex, jobStart_);
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }));
    for (int i = 0; i < 5; ++i) {
      StepByHand();  // the pass duties of the next idle steps
    }
    jobStart_ = writeIndex_;
  }
  int jobStart_ = 1;
  cardsim::CounterView Counter(int index) { return card_->State().counters[size_t(index)]; }
};

// Message 11 in mode 1: the gate is counter 2 (mode 2 with 0x4E20 to run, mode 0 to stop).
TEST_F(EnginePulseActionTest, ActionsOneAndTwoStartAndStopTheGate) {
  Store(block_, shm::TimerOutputValue, uint16_t{250});
  QueueAction(1);
  RunToEnd();
  EXPECT_EQ(Counter(kGateCounter).mode, 2);
  EXPECT_EQ(Counter(kGateCounter).loadedCount, 0x4E20u);
  EXPECT_EQ(Counter(kValueCounter).loadedCount, 250u);
  EXPECT_EQ(Load(block_, shm::Counter0Divisor), 250);
  EXPECT_EQ(Load(block_, shm::TimerOutputDone), 1);

  QueueAction(2);
  RunToEnd();
  EXPECT_EQ(Counter(kGateCounter).mode, 0) << "the stop word drives the gate's pin low";
  EXPECT_FALSE(Counter(kGateCounter).out);
  EXPECT_EQ(Load(block_, shm::TimerOutputDone), 0);
}

// Action 3 after pulses were started, with a burst count: the pulses run on until counter 1
// has counted the burst, then the gate stops. A stalled counter 1 never ends the burst.
TEST_F(EnginePulseActionTest, ACountedBurstRunsUntilCounterOnesPinRises) {
  for (bool stalled : {false, true}) {
    SCOPED_TRACE(stalled ? "counter 1 stalled" : "counter 1 counts");
    card_->SetFaults(stalled ? unsigned{cardsim::kFaultCounter1Stalled} : 0u);
    SetUpTimers(1);
    Store(block_, shm::TimerOutputValue, uint16_t{250});
    Store(block_, shm::TimerOutputScaled, uint16_t{500});
    QueueAction(1);
    QueueAction(3);
    RunToEnd();
    EXPECT_EQ(Counter(kBurstCounter).loadedCount, 500u);
    if (stalled) {
      EXPECT_EQ(Load(block_, shm::TimerSequence), 1);
      EXPECT_EQ(Counter(kGateCounter).mode, 2) << "the gate still runs";
      Store(block_, shm::TimerSequence, 0);
    } else {
      EXPECT_EQ(Load(block_, shm::TimerSequence), 0);
      EXPECT_TRUE(Counter(kBurstCounter).out);
      EXPECT_EQ(Counter(kGateCounter).mode, 0) << "stopped once the burst ended";
    }
    EXPECT_EQ(Load(block_, shm::TimerOutputDone), 0);
  }
  card_->SetFaults(0);
  // Without a burst count, or when no pulses were started, action 3 just stops.
  SetUpTimers(1);
  Store(block_, shm::TimerOutputScaled, uint16_t{0});
  QueueAction(1);
  QueueAction(3);
  RunToEnd();
  EXPECT_EQ(Load(block_, shm::TimerSequence), 0);
  EXPECT_EQ(Counter(kGateCounter).mode, 0);
}

// (slope x speed + offset) >> 8, raised to PulseMin, lowered to PulseMax and PulseBase.
TEST_F(EnginePulseActionTest, UnderActionFourThePulseValueFollowsTheSpeedClamped) {
  struct Case {
    const char* name;
    int32_t slope, offset, low, high;
    uint16_t base;
    uint32_t expected;
  };
  const Case cases[] = {
      {"on the line", 128, 2560, 10, 5000, 5000, 510},
      {"raised to the low value", 0, 0, 50, 5000, 5000, 50},
      {"lowered to the high value", 256, 0, 10, 800, 5000, 800},
      {"lowered to the pulse base", 256, 0, 10, 5000, 700, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(block_, shm::FeedTimerSlope, c.slope);
    Store(block_, shm::FeedTimerOffset, c.offset);
    Store(block_, shm::FeedTimerLow, c.low);
    Store(block_, shm::FeedTimerHigh, c.high);
    Store(block_, shm::TimerOutputValue, c.base);
    QueueAction(4, 1000);
    RunToEnd();
    EXPECT_EQ(Load(block_, shm::FeedTimerState), 1);
    EXPECT_EQ(Counter(kValueCounter).loadedCount, c.expected);
    EXPECT_EQ(Load(block_, shm::TimerWork), c.expected);
  }
}

// At a steady speed counter 0 is loaded once; a new pulse base loads it once more.
TEST_F(EnginePulseActionTest, CounterZeroIsReloadedOnlyWhenSpeedOrBaseChanged) {
  Store(block_, shm::FeedTimerSlope, 256);
  Store(block_, shm::FeedTimerLow, 0);
  Store(block_, shm::FeedTimerHigh, 5000);
  Store(block_, shm::TimerOutputValue, uint16_t{5000});
  const uint64_t before = Counter(kValueCounter).loads;
  QueueAction(4, 1000);
  RunToEnd();
  EXPECT_EQ(Counter(kValueCounter).loads - before, 1u);
  EXPECT_EQ(Counter(kValueCounter).loadedCount, 1000u);
  EXPECT_EQ(Counter(kGateCounter).mode, 2) << "above the lowest speed the gate runs";

  Store(block_, shm::TimerOutputValue, uint16_t{600});
  QueueAction(0, 1000);
  RunToEnd();
  EXPECT_EQ(Counter(kValueCounter).loads - before, 2u);
  EXPECT_EQ(Counter(kValueCounter).loadedCount, 600u);

  Store(block_, shm::FeedLowSteps, 5000);
  QueueAction(0, 2000);
  RunToEnd();
  EXPECT_EQ(Counter(kGateCounter).mode, 0) << "at or below the lowest speed the gate stops";
}

// Mode 3 divides PulseClock by the pulse value: 0 loads nothing, a quotient past 65,535
// holds there.
TEST_F(EnginePulseActionTest, ModeThreeDividesThePulseClock) {
  SetUpTimers(3);
  struct Case {
    uint16_t base;
    bool loads;
    uint32_t expected;
  };
  const Case cases[] = {{100, true, 40000}, {0, false, 40000}, {40, true, 65535}, {61, true, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    Store(block_, shm::TimerOutputValue, c.base);
    const uint64_t before = Counter(kValueCounter).loads;
    QueueAction(1);
    RunToEnd();
    EXPECT_EQ(Counter(kValueCounter).loads - before, c.loads ? 1u : 0u);
    EXPECT_EQ(Counter(kValueCounter).loadedCount, c.expected);
  }
}

}  // namespace
}  // namespace drivertest
