// Limit switches and the probe: inputs the simulated card derives from its own step
// positions, seen by the engine at its pass heads.
#include "engine_fixture.h"
#include "data/shared/controller_access.h"

namespace drivertest {
namespace {

constexpr int kLimitLine = 3;

class EngineLimitProbeTest : public EngineFixture {
 protected:
  // An input line that comes on once axis 0 of the card has reached `position`.
  void LineOnFrom(int line, int64_t position) {
    card_->SetInputModel([=](const cardsim::StepPositions& p, uint32_t lines) {
      return p[0] >= position ? lines | 1u << line : lines;
    });
  }

  void StepFor(int steps) {
    for (int i = 0; i < steps; ++i) {
      StepByHand();
    }
  }
};

// The card halts at once: its buffered ticks are dropped and counted as lost, which is
// exactly how far the engine had counted ahead of it.
TEST_F(EngineLimitProbeTest, ALimitDuringAPlainMoveHaltsAtOnceWithStopCodeTwo) {
  LineOnFrom(kLimitLine, 1500);
  Store(block_, shm::InputEnableMask, 1 << kLimitLine);
  Store(block_, shm::HighLimitMask, 0, 1 << kLimitLine);
  QueueMove({.steps = {5000, 2500, 0}, .cruiseSpeed = 2000, .limitMask = 1 << kLimitLine});
  QueueEnd();
  StartInterrupts();
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(RunCard([&] { return RunFlag() < 0; }));
  RunCard([] { return false; }, 0.1);
  DrainCard();
  EXPECT_EQ(RunFlag(), -2);
  EXPECT_EQ(RunState(), 0);
  EXPECT_EQ(LockedLoad(block_, shm::StopCodeActive), 2);
  EXPECT_EQ(LockedLoad(block_, shm::LimitHit), 2) << "axis 0, high limit";
  const auto card = card_->State();
  EXPECT_EQ(card.halts, 1u);
  EXPECT_GE(card.lines[0].position, 1500);
  EXPECT_LE(card.lines[0].position, 1500 + 40) << "stopped within an interrupt of the switch";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Position(i) - card.lines[i].position, card.lines[i].lostSteps) << "axis " << i;
  }
  EXPECT_GT(card.lines[0].lostSteps, 0u);
}

// A switch already on when a move starts stops it only through the move's LimitMask, not
// through the rise test.
TEST_F(EngineLimitProbeTest, ASwitchAlreadyOnStopsAMoveOnlyThroughItsLimitMask) {
  Store(block_, shm::LoopsPerInterrupt, 1);
  Store(block_, shm::InputEnableMask, 1 << 4);
  card_->SetInputLine(4, true);
  StepFor(3);
  struct Case {
    int32_t limitMask;
    int32_t runFlag;
    int32_t position;
  };
  int32_t start = 0;
  for (const Case& c : {Case{0, -1, 300}, Case{1 << 4, -2, 0}}) {
    SCOPED_TRACE(c.limitMask);
    writeIndex_ = Load(block_, shm::ConsumerIndex);
    QueueMove({.steps = {300, 0, 0}, .cruiseSpeed = 500, .accel = 20000, .limitMask = c.limitMask});
    QueueEnd();
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }));
    EXPECT_EQ(RunFlag(), c.runFlag);
    EXPECT_EQ(Position(0) - start, c.position);
    start = Position(0);
  }
}

// With debouncing on, a switch must hold for LimitDebounce pass heads (two per step here:
// one before the pass, one that ends the step) before the move stops.
TEST_F(EngineLimitProbeTest, ADebouncedLimitStopsOnlyOnceItHolds) {
  Store(block_, shm::LoopsPerInterrupt, 1);
  Store(block_, shm::InputEnableMask, 1 << kLimitLine);
  Store(block_, shm::LimitOptions, 1);
  Store(block_, shm::LimitDebounceOn, 1);
  Store(block_, shm::LimitDebounce, 0, 4);
  Store(block_, shm::HighLimitMask, 0, 1 << kLimitLine);
  const int move = QueueMove({.steps = {3000, 0, 0}, .cruiseSpeed = 500, .accel = 20000,
                              .limitMask = 1 << kLimitLine});
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] { return Load(Record(move), rec::Ticks) < 2900; }));
  card_->SetInputLine(kLimitLine, true);
  StepByHand();
  card_->SetInputLine(kLimitLine, false);
  StepFor(2);
  EXPECT_EQ(RunFlag(), 1) << "a blip of two pass heads";
  card_->SetInputLine(kLimitLine, true);
  StepFor(2);
  EXPECT_EQ(RunFlag(), 1);
  StepByHand();
  EXPECT_EQ(RunFlag(), -2);
}

