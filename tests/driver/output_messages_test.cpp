// Message 19: the outputs read back from the card, their start-up states applied, and the
// card's output word rebuilt with the run line on, as the engine writes it back.
#include "driver_fixture.h"

namespace drivertest {
namespace {

constexpr cardsim::RegisterRef kOutputRegister{1, 0x14};
constexpr uint32_t kMessageRunLine = 0x04000000;

class OutputMessageTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    Store(block_, shm::OutputImage, 0);
    Store(block_, shm::OutputRegister, 0);
    for (size_t i = 0; i < 128; ++i) Store(block_, shm::StartupState, i, -1);
  }
  void ConfigureOutput(size_t i, int32_t port, uint32_t bit, bool activeLow, int32_t startup) {
    Store(block_, shm::OutputPort, i, port);
    Store(block_, shm::OutputBit, i, bit);
    Store(block_, shm::OutputActiveLow, i, activeLow ? bit : 0u);
    Store(block_, shm::StartupState, i, startup);
    if (activeLow) Store(block_, shm::PortInvertMask, size_t(port), Load(block_, shm::PortInvertMask, size_t(port)) | bit);
  }
};

TEST_F(OutputMessageTest, TheCardWordKeepsItsOutputLinesAndGetsTheRunLine) {
  struct Case {
    const char* name;
    uint32_t register_;
    uint32_t word;
  };
  const Case cases[] = {
      {"a card just reset", 0x00000000, kMessageRunLine},
      {"output lines on, run line on", 0x04005A3C, 0x04005A3C},
      // The byte lane, the strobes and the select line are the card's, not outputs.
      {"lane, strobe and select dropped", 0xFBFF00FF, 0xF40000FF},
  };
  for (const Case& c : cases) {
    card_->Write32(kOutputRegister.space, kOutputRegister.offset, c.register_);
    EXPECT_EQ(Send(kKpRefreshOutputs), 1u) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(Load(block_, shm::OutputImage)), c.word) << c.name;
    EXPECT_EQ(static_cast<uint32_t>(Load(block_, shm::OutputRegister)), c.word) << c.name;
    for (size_t port = 4; port < 8; ++port) {
      const uint32_t byte = c.word >> (8 * (port - 4)) & 0xFF;
      EXPECT_EQ(Load(block_, shm::PortWritten, port), port == 6 ? 0 : byte) << c.name << " port " << port;
      EXPECT_EQ(Load(block_, shm::PortLogical, port), port == 6 ? 0 : byte) << c.name << " port " << port;
    }
  }
}

TEST_F(OutputMessageTest, StartUpStatesFollowEachOutputsActiveLevel) {
  ConfigureOutput(0, 5, 0x01, false, 1);  // on, active high: the line goes high
  ConfigureOutput(1, 5, 0x02, true, 1);   // on, active low: the line goes low
  ConfigureOutput(2, 4, 0x10, false, 0);  // off, active high: the line goes low
  ConfigureOutput(3, 4, 0x20, false, -1); // left as read back
  card_->Write32(kOutputRegister.space, kOutputRegister.offset, kMessageRunLine | 0x0230);
  EXPECT_EQ(Send(kKpRefreshOutputs), 1u);
  EXPECT_EQ(Load(block_, shm::PortWritten, 5), 0x01u);
  EXPECT_EQ(Load(block_, shm::PortLogical, 5), 0x03u);
  EXPECT_EQ(Load(block_, shm::PortWritten, 4), 0x20u);
  EXPECT_EQ(Load(block_, shm::PortLogical, 4), 0x20u);
  EXPECT_EQ(static_cast<uint32_t>(Load(block_, shm::OutputRegister)), kMessageRunLine | 0x0120);
}

}  // namespace
}  // namespace drivertest

