// The knife (axis 3) and height (axis 4) axes following their targets while a move of six
// steps on axis 0 runs at 1,000 ticks per second, seen in the card's tick periods and step
// lines. A tick longer than two step periods is cut into pieces that add up to it, while
// the ring and the main axes wait.
#include <vector>

#include "engine_fixture.h"

namespace drivertest {
namespace {

constexpr int kKnifeAxis = 3;
constexpr int kHeightAxis = 4;
constexpr uint8_t kMain = 1;
constexpr uint8_t kKnife = 1 << kKnifeAxis;
constexpr uint8_t kHeight = 1 << kHeightAxis;

struct Tick {
  uint32_t period;
  uint8_t steps;
  bool operator==(const Tick&) const = default;
};

void PrintTo(const Tick& t, std::ostream* os) { *os << "{" << t.period << ", " << int(t.steps) << "}"; }

class EngineAuxAxesTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GiveAxesTheirOwnLines({kKnifeAxis, kHeightAxis});
    Store(block_, shm::KnifeSpeedDivisor, uint16_t{100});
    Store(block_, shm::HeightSpeedDivisor, uint16_t{100});
    Store(block_, shm::HeightAxis, kHeightAxis);
  }

  int QueueMain(int32_t knifeActive, int32_t knifeTarget, int32_t slowSpeed) {
    TestMove move;
    move.steps = {6, 0, 0};
    move.startSpeed = move.cruiseSpeed = move.endSpeed = 1000;
    move.accel = 100'000'000;  // 1,000 ticks per second from the first tick
    const int index = QueuePlanned(move);
    Store(Record(index), rec::KnifeActive, knifeActive);
    Store(Record(index), rec::KnifeTarget, knifeTarget);
    Store(Record(index), rec::PowerPerFeed, slowSpeed);
    Store(Record(index), rec::State, kRecordReleased);
    return index;
  }

  // From the record's first tick: the pass that finds it not yet started sends an empty one.
  std::vector<Tick> Ticks() {
    std::vector<Tick> ticks;
    for (const cardsim::ExecutedTick& t : card_->TickLog()) {
      if (ticks.empty() && t.stepBits == 0) {
        continue;
      }
      ticks.push_back({t.periodCounts, t.stepBits});
    }
    return ticks;
  }
};

TEST_F(EngineAuxAxesTest, AxesFollowWithoutChangingTheMainTiming) {
  struct Case {
    const char* name;
    int32_t tickClock;  // TickClock / 1000 is the main tick's period
    int32_t knifeAxis;
    int32_t knifeActive, knifeTarget;
    int32_t heightOn, heightTarget;
    uint16_t heightPeriod;
    int32_t slowSpeed;
    std::vector<Tick> ticks;
    int32_t knifeAt, heightAt;
    uint16_t knifePeriod = 100;
  };
  const std::vector<Tick> plain(6, Tick{1000, kMain});
  const Case cases[] = {
      // First tick: no time yet. Second: a step and a move of 1,000 in pieces of 100.
      {"knife 3 behind, 1,000 tick", 1'000'000, kKnifeAxis, 1, 3, 0, 0, 100, 0,
       {{1000, kMain}, {100, kMain | kKnife}, {100, kKnife}, {100, kKnife}, {700, 0},
        {1000, kMain}, {1000, kMain}, {1000, kMain}, {1000, kMain}},
       3, 0},
      {"knife 3 behind, 150 tick: one step a tick", 150'000, kKnifeAxis, 1, -3, 0, 0, 100, 0,
       {{150, kMain}, {150, kMain | kKnife}, {150, kMain | kKnife}, {150, kMain | kKnife},
        {150, kMain}, {150, kMain}},
       -3, 0},
      {"knife on target", 1'000'000, kKnifeAxis, 1, 0, 0, 0, 100, 0, plain, 0, 0},
      {"record without a knife", 1'000'000, kKnifeAxis, 0, 3, 0, 0, 100, 0, plain, 0, 0},
      {"knife axis 9 follows nothing", 1'000'000, 9, 1, 3, 0, 0, 100, 0, plain, 0, 0},
      // A step period of 0 cannot cut a tick into pieces: one step a tick, from the first.
      {"knife step period 0", 1'000'000, kKnifeAxis, 1, 3, 0, 0, 100, 0,
       {{1000, kMain | kKnife}, {1000, kMain | kKnife}, {1000, kMain | kKnife}, {1000, kMain},
        {1000, kMain}, {1000, kMain}},
       3, 0, 0},
      {"height 3 below", 1'000'000, kKnifeAxis, 0, 0, 1, -3, 100, 0,
       {{1000, kMain}, {100, kMain | kHeight}, {100, kHeight}, {100, kHeight}, {700, 0},
        {1000, kMain}, {1000, kMain}, {1000, kMain}, {1000, kMain}},
       0, -3},
      {"height stops in slow motion", 1'000'000, kKnifeAxis, 0, 0, 1, 3, 100, 5000, plain, 0, 0},
      // Both start in the second tick, which takes the height's period; the knife's move
      // runs first, then the height's.
      {"knife and height in one tick", 1'000'000, kKnifeAxis, 1, -3, 1, 3, 200, 0,
       {{1000, kMain}, {200, kMain | kKnife | kHeight}, {100, kKnife}, {100, kKnife}, {700, 0},
        {200, kHeight}, {200, kHeight}, {400, 0},
        {1000, kMain}, {1000, kMain}, {1000, kMain}, {1000, kMain}},
       -3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card_->ClearLogs();
    Store(block_, shm::TickClock, c.tickClock);
    Store(block_, shm::KnifeAxis, c.knifeAxis);
    Store(block_, shm::KnifeSpeedDivisor, c.knifePeriod);
    Store(block_, shm::HeightHold, c.heightOn);
    Store(block_, shm::HeightTargetValid, c.heightOn);
    Store(block_, shm::HeightSpeedDivisor, c.heightPeriod);
    const int32_t mainBefore = Position(0);
    const int64_t knifeLine = CardPosition(kKnifeAxis);
    const int64_t heightLine = CardPosition(kHeightAxis);
    const int32_t knifeBefore = Position(kKnifeAxis);
    const int32_t heightBefore = Position(kHeightAxis);
    Store(block_, shm::HeightTarget, heightBefore + c.heightTarget);
    Store(block_, shm::ConsumerIndex, writeIndex_);  // each case is a job of its own
    QueueMain(c.knifeActive, knifeBefore + c.knifeTarget, c.slowSpeed);
    QueueEnd();
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }));
    DrainCard();
    EXPECT_EQ(Ticks(), c.ticks);
    EXPECT_EQ(Position(0) - mainBefore, 6);
    EXPECT_EQ(Position(kKnifeAxis) - knifeBefore, c.knifeAt);
    EXPECT_EQ(Position(kHeightAxis) - heightBefore, c.heightAt);
    EXPECT_EQ(CardPosition(kKnifeAxis) - knifeLine, c.knifeAt) << "the card's knife line";
    EXPECT_EQ(CardPosition(kHeightAxis) - heightLine, c.heightAt) << "the card's height line";
    EXPECT_EQ(Load(block_, shm::KnifeSubActive), 0);
    EXPECT_EQ(Load(block_, shm::HeightSubActive), 0);
    Store(block_, shm::HeightTargetValid, 0);
  }
}

}  // namespace
}  // namespace drivertest
