// Run states and the stop sequence, stepped one pass at a time by message 10: pause and
// resume ramps, stop codes on moves to switches, input waits and input requests, and the
// rule that the operator's stop always ends the run.
#include <functional>

#include "engine_fixture.h"

namespace drivertest {
namespace {

constexpr int kStopLimitLine = 3;

class EngineStopTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Store(block_, shm::LoopsPerInterrupt, 1);
  }

  bool RunUntilTicksLeft(int record, int32_t ticks) {
    Store(block_, shm::QueueRunFlag, 1);
    return StepUntil([&] {
      return Load(Record(record), rec::State) == kRecordRunning &&
             Load(Record(record), rec::Ticks) <= ticks;
    });
  }

  bool RunToEnd() {
    return StepUntil([&] { return RunFlag() < 0; });
  }
};

// A pause at 40 ticks per second with Accel 4,000 and MaxSpeedStep 10: the first ramp tick
// takes the stop speed to 30, at or below 50, so the engine is paused in that tick.
TEST_F(EngineStopTest, APauseAtACrawlIsTakenInItsFirstRampTick) {
  Store(block_, shm::MaxSpeedStep, uint16_t{10});
  const int move = QueueMove({.steps = {500, 0, 0}, .startSpeed = 40, .cruiseSpeed = 40,
                              .endSpeed = 40, .accel = 4000, .decelTicks = 0});
  ASSERT_TRUE(RunUntilTicksLeft(move, 480));
  ASSERT_EQ(SpeedOfDivisor(), 40);
  Store(block_, shm::RunState, 1);
  StepByHand();
  EXPECT_EQ(RunState(), 2);
  StepByHand();
  EXPECT_EQ(RunState(), 10);
  const int32_t ticks = Load(Record(move), rec::Ticks);
  StepByHand();
  StepByHand();
  EXPECT_EQ(Load(Record(move), rec::Ticks), ticks) << "paused: no tick runs";
  EXPECT_EQ(Divisor(), 1093) << "the idle rate";
}

// The resume ramp leads the speed back up; its last step would overshoot, so it ends
// there and the tick keeps the record's own speed.
TEST_F(EngineStopTest, AResumeThatWouldOvershootEndsAtTheRecordsSpeed) {
  const int move = QueueMove({.steps = {3000, 0, 0}, .startSpeed = 300, .cruiseSpeed = 300,
                              .endSpeed = 300, .accel = 20000, .decelTicks = 0});
  ASSERT_TRUE(RunUntilTicksLeft(move, 2900));
  Store(block_, shm::RunState, 1);
  ASSERT_TRUE(StepUntil([&] { return RunState() == 10; }));
  Store(block_, shm::RunState, 3);
  int32_t fastest = 0;
  ASSERT_TRUE(StepUntil([&] {
    fastest = std::max(fastest, SpeedOfDivisor());
    return RunState() == 0;
  }));
  for (int i = 0; i < 20; ++i) {
    StepByHand();
    fastest = std::max(fastest, SpeedOfDivisor());
  }
  EXPECT_EQ(SpeedOfDivisor(), 300);
  EXPECT_EQ(fastest, 300);
}

