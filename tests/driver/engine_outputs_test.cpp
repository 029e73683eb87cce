// Outputs the engine drives: a record's ports at its first tick, output change requests,
// the serial D/A word and the A/D handshake, all seen on the simulated card.
#include "engine_fixture.h"

namespace drivertest {
namespace {

constexpr uint32_t kOutputsRunLine = 0x04000000;
constexpr uint32_t kOutputLines = 0xF000FFFF;
constexpr int32_t kImage = static_cast<int32_t>(kOutputsRunLine | 0x30005A3D);

class EngineOutputTest : public EngineFixture {
 protected:
  void SetUp() override {
    dioBoards_ = {{cardsim::kDio24Space, 1}};
    EngineFixture::SetUp();
    Store(block_, shm::LoopsPerInterrupt, 1);
    Store(block_, shm::OutputImage, kImage);
    Store(block_, shm::OutputRegister, kImage);
    Store(block_, shm::Dio24Control, 0x80);  // all three ports outputs
    ASSERT_EQ(Send(kKpSetupDio24H), 1u);
    for (size_t port = 8; port < 10; ++port) {
      Store(block_, shm::OutputPortSpace, port, cardsim::kDio24Space);
      Store(block_, shm::OutputPortOffset, port, static_cast<int32_t>(port - 8));
    }
    Store(block_, shm::OutputPortValid, 8, 1);  // port 9 has no board marked
  }
  uint32_t CardWord() { return card_->State().outputRegister; }
};

TEST_F(EngineOutputTest, ARecordsPortsSwitchAtItsFirstTick) {
  std::array<int32_t, 16> values{};
  values[4] = 0x12;
  values[5] = 0x34;
  values[6] = 0x56;
  values[7] = 0xFF;
  values[8] = 0xA5;
  values[9] = 0x77;
  const int index = QueueOutputs(0x3F0, values, 3);
  Store(block_, shm::QueueRunFlag, 1);
  ASSERT_TRUE(StepUntil([&] { return Load(Record(index), rec::Ticks) == 2; }));
  EXPECT_EQ(CardWord(), 0xF4003412u);
  EXPECT_EQ(card_->DioLatch(cardsim::kDio24Space, 0), 0xA5);
  EXPECT_EQ(card_->DioLatch(cardsim::kDio24Space, 1), 0);
  EXPECT_EQ(Load(Record(index), rec::OutputMask), 0);
  EXPECT_EQ(Load(block_, shm::PortWritten, 9), 0x77u);
}

TEST_F(EngineOutputTest, ChangeRequestsSwitchAPinOrAnOutput) {
  struct Case {
    int32_t mode;
    int32_t off;
    int counter;  // -1: the output of port p
    int pinMode;
  };
  const Case cases[] = {{4, 0, 2, 0}, {4, 1, 2, 4}, {5, 0, 1, 0}, {5, 1, 1, 4}, {6, 0, 2, 0},
                        {6, 0, 1, 0}, {6, 1, 2, 4}, {6, 1, 1, 4}};
  for (const Case& c : cases) {
    Store(block_, shm::TimerOutputMode, c.mode);
    Store(block_, shm::ToggleState, c.off);
    Store(block_, shm::ToggleRequest, 1);
    StepByHand();
    const cardsim::CounterView pin = card_->State().counters[size_t(c.counter)];
    EXPECT_EQ(pin.mode, c.pinMode) << c.mode << " " << c.off;
    EXPECT_EQ(pin.out, c.off != 0) << c.mode << " " << c.off;
    EXPECT_EQ(Load(block_, shm::ToggleRequest), 0);
  }
  Store(block_, shm::TimerOutputMode, 7);
  Store(block_, shm::OutputBit, 3, 0x80u);
  Store(block_, shm::PortLogical, 5, 0x5Au);
  for (int32_t port : {5, 8}) {
    Store(block_, shm::TimerOutputArgA, 3);
    Store(block_, shm::TimerOutputArgB, port);
    for (int32_t off : {0, 1}) {
      Store(block_, shm::ToggleState, off);
      Store(block_, shm::ToggleRequest, 1);
      StepByHand();
      const bool on = off == 0;
      if (port == 5) {
        EXPECT_EQ((CardWord() & 0x8000) != 0, on);
        EXPECT_EQ(CardWord() & ~0x8000u, static_cast<uint32_t>(kImage) & ~0x8000u);
      } else {
        EXPECT_EQ(card_->DioLatch(cardsim::kDio24Space, 0), on ? 0x80 : 0);
      }
    }
  }
}

class SerialWordTest : public EngineOutputTest {
 protected:
  void SetUp() override {
    EngineOutputTest::SetUp();
    Store(block_, shm::DacMode, uint16_t{1});
    Store(block_, shm::DacClockBit, 0x10000);
    Store(block_, shm::DacDataBit, 0x20000);
    Store(block_, shm::DacLatchBit, 0x8000000);
    Store(block_, shm::DacLatchMask, 0xC000000);
  }
  void Run() {
    QueueEnd();
    Store(block_, shm::QueueRunFlag, 1);
    ASSERT_TRUE(StepUntil([&] { return RunFlag() < 0; }));
    StepByHand();
  }
};

TEST_F(SerialWordTest, WordsDecodeAsSentAndLeaveTheOutputLines) {
  for (int32_t word : {0xFF, 0x10000, 0x11800}) QueueCommand(11, {word});
  Run();
  const std::vector<cardsim::DacWord> log = card_->DacLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].code, 255u);
  EXPECT_EQ(log[1].code, 256u);
  EXPECT_EQ(log[2].code, 280u);
  EXPECT_EQ(log[2].bits, 0x11800u);
  EXPECT_EQ(CardWord() & kOutputLines, static_cast<uint32_t>(kImage) & kOutputLines);
  EXPECT_EQ(CardWord() & 0x08000000u, 0u);
  EXPECT_EQ(Load(block_, shm::DacSendState), 0);
}

