// The engine's record routines, stepped one pass at a time by message 10 on the card
// clock: step accumulators, backlash, the end marker, sync records, the feed cap, the
// ramp arithmetic and the idle tick.
#include <algorithm>

#include "driver/period_command.h"
#include "engine_fixture.h"

namespace drivertest {
namespace {

class EngineRecordTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Store(block_, shm::LoopsPerInterrupt, 1);
  }

  bool RunToEnd() {
    Store(block_, shm::QueueRunFlag, 1);
    return StepUntil([&] { return RunFlag() < 0; });
  }

  // Step bits of the ticks that stepped any line, in card order.
  std::vector<uint8_t> SteppingTicks() {
    DrainCard();
    std::vector<uint8_t> bits;
    for (const auto& t : card_->TickLog()) {
      if (t.stepBits != 0) {
        bits.push_back(t.stepBits);
      }
    }
    return bits;
  }
};

// 0x1000000 steps in every tick, 0x800000 in every second one from the first on (the
// accumulator starts one unit short of a step).
TEST_F(EngineRecordTest, IncrementsStepAxesAtTheirShareOfTheTicks) {
  QueueMove({.steps = {8, 4, 3}, .cruiseSpeed = 100, .accel = 1000});
  QueueEnd();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(Load(Record(1), rec::AxisIncrement, 0), 0x1000000);
  EXPECT_EQ(Load(Record(1), rec::AxisIncrement, 1), 0x800000);
  EXPECT_EQ(SteppingTicks(), (std::vector<uint8_t>{7, 1, 7, 1, 3, 5, 3, 1}));
  ExpectCardMatchesEngine();
}