// Code 2 on a move to switches at 20 ticks per second lets the record run on; a probe
// touch on a move to switches (code 5) frees it at once, and the ring goes on with the
// next record either way.
TEST_F(EngineStopTest, StopCodesOnAMoveToSwitchesLetTheRunGoOn) {
  ArmProbe();
  struct Case {
    const char* name;
    std::function<void()> stop;
    bool recordFreed;
    uint32_t halts;
  };
  const Case cases[] = {
      {"limit stop", [&] { Store(block_, shm::StopRequest, 2); }, false, 0},
      {"probe touch", [&] { card_->SetInputLine(kProbeLine, true); }, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int homing = QueueMove({.steps = {0, 0, 200}, .startSpeed = 20, .cruiseSpeed = 20,
                                  .endSpeed = 20, .decelTicks = 0, .kind = kRecordMoveToSwitches});
    const int next = QueueMove({.steps = {50, 0, 0}, .cruiseSpeed = 200, .accel = 4000});
    ASSERT_TRUE(RunUntilTicksLeft(homing, 190));
    const uint32_t haltsBefore = card_->State().halts;
    c.stop();
    StepByHand();
    card_->SetInputLine(kProbeLine, false);
    EXPECT_EQ(RunFlag(), 1);
    EXPECT_EQ(Load(block_, shm::StopRequest), 0);
    EXPECT_EQ(Load(block_, shm::StopCountdown), 0x7FFF);
    EXPECT_EQ(Load(block_, shm::StopCodeActive), 0);
    EXPECT_EQ(Load(Record(homing), rec::State) == kRecordFree, c.recordFreed);
    ASSERT_TRUE(StepUntil([&] { return Load(Record(next), rec::State) == kRecordFree; }));
    EXPECT_EQ(RunFlag(), 1);
    EXPECT_EQ(card_->State().halts - haltsBefore, c.halts);
  }
}

// An input-wait record publishes its condition as two 64-bit words: a low word with bit
// 31 set does not spill into the high word.
TEST_F(EngineStopTest, AnInputWaitPublishesItsConditionAndWaitsForTheController) {
  const int64_t mask = int64_t{0x00000005} << 32 | 0x80000001;
  const int64_t wanted = int64_t{0x7} << 32 | 0x80000000;
  const int wait = QueueWait(kRecordWaitInputs, mask, wanted, 0x102);
  const int operatorWait = QueueWait(kRecordWaitOperator, 1, 0, 2);
  QueueEnd();
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] { return RunState() == 14; }));
  EXPECT_EQ(Load(block_, shm::ConditionMask), mask);
  EXPECT_EQ(static_cast<int32_t>(Load(block_, shm::ConditionMask) >> 32), 5);
  EXPECT_EQ(Load(block_, shm::ConditionWanted), wanted);
  EXPECT_EQ(Load(block_, shm::ConditionMode), 2);
  for (int i = 0; i < 10; ++i) {
    StepByHand();
  }
  EXPECT_EQ(Load(Record(wait), rec::State), kRecordRunning) << "waits until the inputs match";
  Store(block_, shm::RunState, 0);
  ASSERT_TRUE(StepUntil([&] { return RunState() == 12; }));
  EXPECT_EQ(Load(Record(wait), rec::State), kRecordFree);
  Store(block_, shm::StopRequest, 3);  // the operator continues
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunFlag(), -1);
  EXPECT_EQ(Load(Record(operatorWait), rec::State), kRecordFree);
}

TEST_F(EngineStopTest, StopCodesOutsideOneToFiveAreClearedWithoutEffect) {
  const int move = QueueMove({.steps = {400, 0, 0}, .cruiseSpeed = 300, .accel = 20000});
  ASSERT_TRUE(RunUntilTicksLeft(move, 300));
  for (int32_t code : {6, -1, 100}) {
    Store(block_, shm::StopRequest, code);
    StepByHand();
    EXPECT_EQ(Load(block_, shm::StopRequest), 0) << code;
    EXPECT_EQ(RunState(), 0) << code;
    EXPECT_EQ(RunFlag(), 1) << code;
  }
}

// The input pause is taken like the controller's: only from the normal run state. During
// the operator's stop ramp it waits, and the stopped run's idle pass drops it.
TEST_F(EngineStopTest, AnInputPauseNeverReplacesAStopRamp) {
  const int move = QueueMove({.steps = {4000, 0, 0}, .cruiseSpeed = 1000, .accel = 20000});
  ASSERT_TRUE(RunUntilTicksLeft(move, 3000));
  Store(block_, shm::StopRequest, 1);
  StepByHand();
  ASSERT_EQ(RunState(), 4);
  Store(block_, shm::InputStopRequest, 3);
  StepByHand();
  EXPECT_EQ(RunState(), 4);
  EXPECT_EQ(Load(block_, shm::InputStopRequest), 3);
  EXPECT_EQ(Load(block_, shm::InputPauseDone), 0);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunFlag(), -3);
  StepByHand();
  EXPECT_EQ(Load(block_, shm::InputStopRequest), 0);
}

