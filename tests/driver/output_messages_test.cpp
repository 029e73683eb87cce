// Message 19: the outputs read back from the card, their start-up states applied, and the
// card's output word rebuilt with the run line on, as the engine writes it back.
#include "driver_fixture.h"

namespace drivertest {
namespace {

constexpr cardsim::RegisterRef kOutputRegister{1, 0x14};
constexpr uint32_t kRunLine = 0x04000000;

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
      {"a card just reset", 0x00000000, kRunLine},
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
  card_->Write32(kOutputRegister.space, kOutputRegister.offset, kRunLine | 0x0230);
  EXPECT_EQ(Send(kKpRefreshOutputs), 1u);
  EXPECT_EQ(Load(block_, shm::PortWritten, 5), 0x01u);
  EXPECT_EQ(Load(block_, shm::PortLogical, 5), 0x03u);
  EXPECT_EQ(Load(block_, shm::PortWritten, 4), 0x20u);
  EXPECT_EQ(Load(block_, shm::PortLogical, 4), 0x20u);
  EXPECT_EQ(static_cast<uint32_t>(Load(block_, shm::OutputRegister)), kRunLine | 0x0120);
}

}  // namespace
}  // namespace drivertest