// Backlash is taken up before a reversal counts: the step lines pulse, the position and
// the travel counter wait.
TEST_F(EngineRecordTest, ABacklashReversalPulsesWithoutCounting) {
  Store(block_, shm::BacklashSteps, 0, 3);
  QueueMove({.steps = {10, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
  QueueMove({.steps = {-3, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
  QueueMove({.steps = {-4, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
  QueueEnd();
  Store(block_, shm::QueueRunFlag, 1);
  struct Stage {
    int record;
    int32_t position;
    int32_t travel;
    int32_t taken;
  };
  // The first three steps up take the backlash up; the three down give it back.
  for (const Stage& s : {Stage{1, 7, 7, 3}, Stage{2, 7, 7, 0}, Stage{3, 3, 11, 0}}) {
    SCOPED_TRACE(s.record);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(s.record), rec::State) == kRecordFree; }));
    EXPECT_EQ(Position(0), s.position);
    EXPECT_EQ(Load(block_, shm::TravelCounter, 0), s.travel);
    EXPECT_EQ(Load(block_, shm::BacklashState, 0), s.taken);
  }
  ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }));
  StepByHand();
  EXPECT_EQ(card_->State().lines[0].pulses, 17);
  EXPECT_EQ(CardPosition(0), 3);
}

// HOLDDIR puts an empty tick before each change of the direction lines while running, so
// the drives see the new direction settle before the next step.
TEST_F(EngineRecordTest, ADirectionChangeWaitsOneEmptyTickWhenHolddirAsks) {
  for (int32_t holdDir : {0, 1}) {
    SCOPED_TRACE(holdDir);
    Store(block_, shm::AuxStepMode, holdDir);
    card_->ClearLogs();
    writeIndex_ = Load(block_, shm::ConsumerIndex);
    QueueMove({.steps = {4, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
    QueueMove({.steps = {-4, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
    QueueEnd();
    ASSERT_TRUE(RunToEnd());
    StepByHand();
    const auto ticks = card_->TickLog();
    const auto first = std::find_if(ticks.begin(), ticks.end(), [](auto& t) { return t.stepBits != 0; });
    const auto last = std::find_if(ticks.rbegin(), ticks.rend(), [](auto& t) { return t.stepBits != 0; });
    ASSERT_NE(first, ticks.end());
    std::vector<uint8_t> pattern;
    for (auto t = first; t != last.base(); ++t) {
      pattern.push_back(static_cast<uint8_t>(t->stepBits | t->directionLines << 4));
    }
    const std::vector<uint8_t> up(4, 0x01);
    std::vector<uint8_t> want = up;
    if (holdDir != 0) {
      want.push_back(0x00);
    }
    want.insert(want.end(), 4, 0x11);
    EXPECT_EQ(pattern, want);
  }
}

TEST_F(EngineRecordTest, TheEndMarkerFreesItselfInPlaceAndTheNextPassEndsTheRun) {
  const int move = QueueMove({.steps = {2, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
  const int end = QueueEnd();
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::State) == kRecordFree; }));
  EXPECT_EQ(Load(Record(end), rec::State), kRecordFree);
  EXPECT_EQ(Load(block_, shm::ConsumerIndex), end);
  EXPECT_EQ(RunFlag(), 5);
  Store(block_, shm::RunState, 1);  // a pause asked for just then
  StepByHand();
  EXPECT_EQ(RunFlag(), -1);
  EXPECT_EQ(RunState(), 0);
}

// The sync record publishes the positions and stops the ring; the engine step that ran
// it hands over with DeferredState 4.
TEST_F(EngineRecordTest, ASyncRecordCopiesThePositionsAndIdlesTheEngine) {
  QueueMove({.steps = {12, -5, 7}, .cruiseSpeed = 100, .accel = 1000});
  const int sync = QueueSync();
  QueueMove({.steps = {1, 0, 0}, .cruiseSpeed = 100, .accel = 1000});
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] { return Load(block_, shm::DeferredState) != 0; }));
  EXPECT_EQ(Load(block_, shm::DeferredState), 4);
  EXPECT_EQ(RunFlag(), 0);
  EXPECT_EQ(Load(block_, shm::ConsumerIndex), sync + 1);
  const int32_t expected[] = {12, -5, 7};
  for (int i = 0; i < kAxes; ++i) {
    EXPECT_EQ(Load(block_, shm::SyncPosition, i), expected[i]);
  }
  for (int i = 0; i < 20; ++i) {
    StepByHand();
  }
  EXPECT_EQ(Position(0), 12) << "nothing runs until the controller restarts the ring";
}

// Bits 16 to 47 of BaseRate x min(FeedOverride, FeedLimit) cap the speed; FeedLimit 0
// takes no override at all; the cap is never below 20.
TEST_F(EngineRecordTest, TheFeedCapFollowsTheOverrideUpToTheRecordsLimit) {
  struct Case {
    uint16_t feedLimit;
    uint16_t override;
    int32_t speed;
  };
  const Case cases[] = {
      {0, 0x4000, 500}, {0, 0xFFFF, 500}, {0x8000, 0x4000, 250},
      {0x2000, 0xFFFF, 125}, {0x8000, 0x0100, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.feedLimit << " " << c.override);
    Store(block_, shm::FeedOverride, c.override);
    const int move = QueueMove({.steps = {400, 0, 0}, .startSpeed = 500, .cruiseSpeed = 500,
                                .endSpeed = 500, .accel = 10000000, .decelTicks = 0,
                                .baseRate = 1000, .feedLimit = c.feedLimit});
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::Ticks) < 300; }));
    EXPECT_EQ(SpeedOfDivisor(), c.speed);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::State) == kRecordFree; }));
  }
}

// A rapid runs at its velocity's tick rate (its BaseRate): its period is TickClock / speed
// rounded up, for a truncated one runs the tick faster than the speed, by up to a timer
// count, which at a rapid's few counts is several percent.
TEST_F(EngineRecordTest, TheTickPeriodRoundsUpSoNoTickRunsAboveItsSpeed) {
  struct Case {
    int32_t speed;
    uint16_t period;
  };
  const Case cases[] = {
      {70000, 16}, {68374, 16}, {68375, 16}, {54700, 20}, {54699, 21}, {20000, 55}, {500, 2188},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed);
    const int move = QueueMove({.steps = {400, 0, 0}, .startSpeed = c.speed, .cruiseSpeed = c.speed,
                                .endSpeed = c.speed, .accel = 2000000000, .decelTicks = 0,
                                .baseRate = c.speed, .feedLimit = 0});
    Store(block_, shm::MaxSpeedStep, uint16_t{49999});
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::Ticks) < 100; }));
    EXPECT_EQ(Divisor(), c.period);
    EXPECT_LE(double(kTickClock) / Divisor(), c.speed);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::State) == kRecordFree; }));
  }
}