namespace drivertest {
namespace {

// The DIO boards at the start-up and exit messages and the input read: a DIO 24H in space
// 5 and a DIO 48H in space 6, each port a byte register.
class PortMessageTest : public DriverFixture {
 protected:
  void SetUp() override {
    dioBoards_ = {{cardsim::kDio24Space, 1}, {cardsim::kDio48Space, 2}};
    DriverFixture::SetUp();
    Store(block_, shm::OutputImage, 0);
    Store(block_, shm::OutputRegister, 0);
    for (size_t i = 0; i < 128; ++i) {
      Store(block_, shm::StartupState, i, -1);
      Store(block_, shm::ExitState, i, -1);
    }
    card_->Write8(cardsim::kDio24Space, 3, 0x80);  // all outputs
    card_->Write8(cardsim::kDio48Space, 7, 0x80);  // second chip all outputs
    Board(8, cardsim::kDio24Space, 1, true);
    Board(9, cardsim::kDio48Space, 6, true);
    Board(10, cardsim::kDio24Space, 2, false);  // no board marked behind it
  }
  void Board(size_t port, int space, int32_t offset, bool marked) {
    Store(block_, shm::OutputPortSpace, port, space);
    Store(block_, shm::OutputPortOffset, port, offset);
    Store(block_, shm::OutputPortValid, port, marked ? 1 : 0);
  }
  void Output(size_t i, int32_t port, uint32_t bit, bool activeLow) {
    Store(block_, shm::OutputPort, i, port);
    Store(block_, shm::OutputBit, i, bit);
    Store(block_, shm::OutputActiveLow, i, activeLow ? bit : 0u);
    if (activeLow) Store(block_, shm::PortInvertMask, size_t(port), Load(block_, shm::PortInvertMask, size_t(port)) | bit);
  }
  uint8_t Latch(int space, uint32_t offset) { return card_->DioLatch(space, offset); }
};

// Message 19 reads the boards' latches back as they stand, then switches the start-up
// states on them: 1 on, 0 off, -1 as read, an active-low output the other way round.
TEST_F(PortMessageTest, StartUpReadsTheBoardsBackAndSwitchesTheStartUpStates) {
  card_->Write8(cardsim::kDio24Space, 1, 0x81);
  card_->Write8(cardsim::kDio48Space, 6, 0x3C);
  Output(0, 8, 0x02, false);
  Store(block_, shm::StartupState, 0, 1);
  Output(1, 8, 0x80, false);
  Store(block_, shm::StartupState, 1, 0);
  Output(2, 9, 0x04, true);
  Store(block_, shm::StartupState, 2, 1);
  Output(3, 9, 0x10, false);  // -1: left as read
  ASSERT_EQ(Send(kKpRefreshOutputs), 1u);
  EXPECT_EQ(Latch(cardsim::kDio24Space, 1), 0x03);
  EXPECT_EQ(Load(block_, shm::PortWritten, 8), 0x03u);
  EXPECT_EQ(Load(block_, shm::PortLogical, 8), 0x03u);
  EXPECT_EQ(Latch(cardsim::kDio48Space, 6), 0x38);
  EXPECT_EQ(Load(block_, shm::PortWritten, 9), 0x38u);
  EXPECT_EQ(Load(block_, shm::PortLogical, 9), 0x38u ^ 0x04u);
  EXPECT_EQ(Latch(cardsim::kDio24Space, 2), 0) << "port 10 has no board marked";
}

// Message 21: input ports 0 to 3 from the status register, the marked board ports read.
TEST_F(PortMessageTest, InputsFromTheStatusRegisterAndTheBoards) {
  card_->Write8(cardsim::kDio24Space, 3, 0x9B);  // all inputs
  card_->Write8(cardsim::kDio48Space, 7, 0x9B);
  card_->SetDioInputs(cardsim::kDio24Space, 0, 0x5A);
  card_->SetDioInputs(cardsim::kDio24Space, 2, 0x77);
  card_->SetDioInputs(cardsim::kDio48Space, 6, 0xC3);
  struct Port {
    size_t port;
    int space;
    int32_t offset;
    bool valid;
    int32_t want;
  };
  const Port ports[] = {{8, cardsim::kDio24Space, 0, true, 0x5A},
                        {9, cardsim::kDio24Space, 2, false, -1},
                        {10, cardsim::kDio48Space, 6, true, 0xC3}};
  for (const Port& p : ports) {
    Store(block_, shm::InputPortSpace, p.port, p.space);
    Store(block_, shm::InputPortOffset, p.port, p.offset);
    Store(block_, shm::InputPortValid, p.port, p.valid ? 1 : 0);
    Store(block_, shm::RawInputPort, p.port, -1);
  }
  card_->SetInputLines(0xA1FC5D3E);
  ASSERT_EQ(Send(kKpReadInputs), 1u);
  EXPECT_EQ(Load(block_, shm::RawInputPort, 0), 0x3E);
  EXPECT_EQ(Load(block_, shm::RawInputPort, 1), 0x5D);
  EXPECT_EQ(Load(block_, shm::RawInputPort, 2) & 0xFC, 0xFC) << "bits 16 and 17 are the card's";
  EXPECT_EQ(Load(block_, shm::RawInputPort, 3), 0xA1);
  for (const Port& p : ports) {
    EXPECT_EQ(Load(block_, shm::RawInputPort, p.port), p.want) << "port " << p.port;
  }
}

// Message 22: every port written once more from what was last written, with the exit
// states applied, and the card word written to the card with its run line.
TEST_F(PortMessageTest, ExitWritesTheLastOutputsWithTheExitStates) {
  Store(block_, shm::OutputImage, static_cast<int32_t>(kMessageRunLine | 0x00A5));
  for (size_t port = 0; port < 16; ++port) Store(block_, shm::PortWritten, port, 0x11u);
  Store(block_, shm::PortWritten, 4, 0xA5u);
  Store(block_, shm::PortWritten, 5, 0x00u);
  Store(block_, shm::PortWritten, 8, 0x10u);
  Store(block_, shm::PortWritten, 9, 0x01u);
  Output(0, 5, 0x01, false);
  Store(block_, shm::ExitState, 0, 1);
  Output(1, 4, 0x80, false);
  Store(block_, shm::ExitState, 1, 0);
  Output(2, 8, 0x01, true);
  Store(block_, shm::ExitState, 2, 0);  // off, active low: the line goes high
  Output(3, 9, 0x10, false);
  Store(block_, shm::ExitState, 3, 1);
  Output(4, 1, 0x02, false);
  Store(block_, shm::ExitState, 4, 1);  // port 1 is no card port: only PortWritten
  ASSERT_EQ(Send(kKpShutdownCard), 1u);
  // Port 4 0x25, port 5 0x01, port 6 0, port 7 (0x11 & 0xF4) | 4 = 0x14.
  const uint32_t word = 0x14000125;
  EXPECT_EQ(card_->State().outputRegister, word);
  EXPECT_EQ(static_cast<uint32_t>(Load(block_, shm::OutputImage)), word);
  EXPECT_EQ(static_cast<uint32_t>(Load(block_, shm::OutputRegister)), word);
  EXPECT_EQ(Load(block_, shm::PortWritten, 1), 0x13u);
  EXPECT_EQ(Latch(cardsim::kDio24Space, 1), 0x11);
  EXPECT_EQ(Latch(cardsim::kDio48Space, 6), 0x11);
  EXPECT_EQ(Latch(cardsim::kDio24Space, 2), 0) << "port 10 has no board marked";
}

}  // namespace
}  // namespace drivertest