TEST_F(EngineStopTest, AnInputPauseWhileRunningIsTakenAndAcknowledged) {
  const int move = QueueMove({.steps = {4000, 0, 0}, .cruiseSpeed = 1000, .accel = 20000});
  ASSERT_TRUE(RunUntilTicksLeft(move, 3000));
  Store(block_, shm::InputStopRequest, 3);
  StepByHand();
  EXPECT_EQ(Load(block_, shm::InputStopRequest), -1);
  EXPECT_EQ(Load(block_, shm::InputPauseDone), 1);
  EXPECT_EQ(RunState(), 2) << "taken and ramping down in the same pass";
}

// A probe touch in the same pass as the operator's stop would have turned the stop into a
// probe stop that lets the run go on: the operator's stop is kept, and ends the run.
TEST_F(EngineStopTest, APendingOperatorStopIsNeverReplacedByAProbeStop) {
  ArmProbe();
  const int probing = QueueMove({.steps = {2000, 0, 0}, .cruiseSpeed = 500, .accel = 20000,
                                 .probeFlags = 0x10 | 0x04 | 0x01});
  QueueSync();
  QueueMove({.steps = {100, 0, 0}, .cruiseSpeed = 500, .accel = 20000});
  QueueEnd();
  ASSERT_TRUE(RunUntilTicksLeft(probing, 1500));
  card_->SetInputLine(kProbeLine, true);
  Store(block_, shm::StopRequest, 1);
  StepByHand();
  EXPECT_EQ(RunState(), 4);
  EXPECT_EQ(Load(block_, shm::ProbeTripped), 1) << "the trip is still latched";
  EXPECT_EQ(Load(block_, shm::StopCodeActive), 1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunFlag(), -3);
  EXPECT_LT(Position(0), 2000);
}

// While the operator's stop ramp runs, a move to a limit that reaches its switch halts
// there and the run ends, instead of going on with the next record.
TEST_F(EngineStopTest, AnOperatorStopRampEndsTheRunWhenAMoveToALimitMeetsItsSwitch) {
  Store(block_, shm::InputEnableMask, 1 << kStopLimitLine);
  Store(block_, shm::LimitOptions, 1);
  const int toLimit = QueueMove({.steps = {3000, 0, 0}, .cruiseSpeed = 1000, .accel = 20000,
                                 .kind = kRecordMoveToLimit, .limitMask = 1 << kStopLimitLine});
  QueueMove({.steps = {500, 0, 0}, .cruiseSpeed = 1000, .accel = 20000});
  QueueEnd();
  ASSERT_TRUE(RunUntilTicksLeft(toLimit, 2500));
  Store(block_, shm::StopRequest, 1);
  StepByHand();
  ASSERT_EQ(RunState(), 4);
  card_->SetInputLine(kStopLimitLine, true);
  StepByHand();
  EXPECT_EQ(RunFlag(), -2);
  EXPECT_EQ(RunState(), 0);
  EXPECT_EQ(Load(block_, shm::StopCodeActive), 2);
  StepByHand();
  EXPECT_EQ(card_->State().halts, 1u) << "the halt goes out with the next step";
}

// A move to switches that ends inside the operator's stop ramp keeps the ramp going: the
// run ends instead of carrying on with the next record.
TEST_F(EngineStopTest, AMoveToSwitchesEndingInsideTheOperatorsStopKeepsTheStop) {
  const int homing = QueueMove({.steps = {600, 0, 0}, .startSpeed = 1000, .cruiseSpeed = 1000,
                                .endSpeed = 1000, .accel = 20000, .decelTicks = 0,
                                .kind = kRecordMoveToSwitches});
  QueueMove({.steps = {2000, 0, 0}, .startSpeed = 1000, .cruiseSpeed = 1000, .accel = 20000});
  QueueEnd();
  ASSERT_TRUE(RunUntilTicksLeft(homing, 5));
  ASSERT_GT(SpeedOfDivisor(), 900);
  Store(block_, shm::StopRequest, 1);
  StepByHand();
  ASSERT_EQ(RunState(), 4);
  ASSERT_TRUE(StepUntil([&] { return Load(Record(homing), rec::State) == kRecordFree; }));
  EXPECT_EQ(RunState(), 4);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(RunFlag(), -3);
  EXPECT_EQ(Load(block_, shm::StopCodeActive), 1);
  EXPECT_LT(Position(0), 600 + 200);
}

}  // namespace
}  // namespace drivertest
