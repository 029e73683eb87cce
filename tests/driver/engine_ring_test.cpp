// A whole job's ring run by the engine under the card's interrupts: every step the engine
// counts reaches the card's step lines, and the ring is handed back record by record.
#include <algorithm>
#include <cstring>

#include "engine_fixture.h"
#include "data/shared/controller_access.h"

namespace drivertest {
namespace {

constexpr int kZSwitchLine = 2;
constexpr int64_t kZSwitchAt = 500;

class EngineRingTest : public EngineFixture {
 protected:
  // The controller's part while the ring runs: restart after the sync record's deferred
  // command, end the input wait as the input monitor does. True once the run has ended.
  bool Controller() {
    if (RunState() == 14) {
      LockedStore(block_, shm::RunState, 0);
      ++waitsEnded_;
    }
    return RestartAfterSyncUntilEnd();
  }

  int waitsEnded_ = 0;
};

// Ramped three-axis moves, a dwell, a sync record, a move to a switch, a wait for an
// input and the end of the job.
TEST_F(EngineRingTest, AJobDrainsOntoTheCardStepForStep) {
  card_->SetInputModel([](const cardsim::StepPositions& p, uint32_t lines) {
    return p[kZSwitchLine] >= kZSwitchAt ? lines | 1u << kZSwitchLine : lines;
  });
  Store(block_, shm::InputEnableMask, 1 << kZSwitchLine);
  Store(block_, shm::HighLimitMask, 2, 1 << kZSwitchLine);

  const int first = QueueMove({.steps = {3000, -1200, 450}, .cruiseSpeed = 3000, .accel = 60000});
  QueueMove({.steps = {-800, 900, -100}, .cruiseSpeed = 1500, .accel = 30000});
  const int dwell = QueueDwell(20);
  QueueSync();
  const int homing = QueueMove({.steps = {0, 0, 1000}, .cruiseSpeed = 400, .accel = 8000,
                                .kind = kRecordMoveToSwitches});
  QueueWait(kRecordWaitInputs, 0x10, 0x10, 1);
  const int last = QueueMove({.steps = {500, 0, 0}, .cruiseSpeed = 1000, .accel = 20000});
  const int end = QueueEnd();
  StartInterrupts();
  Store(block_, shm::QueueRunFlag, 1);

  ASSERT_TRUE(RunCard([&] { return Controller(); }));
  DrainCard();

  EXPECT_EQ(RunFlag(), -1);
  EXPECT_EQ(RunState(), 0);
  EXPECT_EQ(restarts_, 1);
  EXPECT_EQ(waitsEnded_, 1);
  ExpectCardMatchesEngine();
  for (int i = 0; i < kAxes; ++i) {
    EXPECT_EQ(card_->State().lines[i].lostSteps, 0u) << "axis " << i;
  }
  // The sync record saw the two moves before it, exactly.
  EXPECT_EQ(LockedLoad(block_, shm::SyncPosition, 0), 2200);
  EXPECT_EQ(LockedLoad(block_, shm::SyncPosition, 1), -300);
  EXPECT_EQ(LockedLoad(block_, shm::SyncPosition, 2), 350);
  // X and Y moved on by the last move only; Z stopped at its switch, well short of the
  // thousand steps it was given.
  EXPECT_EQ(Position(0), 2700);
  EXPECT_EQ(Position(1), -300);
  EXPECT_GE(CardPosition(2), kZSwitchAt);
  EXPECT_LT(Position(2), 350 + 1000);
  EXPECT_EQ(LockedLoad(block_, shm::StopCountdown), 0x7FFF) << "the move to switches ends its stop state";

  EXPECT_EQ(Load(block_, shm::ConsumerIndex), end) << "the end marker frees itself in place";
  for (int i = first; i <= end; ++i) {
    EXPECT_EQ(Load(Record(i), rec::State), kRecordFree) << "record " << i;
  }
  EXPECT_EQ(Load(block_, shm::DisplayPosition), last);
  EXPECT_EQ(LockedLoad(block_, shm::HomingStepsLeft), 0);
  EXPECT_NE(homing, dwell);

  // The dwell ran its 20 ticks at 200 per second; the first move rose to its cruise
  // speed by at most MaxSpeedStep a tick (and the card's period rounding).
  const auto ticks = card_->TickLog();
  const auto dwellPeriod = static_cast<uint32_t>((kTickClock + 199) / 200);
  EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(),
                          [&](const cardsim::ExecutedTick& t) { return t.periodCounts == dwellPeriod; }),
            20);
  const auto speeds = StepSpeeds(0);
  ASSERT_GE(speeds.size(), 3000u);
  const double top = *std::max_element(speeds.begin(), speeds.begin() + 3000);
  EXPECT_NEAR(top, 3000, 60);
  for (size_t i = 1; i < 3000; ++i) {
    ASSERT_LE(speeds[i] - speeds[i - 1], 50 + 10) << "tick " << i;
  }
  EXPECT_LT(speeds[0], 100);
  EXPECT_LT(speeds[2999], 200) << "the move ends slowly";
}

}  // namespace
}  // namespace drivertest