// A feed takes the period whose rate is nearest its speed, above it or below, as long as
// that rate stays within the record's ceiling (BaseRate x FeedLimit, where an axis reaches
// its velocity); rounded up at every speed, feeds ran up to a timer count slow.
TEST_F(EngineRecordTest, AFeedTakesThePeriodNearestItsSpeedWithinItsCeiling) {
  struct Case {
    int32_t speed;
    uint16_t feedLimit;  // the ceiling is 2 x speed x feedLimit / 65536
    uint16_t period;
  };
  const Case cases[] = {
      {10036, 0xFFFF, 109},  // 109.006 counts: 109 runs 10,036.5 a second
      {20100, 0xFFFF, 54},   // 54.427: 54 runs 20,259
      {20100, 0x8200, 54},   // a ceiling of 20,413 still holds 20,259
      {20100, 0x8030, 55},   // one of 20,129 does not: rounded up
      {19900, 0xFFFF, 55},   // 54.974: up is nearest too
      {500, 0xFFFF, 2188},
  };
  Store(block_, shm::FeedOverride, uint16_t{0x8000});
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " limit " << c.feedLimit);
    const int move = QueueMove({.steps = {400, 0, 0}, .startSpeed = c.speed, .cruiseSpeed = c.speed,
                                .endSpeed = c.speed, .accel = 2000000000, .decelTicks = 0,
                                .baseRate = 2 * c.speed, .feedLimit = c.feedLimit});
    Store(block_, shm::MaxSpeedStep, uint16_t{49999});
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::Ticks) < 100; }));
    EXPECT_EQ(Divisor(), c.period);
    EXPECT_LE(double(kTickClock) / Divisor(), 2.0 * c.speed * c.feedLimit / 65536.0);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::State) == kRecordFree; }));
  }
}

TEST_F(EngineRecordTest, AnOverrideChangedMidRecordMovesTheCap) {
  Store(block_, shm::FeedOverride, uint16_t{0x8000});
  const int move = QueueMove({.steps = {600, 0, 0}, .startSpeed = 400, .cruiseSpeed = 400,
                              .endSpeed = 400, .accel = 10000000, .decelTicks = 0,
                              .baseRate = 800, .feedLimit = 0xFFFF});
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::Ticks) < 500; }));
  EXPECT_EQ(SpeedOfDivisor(), 400);
  Store(block_, shm::FeedOverride, uint16_t{0x4000});
  StepByHand();
  StepByHand();
  EXPECT_EQ(SpeedOfDivisor(), 200);
}

// Square marks at ramp counts 0, 1, 4, 9: at each the per-tick gain becomes
// RampStep / (2n + 1), the speed itself unchanged in that tick.
TEST_F(EngineRecordTest, TheAccelerationRampStepsThroughItsSquareMarks) {
  Store(block_, shm::MaxSpeedStep, uint16_t{1000});
  const int move = QueueMove({.steps = {40, 0, 0}, .startSpeed = 100, .cruiseSpeed = 600,
                              .accel = 10000000, .decelTicks = 0});
  Store(Record(move), rec::RampStep, uint32_t{30} << 16);
  Store(block_, shm::QueueRunFlag, 1);
  // Tick: 1 mark(gain 30), 2 mark(10), 3 +10, 4 +10, 5 mark(6), 6-9 +6, 10 mark(30/7=4.28)
  const int32_t expected[] = {100, 100, 110, 120, 120, 126, 132, 138, 144, 144, 148};
  std::vector<int32_t> speeds;
  ASSERT_TRUE(StepUntil([&] {
    if (Load(Record(move), rec::State) == kRecordRunning && Load(Record(move), rec::Ticks) < 40) {
      speeds.push_back(SpeedOfDivisor());
    }
    return speeds.size() == std::size(expected);
  }));
  EXPECT_EQ(speeds, std::vector<int32_t>(std::begin(expected), std::end(expected)));
}

