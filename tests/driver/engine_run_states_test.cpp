// Pause, resume and the operator's stops through run control, under the card's
// interrupts: the engine ramps down and up without losing a step, and a stop ends the run.
#include <algorithm>

#include "engine_fixture.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "motion/state.h"

namespace drivertest {
namespace {

class EngineRunStateTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_SharedMemory = static_cast<AppDriverSharedMemory*>(block_);
    services_ = {[] {}, [] {}, [](std::chrono::milliseconds) {}};
  }
  void TearDown() override {
    g_SharedMemory = nullptr;
    EngineFixture::TearDown();
  }

  void StartMove(int32_t steps, int32_t cruise) {
    QueueMove({.steps = {steps, steps / 2, 0}, .cruiseSpeed = cruise, .accel = 40000});
    QueueEnd();
    StartInterrupts();
    Store(block_, shm::QueueRunFlag, 1);
  }

  bool RunUntilCardAt(int64_t position) {
    return RunCard([&] { return CardPosition(0) >= position; });
  }

  // Ticks that stepped axis 0, in card order.
  std::vector<cardsim::ExecutedTick> StepTicks() {
    std::vector<cardsim::ExecutedTick> ticks;
    for (const auto& t : card_->TickLog()) {
      if ((t.stepBits & 1) != 0) {
        ticks.push_back(t);
      }
    }
    return ticks;
  }

  static double Speed(const cardsim::ExecutedTick& t) { return double(kTickClock) / t.periodCounts; }

  // Runs until the run ends with `flag`; the card, run out, stands where the engine does.
  void ExpectRunEnds(int32_t flag) {
    ASSERT_TRUE(RunCard([&] { return RunFlag() < 0; }));
    DrainCard();
    EXPECT_EQ(RunFlag(), flag);
    EXPECT_EQ(RunState(), 0);
    ExpectCardMatchesEngine();
  }

  RunControlServices services_;
};

TEST_F(EngineRunStateTest, PauseSlowsToAStopAndResumeAcceleratesBackWithoutLosingAStep) {
  StartMove(8000, 2500);
  ASSERT_TRUE(RunUntilCardAt(2000));
  ASSERT_TRUE(RequestPause());
  ASSERT_TRUE(RunCard([&] { return IsPaused(services_); }));
  EXPECT_EQ(RunState(), 11);

  // Paused: the card runs out of ticks and stands still with the engine.
  RunCard([] { return false; }, 0.3);
  const int64_t standing = CardPosition(0);
  EXPECT_EQ(standing, Position(0));
  RunCard([] { return false; }, 0.3);
  EXPECT_EQ(CardPosition(0), standing);
  EXPECT_LT(standing, 8000);

  ResumeFromPause(services_);
  EXPECT_EQ(RunState(), 3);
  ExpectRunEnds(-1);
  EXPECT_EQ(Position(0), 8000);
  EXPECT_EQ(Position(1), 4000);
  EXPECT_EQ(card_->State().lines[0].lostSteps, 0u);

  // The pause is the longest gap between two steps: the speed fell to a crawl before it
  // and rose from one after it, by at most MaxSpeedStep a tick either way.
  const auto ticks = StepTicks();
  ASSERT_EQ(ticks.size(), 8000u);
  size_t gap = 1;
  for (size_t i = 1; i < ticks.size(); ++i) {
    if (ticks[i].startPs - ticks[i - 1].startPs > ticks[gap].startPs - ticks[gap - 1].startPs) {
      gap = i;
    }
  }
  EXPECT_LE(Speed(ticks[gap - 1]), 70);
  EXPECT_LE(Speed(ticks[gap]), 120);
  ASSERT_GE(gap, 300u);
  for (size_t i = gap - 300; i < gap + 300; ++i) {
    ASSERT_LE(std::abs(Speed(ticks[i]) - Speed(ticks[i - 1])), 60) << "tick " << i;
  }
  EXPECT_GT(Speed(ticks[gap - 300]), 1000) << "it was running at speed before the pause";
}

TEST_F(EngineRunStateTest, AnOperatorStopRampsDownAndEndsTheRun) {
  StartMove(20000, 2500);
  ASSERT_TRUE(RunUntilCardAt(3000));
  RequestStop(1);
  ExpectRunEnds(-3);
  EXPECT_EQ(LockedLoad(block_, shm::StopCodeActive), 1);
  EXPECT_EQ(LockedLoad(block_, shm::StopRequest), 0);
  EXPECT_EQ(card_->State().lines[0].lostSteps, 0u) << "a ramp, not a halt";
  EXPECT_LT(Position(0), 20000);
  const auto ticks = StepTicks();
  ASSERT_GE(ticks.size(), 100u);
  EXPECT_LE(Speed(ticks.back()), 70) << "the last step comes at a crawl";
  for (size_t i = ticks.size() - 100; i < ticks.size(); ++i) {
    ASSERT_LE(Speed(ticks[i]), Speed(ticks[i - 1]) + 1) << "tick " << i;
  }
  // Once stopped, a second operator stop is not written over the one handled.
  RequestStop(1);
  EXPECT_EQ(LockedLoad(block_, shm::StopRequest), 0);
}

TEST_F(EngineRunStateTest, AReducedSpeedStopEndsTheRunLikeTheEndOfTheJob) {
  StartMove(20000, 2500);
  ASSERT_TRUE(RunUntilCardAt(3000));
  ASSERT_TRUE(RequestDecelStop());
  ExpectRunEnds(-1);
  EXPECT_LT(Position(0), 20000);
  EXPECT_LE(Speed(StepTicks().back()), 70);
}

}  // namespace
}  // namespace drivertest
