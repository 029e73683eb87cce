// The whole of what the card receives while the knife and the height axis follow their
// targets through a zigzag of short moves: every decoded command, every executed tick and
// every output register write, with their card times, compared with the expected stream
// in tests/testdata/aux_axes/. It holds the tick emitter and the knife and height moves to
// their exact output while their code is made faster; rewrite the file after review with
// UPDATE_GOLDEN=1.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine_fixture.h"

namespace drivertest {
namespace {

constexpr int kStreamKnifeAxis = 3;
constexpr int kStreamHeightAxis = 4;
constexpr int kSegments = 24;

std::string ExpectedPath() {
  return std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/aux_axes/knife_height_zigzag.txt";
}

class EngineAuxStreamTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GiveAxesTheirOwnLines({kStreamKnifeAxis, kStreamHeightAxis});
    Store(block_, shm::TickClock, 1'000'000);
    Store(block_, shm::KnifeAxis, kStreamKnifeAxis);
    Store(block_, shm::KnifeSpeedDivisor, uint16_t{100});
    Store(block_, shm::HeightAxis, kStreamHeightAxis);
    Store(block_, shm::HeightSpeedDivisor, uint16_t{150});
    Store(block_, shm::HeightHold, 1);
    Store(block_, shm::HeightTargetValid, 1);
    Store(block_, shm::HeightTarget, 7);
  }

  // Segments of eight ticks that reverse two axes each time, at 1,000 and 4,000 ticks per
  // second in turn (ticks of 1,000 and 250 counts: both cut for the knife, only the first
  // for the height); the knife swings between two angles, by four steps, as a zigzag's
  // tangent does, and every fifth segment lets it rest.
  void QueueZigzag() {
    for (int i = 0; i < kSegments; ++i) {
      const int32_t sign = (i & 1) != 0 ? 1 : -1;
      TestMove move;
      move.steps = {8, 5 * sign, -3 * sign};
      move.startSpeed = move.cruiseSpeed = move.endSpeed = (i & 2) != 0 ? 4000 : 1000;
      move.accel = 100'000'000;
      const int index = QueuePlanned(move);
      Store(Record(index), rec::KnifeActive, i % 5 == 4 ? 0 : 1);
      Store(Record(index), rec::KnifeTarget, (i & 1) != 0 ? 4 : 0);
      Store(Record(index), rec::State, kRecordReleased);
    }
    QueueEnd();
  }

  std::string Stream() {
    std::ostringstream out;
    for (const cardsim::DecodedCommand& c : card_->CommandLog()) {
      out << "C " << c.timePs << ' ' << int(c.code);
      if (c.hasValue) {
        out << " v" << int(c.value);
      }
      if (c.hasExtra) {
        out << " e" << int(c.extra);
      }
      out << " f" << int(c.fate) << '\n';
    }
    for (const cardsim::ExecutedTick& t : card_->TickLog()) {
      out << "T " << t.startPs << ' ' << t.periodCounts << " s" << int(t.stepBits) << " d"
          << int(t.directionLines) << '\n';
    }
    for (const cardsim::OutputWrite& w : card_->OutputHistory()) {
      out << "W " << w.timePs << ' ' << std::hex << w.value << std::dec << '\n';
    }
    return out.str();
  }
};

// The engine runs as under interrupts at a 3 ms rate: the card is not emptied between
// steps, so steps also end on the card's busy bit, in the middle of knife moves.
TEST_F(EngineAuxStreamTest, KnifeAndHeightZigzagSendsTheExpectedStream) {
  QueueZigzag();
  Store(block_, shm::QueueRunFlag, 1);
  for (int step = 0; step < 2000 && RunFlag() >= 0; ++step) {
    Send(kKpSimulateInterrupt);
    card_->AdvanceSeconds(0.003);
  }
  ASSERT_LT(RunFlag(), 0);
  DrainCard();
  EXPECT_EQ(Position(0), 8 * kSegments);
  EXPECT_EQ(Position(kStreamHeightAxis), 7);
  EXPECT_EQ(CardPosition(kStreamKnifeAxis), Position(kStreamKnifeAxis));
  EXPECT_EQ(CardPosition(kStreamHeightAxis), Position(kStreamHeightAxis));

  const std::string stream = Stream();
  if (std::getenv("UPDATE_GOLDEN") != nullptr) {
    std::ofstream(ExpectedPath(), std::ios::binary) << stream;
  }
  std::ifstream file(ExpectedPath(), std::ios::binary);
  ASSERT_TRUE(file.good()) << ExpectedPath() << " is missing (UPDATE_GOLDEN=1 writes it)";
  std::istringstream got(stream);
  std::string want;
  std::string line;
  int number = 1;
  for (; std::getline(file, want); ++number) {
    ASSERT_TRUE(std::getline(got, line)) << "the stream ends before line " << number;
    ASSERT_EQ(line, want) << "line " << number;
  }
  EXPECT_FALSE(std::getline(got, line)) << "the stream goes on past line " << number - 1;
}

}  // namespace
}  // namespace drivertest