// From the deceleration mark on, the speed falls in a straight line to the end speed.
TEST_F(EngineRecordTest, TheDecelerationFallsLinearlyToTheEndSpeed) {
  Store(block_, shm::MaxSpeedStep, uint16_t{1000});
  const int move = QueueMove({.steps = {30, 0, 0}, .startSpeed = 500, .cruiseSpeed = 500,
                              .endSpeed = 200, .accel = 10000000, .decelTicks = 10});
  Store(block_, shm::QueueRunFlag, 1);
  std::vector<int32_t> speeds;
  ASSERT_TRUE(StepUntil([&] {
    if (Load(Record(move), rec::State) == kRecordFree) {
      return true;
    }
    if (Load(Record(move), rec::State) == kRecordRunning && Load(Record(move), rec::Ticks) < 10) {
      speeds.push_back(SpeedOfDivisor());
    }
    return false;
  }));
  EXPECT_EQ(speeds, (std::vector<int32_t>{470, 440, 410, 380, 350, 320, 290, 260, 230}));
}

TEST_F(EngineRecordTest, AnIdleTickRunsAtAThousandPerSecond) {
  StepByHand();
  EXPECT_EQ(Divisor(), 1093);
  EXPECT_EQ(Load(block_, shm::EngineIdle), 1);
  EXPECT_EQ(Load(block_, shm::OutputRegister), kRunLineImage);
}

// A large acceleration at a crawl must still slow the tick down: Accel / v + 1 can exceed
// what a signed 16-bit step holds.
TEST_F(EngineRecordTest, SlowingDownAtACrawlWithAHugeAccelerationNeverSpeedsUp) {
  QueueMove({.steps = {30, 0, 0}, .startSpeed = 30, .cruiseSpeed = 30, .endSpeed = 30,
             .accel = 1000000, .decelTicks = 0});
  const int slow = QueueMove({.steps = {20, 0, 0}, .startSpeed = 20, .cruiseSpeed = 20,
                              .endSpeed = 20, .accel = 1000000, .decelTicks = 0});
  QueueEnd();
  std::vector<int32_t> speeds;
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] {
    if (Load(Record(slow), rec::State) == kRecordRunning && Load(Record(slow), rec::Ticks) < 20) {
      speeds.push_back(SpeedOfDivisor());
    }
    return RunFlag() < 0;
  }));
  ASSERT_FALSE(speeds.empty());
  EXPECT_EQ(*std::max_element(speeds.begin(), speeds.end()), 20);
}

TEST(PeriodCommandTest, SmallChangesTakeOneByteAndOthersTheWholePeriod) {
  struct Case {
    uint16_t from;
    uint16_t to;
    PeriodCommand command;
  };
  const Case cases[] = {
      {1000, 1063, {0x7F, 0, 0, 0}},     {1000, 1064, {192, 2, 0x28, 0x04}},
      {1000, 1001, {0x41, 0, 0, 0}},     {1000, 937, {0xBF, 0, 0, 0}},
      {1000, 999, {0x81, 0, 0, 0}},      {1000, 936, {192, 2, 0xA8, 0x03}},
      {0xFFFF, 1093, {192, 2, 0x45, 0x04}}, {300, 200, {200, 1, 200, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    const PeriodCommand got = KpPeriodCommand(c.from, c.to);
    EXPECT_EQ(got.code, c.command.code);
    EXPECT_EQ(got.mode, c.command.mode);
    EXPECT_EQ(got.value, c.command.value);
    EXPECT_EQ(got.extra, c.command.extra);
  }
}

}  // namespace
}  // namespace drivertest
