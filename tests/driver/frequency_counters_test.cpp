// Message 14 on the card's 8254: counter 0 as the 4 MHz time base, counter 1 fed from the
// card's outside frequency input, both free-running from message 13.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine_fixture.h"
#include "data/shared/controller_access.h"
#include "platform/interrupt_lock.h"

namespace drivertest {
namespace {

constexpr uint32_t kExternalInput = cardsim::kCounter1External;
constexpr int32_t kWindow = 40000;

class FrequencyCounterTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The card link's clock select routes the outside input to counter 1; every engine
    // step writes it with the interrupt-control words.
    Store(block_, shm::IntCtlBOn, static_cast<int32_t>(kIntCtlBOn | kExternalInput));
    Store(block_, shm::IntCtlBOff, static_cast<int32_t>(kIntCtlBOff | kExternalInput));
    StepByHand();
    Store(block_, shm::FreqCountersEnabled, 1);
    ASSERT_EQ(Send(kKpStartFrequencyCounters), 1u);
  }
  int32_t Timebase() { return Load(block_, shm::FreqCount0); }
  int32_t Count() { return Load(block_, shm::FreqCount1); }
  // The pulses a frequency gives in the measured window, to within one.
  void ExpectCountOf(double hz, const char* what) {
    EXPECT_GE(Timebase(), kWindow) << what;
    EXPECT_LT(Timebase(), kWindow + 50) << what;
    EXPECT_NEAR(Count(), hz * Timebase() / 4e6, 1.0) << what;
  }
};

// Back to back for 100 ms of card time: counter 0 wraps past 0 every 16 ms, inside some
// windows, and each still measures right.
TEST_F(FrequencyCounterTest, CountsTheInputInAWindowOfFortyThousandCounts) {
  for (double hz : {150000.0, 1000.0, 2500000.0}) {
    card_->SetCounter1InputHz(hz);
    for (int sample = 0; sample < 10; ++sample) {
      ASSERT_EQ(Send(kKpReadFrequencyCounters), 1u);
      ExpectCountOf(hz, std::to_string(hz).c_str());
    }
  }
}

// A counter that did not move went 0 counts, not a whole turn of 65,535.
TEST_F(FrequencyCounterTest, AStalledInputCountsNothing) {
  struct Case {
    const char* name;
    double hz;
    unsigned faults;
  };
  for (const Case& c : {Case{"nothing at the input", 0.0, 0},
                        Case{"counter 1 stalled", 150000.0, cardsim::kFaultCounter1Stalled}}) {
    card_->SetCounter1InputHz(c.hz);
    card_->SetFaults(c.faults);
    ASSERT_EQ(Send(kKpReadFrequencyCounters), 1u) << c.name;
    EXPECT_GE(Timebase(), kWindow) << c.name;
    EXPECT_EQ(Count(), 0) << c.name;
  }
}

// A stopped time base ends the wait at its bound, with a time base of 0 that the
// controller drops as no sample.
TEST_F(FrequencyCounterTest, AStoppedTimeBaseReturnsWithinTheBound) {
  card_->SetCounter1InputHz(150000.0);
  card_->SetFaults(cardsim::kFaultCounter0Stopped);
  const int64_t before = card_->NowPs();
  ASSERT_EQ(Send(kKpReadFrequencyCounters), 1u);
  EXPECT_EQ(Timebase(), 0);
  EXPECT_LT(card_->NowPs() - before, cardsim::kPsPerSecond / 2) << "card time spent waiting";
  card_->SetFaults(0);
  ASSERT_EQ(Send(kKpReadFrequencyCounters), 1u);
  ExpectCountOf(150000.0, "once the counter runs again");
}

// The message lets go of the interrupt lock between its reads: a thread that asks for the
// lock 1 ms into the window gets it long before the window ends.
TEST_F(FrequencyCounterTest, TheInterruptLockIsLetGoBetweenReads) {
  card_->SetCounter1InputHz(150000.0);
  constexpr int64_t kMs = cardsim::kPsPerSecond / 1000;
  const int64_t start = card_->NowPs();
  std::atomic<bool> ask{false};
  std::atomic<int64_t> entered{-1};
  std::thread other([&] {
    while (!ask) std::this_thread::yield();
    RunUnderInterruptLock([&] { entered = card_->NowPs(); });
  });
  // Called on the message's own thread at each register access: 1 ms into the window it
  // lets the other thread ask, and goes on only once that thread waits for the lock.
  cardkit::SetRegisterObserver(device_, [&](const cardkit::RegisterAccess&) {
    if (!ask && card_->NowPs() > start + kMs) {
      ask = true;
      while (InterruptLockWaiters() == 0) std::this_thread::yield();
    }
  });
  ASSERT_EQ(Send(kKpReadFrequencyCounters), 1u);
  const int64_t end = card_->NowPs();
  cardkit::SetRegisterObserver(device_, nullptr);
  ask = true;
  other.join();
  ExpectCountOf(150000.0, "with the lock shared");
  ASSERT_GE(entered.load(), 0);
  EXPECT_LT(entered.load(), start + 2 * kMs) << "the other thread waited for the whole window";
  EXPECT_GE(end - start, 10 * kMs);
}

// The height control samples every 10 ms while a job runs: the engine goes on feeding the
// card, so the move's ticks follow one another with no idle time between them. Sampling
// starts once the engine has filled the card's buffer, as it has while a cut runs.
TEST_F(FrequencyCounterTest, SamplingDuringAJobLeavesNoIdleGapInsideARecord) {
  card_->SetCounter1InputHz(150000.0);
  StartInterrupts();
  QueueMove({.steps = {2400, 0, 0}, .cruiseSpeed = 4000, .accel = 200000});
  QueueEnd();
  LockedStore(block_, shm::QueueRunFlag, 1);
  constexpr int64_t kPeriodPs = cardsim::kPsPerSecond / 100;
  int64_t nextSample = card_->NowPs() + 10 * kPeriodPs;
  int samples = 0;
  ASSERT_TRUE(RunCard([&] {
    if (card_->NowPs() >= nextSample && RunFlag() > 0) {
      nextSample += kPeriodPs;
      EXPECT_EQ(Send(kKpReadFrequencyCounters), 1u);
      EXPECT_NEAR(Count(), 150000.0 * Timebase() / 4e6, 1.0);
      ++samples;
    }
    return RunFlag() < 0;
  }));
  EXPECT_GE(samples, 20);
  // Each interrupt of the window is let in within a few register reads, far inside a tick.
  EXPECT_LT(longestInterruptWaitPs_, kPeriodPs / 200) << "card time an interrupt waited";
  DrainCard();
  std::vector<cardsim::ExecutedTick> moving;
  for (const auto& tick : card_->TickLog()) {
    if ((tick.stepBits & 1) != 0) moving.push_back(tick);
  }
  ASSERT_EQ(moving.size(), 2400u);
  for (size_t i = 1; i < moving.size(); ++i) {
    const int64_t periodPs = int64_t{moving[i - 1].periodCounts} * cardsim::kPsPerSecond / kTickClock;
    const int64_t idle = moving[i].startPs - moving[i - 1].startPs - periodPs;
    ASSERT_LT(idle, periodPs / 2) << "idle time before step " << i;
  }
}

}  // namespace
}  // namespace drivertest