TEST_F(SerialWordTest, AWordPostedWhileOneIsPendingIsDropped) {
  Store(block_, shm::LoopsPerInterrupt, 4);
  QueueCommand(11, {0x42});
  QueueCommand(11, {0x10000});
  Run();
  const std::vector<cardsim::DacWord> log = card_->DacLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].code, 0x42u);
}

TEST_F(SerialWordTest, WithoutACardConverterTheWordIsDroppedAndTheOutputsStillWritten) {
  Store(block_, shm::DacMode, uint16_t{0});
  QueueCommand(11, {0x42});
  Run();
  EXPECT_TRUE(card_->DacLog().empty());
  EXPECT_EQ(Load(block_, shm::DacSendState), 0);
  EXPECT_EQ(CardWord(), static_cast<uint32_t>(kImage));
}

// 2.5 V: (2.5 + 10) / 20 x 4095 = 2559.375, code 2559 = 0x9FF, NOT(code) = 0x600.
// The converter starts on a falling edge of the convert line, so the card must have seen
// the image's line high first, as it has in a running machine, where every engine step
// writes the image.
TEST_F(EngineOutputTest, AdHandshakeCapturesTheInvertedCode) {
  card_->SetAdVoltage(2.5);
  card_->SetInputLines(0x0A5);
  StepByHand();
  ASSERT_EQ(CardWord() & 1, 1u);
  Store(block_, shm::AdHandshake, 1);
  ASSERT_TRUE(StepUntil([&] { return Load(block_, shm::AdHandshake) == 2; }));
  EXPECT_EQ(CardWord() & 1, 0u);
  card_->AdvanceSeconds(0.001);  // the controller's wait
  Store(block_, shm::AdHandshake, 3);
  ASSERT_TRUE(StepUntil([&] { return Load(block_, shm::AdHandshake) == 4; }));
  EXPECT_EQ(Load(block_, shm::AdRaw) & 0xFFF, 0x600);
  EXPECT_EQ(CardWord() & 1, 1u);
  EXPECT_EQ(card_->Read32(1, 0x10) & 0xFFF, 0x0A5u);
}

// An image whose convert line is low (no output wired there is on) would give the first
// conversion no edge and the controller the input lines for a code: the engine raises
// the line for one step first.
TEST_F(EngineOutputTest, AdHandshakeFromALowConvertLineRaisesItFirst) {
  card_->SetAdVoltage(2.5);
  card_->SetInputLines(0x0A5);
  Store(block_, shm::OutputImage, static_cast<int32_t>(kImage & ~1u));
  Store(block_, shm::OutputRegister, static_cast<int32_t>(kImage & ~1u));
  StepByHand();
  ASSERT_EQ(CardWord() & 1, 0u);
  Store(block_, shm::AdHandshake, 1);
  StepByHand();
  EXPECT_EQ(Load(block_, shm::AdHandshake), 1);
  EXPECT_EQ(CardWord() & 1, 1u);
  ASSERT_TRUE(StepUntil([&] { return Load(block_, shm::AdHandshake) == 2; }));
  EXPECT_EQ(CardWord() & 1, 0u);
  card_->AdvanceSeconds(0.001);
  Store(block_, shm::AdHandshake, 3);
  ASSERT_TRUE(StepUntil([&] { return Load(block_, shm::AdHandshake) == 4; }));
  EXPECT_EQ(Load(block_, shm::AdRaw) & 0xFFF, 0x600);
}

}  // namespace
}  // namespace drivertest