// The probe move latches axis 0, axis 1 and the probe axis where the engine stood when it
// saw the trip, ramps down, and the records up to the next sync record are dropped. With
// the engine at most a couple of ticks ahead of the card, the latch is within a few steps
// of the trip point.
TEST_F(EngineLimitProbeTest, TheProbeLatchesThePositionAtTheTripAndSkipsToTheSync) {
  ArmProbe();
  LineOnFrom(kProbeLine, 300);
  Store(block_, shm::LoopsPerInterrupt, 2);
  QueueMove({.steps = {1000, 500, 200}, .cruiseSpeed = 500, .accel = 20000,
             .probeFlags = 0x10 | 0x01 | 0x04});
  const int skipped1 = QueueMove({.steps = {300, 0, 0}, .cruiseSpeed = 500, .accel = 20000});
  const int skipped2 = QueueMove({.steps = {0, 300, 0}, .cruiseSpeed = 500, .accel = 20000});
  QueueSync();
  QueueMove({.steps = {0, 0, 50}, .cruiseSpeed = 500, .accel = 20000});
  QueueEnd();
  StartInterrupts();
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(RunCard([&] { return RestartAfterSyncUntilEnd(); }, 120));
  DrainCard();

  EXPECT_EQ(RunFlag(), -1);
  EXPECT_EQ(Load(block_, shm::ProbeTripped), 1);
  const int32_t a = LockedLoad(block_, shm::ProbeTripA);
  const int32_t b = LockedLoad(block_, shm::ProbeTripB);
  const int32_t z = LockedLoad(block_, shm::ProbeTripAxis);
  EXPECT_GE(a, 300);
  EXPECT_LE(a, 300 + 6);
  EXPECT_NEAR(2 * b, a, 2);
  EXPECT_NEAR(5 * z, a, 5);
  ExpectCardMatchesEngine();
  EXPECT_GT(Position(0), a) << "ramped down past the trip";
  EXPECT_LT(Position(0), 1000) << "the probe move and the moves after it were cut";
  EXPECT_NEAR(2 * Position(1), Position(0), 2);
  EXPECT_NEAR(5 * (Position(2) - 50), Position(0), 5) << "the move after the sync ran";
  EXPECT_EQ(Load(Record(skipped1), rec::State), kRecordFree);
  EXPECT_EQ(Load(Record(skipped2), rec::State), kRecordFree);
  EXPECT_EQ(card_->State().halts, 0u);
}

class EngineSkipToSyncTest : public EngineLimitProbeTest {
 protected:
  void SetUp() override {
    EngineLimitProbeTest::SetUp();
    Store(block_, shm::LoopsPerInterrupt, 1);
    ArmProbe();
  }

  // A probe move that stops when the probe trips.
  int QueueProbeMove() {
    return QueueMove({.steps = {2000, 0, 0}, .cruiseSpeed = 500, .accel = 20000,
                      .probeFlags = 0x10 | 0x04});
  }

  // Runs the probe move to a trip and to the end of its stop ramp.
  void TripAndEnd(int probing) {
    Store(block_, shm::QueueRunFlag, 1);
    EXPECT_TRUE(StepUntil([&] { return Load(Record(probing), rec::Ticks) < 1800; }));
    card_->SetInputLine(kProbeLine, true);
    StepByHand();
    EXPECT_EQ(RunState(), 6);
    card_->SetInputLine(kProbeLine, false);
    EXPECT_TRUE(StepUntil([&] { return Load(Record(probing), rec::State) == kRecordFree; }));
  }
};

TEST_F(EngineSkipToSyncTest, EveryRecordBeforeTheSyncIsDroppedInOnePass) {
  const int probing = QueueProbeMove();
  const int first = QueueMove({.steps = {100, 0, 0}, .cruiseSpeed = 500, .accel = 20000});
  QueueMove({.steps = {0, 100, 0}, .cruiseSpeed = 500, .accel = 20000});
  QueueDwell(10);
  const int sync = QueueSync();
  TripAndEnd(probing);
  const int32_t x = Position(0);
  StepByHand();
  EXPECT_EQ(Load(block_, shm::ConsumerIndex), sync);
  for (int i = first; i < sync; ++i) {
    EXPECT_EQ(Load(Record(i), rec::State), kRecordFree) << "record " << i;
  }
  EXPECT_EQ(Position(0), x);
  EXPECT_EQ(Position(1), 0);
  StepFor(3);
  EXPECT_EQ(Load(block_, shm::DeferredState), 4);
}

// The skip drops only records handed over to the engine: it waits at one the planner still
// holds, and the end of the job still ends the run.
TEST_F(EngineSkipToSyncTest, TheSkipWaitsAtAPlannedRecordAndStopsAtTheEndOfTheJob) {
  const int probing = QueueProbeMove();
  QueueMove({.steps = {100, 0, 0}, .cruiseSpeed = 500, .accel = 20000});
  const int planned = QueuePlanned({.steps = {0, 100, 0}, .cruiseSpeed = 500, .accel = 20000});
  TripAndEnd(probing);
  StepFor(3);
  EXPECT_EQ(Load(block_, shm::ConsumerIndex), planned);
  EXPECT_EQ(Load(Record(planned), rec::State), kRecordPlanned);
  const int end = QueueEnd();
  Store(Record(planned), rec::State, kRecordReleased);
  ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }, 10));
  EXPECT_EQ(RunFlag(), -1);
  EXPECT_EQ(Load(block_, shm::ConsumerIndex), end);
  EXPECT_EQ(Position(1), 0) << "the released record was dropped, not run";
}

}  // namespace
}  // namespace drivertest
