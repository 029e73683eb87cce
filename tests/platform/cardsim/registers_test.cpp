// The register map, the input lines seen through the status register, and the card the
// environment asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

// These tests cover how bus accesses map to registers, how the status word combines card bits with
// input lines, how an environment variable configures a card, and how the output log is bounded.
// Space 0, offset 0 accepts accesses without effect, while an access that matches no register is
// counted and otherwise ignored. The environment tests change a variable of the whole process, so
// their fixture unsets it after each one.
TEST(Registers, DemoReferenceIsANullDeviceAndStrayAccessesAreCounted) {
  SimCard card;
  card.Write32(0, 0, 0xFFFF'FFFF);
  card.Write8(0, 0, 0xFF);
  EXPECT_EQ(card.Read32(0, 0), 0u);
  EXPECT_EQ(card.State().outputRegister, 0u);
  EXPECT_EQ(card.State().unmappedAccesses, 0u);

  card.Write32(1, 0x40, 1);
  card.Read32(1, 0x16);  // not aligned for a 32-bit access
  card.Read8(1, 0x05);   // a counter answers only at its own offset
  EXPECT_EQ(card.State().unmappedAccesses, 3u);
}

TEST(Registers, ByteAccessesReachTheLanesOfWordRegisters) {
  SimCard card;
  // Byte 2 holds the busy and acknowledge bits, which the card supplies itself, so only bytes 0
  // and 3 are compared below.
  card.SetInputLines(0x1234'0000 | 0xA5);
  card.Write32(kOutputRegister.space, kOutputRegister.offset, kRunLine | 0x00FF);
  // Offset + 1 is bits 8-15. The other three bytes must keep their contents: 0x00FF becomes 0x5AFF
  // and the run line stays set.
  card.Write8(kOutputRegister.space, kOutputRegister.offset + 1, 0x5A);
  EXPECT_EQ(card.Read32(kOutputRegister.space, kOutputRegister.offset), kRunLine | 0x5AFF);
  EXPECT_EQ(card.Read8(kStatusRegister.space, kStatusRegister.offset), 0xA5);
  EXPECT_EQ(card.Read8(kStatusRegister.space, kStatusRegister.offset + 3), 0x12);
  card.Write8(kIntCtlB.space, kIntCtlB.offset, 0x21);
  EXPECT_EQ(card.State().intCtlB, 0x21u);
}

TEST(Inputs, CardBitsOverrideTheLinesAndTheModelSeesStepPositions) {
  SimCard card;
  PluginDriver driver(card);
  driver.Boot();
  card.SetInputLines(0xFFFF'FFFF);
  // Bits 16 and 17 come from the card, so after the boot they read 0 even with every input line
  // high.
  EXPECT_EQ(driver.Status(), 0xFFFF'FFFF & ~(kStatusBusy | kStatusAck));
  card.SetInputLines(0);
  card.SetInputLine(3, true);
  card.SetInputLine(24, true);
  EXPECT_EQ(driver.Status(), (1u << 3) | (1u << 24));

  // A high-limit switch on bit 9 that closes at position 3 of step line 0.
  card.SetInputModel([](const StepPositions& positions, uint32_t lines) {
    // The model receives the lines set by hand and returns the ones to show. It must pass them on,
    // as it does here by adding bit 9, or bit 3 would be lost.
    return positions[0] >= 3 ? lines | 1u << 9 : lines;
  });
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(driver.Status() & 1u << 9) << "position " << i;
    driver.Send(0x01);
    // Three idle periods give the queued step time to be pulsed before the next look. The loop
    // therefore checks positions 0, 1 and 2, and the switch closes after the third step.
    card.AdvanceTicks(3 * kTickClockHz / 1000);
  }
  EXPECT_TRUE(driver.Status() & 1u << 9);
  EXPECT_TRUE(driver.Status() & 1u << 3) << "lines set by hand stay";
}

class EnvironmentTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so no setting leaks into a later test.
  void TearDown() override { unsetenv(kSimCardVariable); }
};

TEST_F(EnvironmentTest, VariableNamesTheIdentity) {
  // The shell that runs the tests may have set the variable.
  unsetenv(kSimCardVariable);
  EXPECT_FALSE(SimCardConfigFromEnvironment());
  EXPECT_EQ(MakeSimCardFromEnvironment(), nullptr);

  struct Case {
    const char* value;
    const char* identity;
  };
  // The value 1 selects the default identity, while PIC0003A is taken as the identity itself.
  const Case cases[] = {{"", "PIC0014Q"}, {"1", "PIC0014Q"}, {"PIC0003A", "PIC0003A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv(kSimCardVariable, c.value, 1);
    const auto config = SimCardConfigFromEnvironment();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->identity, c.identity);
  }

  // The variable still holds the last case's value, so PIC0003A must stay last in the table.
  auto card = MakeSimCardFromEnvironment();
  ASSERT_NE(card, nullptr);
  PluginDriver driver(*card);
  ASSERT_TRUE(driver.ResetCard());
  // The reset reads ten bytes; the two after the eight characters are padding.
  EXPECT_EQ(driver.Identity().substr(0, 8), "PIC0003A");
}

// Idle as the running program finds it: the A/D converts 0 V, code 2047, shown as 0x800.
TEST_F(EnvironmentTest, TheCardsAdReadsZeroVolts) {
  setenv(kSimCardVariable, "1", 1);
  auto card = MakeSimCardFromEnvironment();
  ASSERT_NE(card, nullptr);
  // Bit 0 is the convert line. It has to go high and then low to start a conversion, and the
  // status shows the code only while it is low.
  card->Write32(kOutputRegister.space, kOutputRegister.offset, kRunLine | 1);
  card->Write32(kOutputRegister.space, kOutputRegister.offset, kRunLine);
  card->AdvanceSeconds(0.001);
  EXPECT_EQ(card->Read32(kStatusRegister.space, kStatusRegister.offset) & 0xFFF, 0x800u);
}

// The logs keep their newest entries, oldest first, across the point where the buffer
// starts writing round and across changes of capacity.
TEST(Registers, TheOutputLogKeepsItsNewestWritesInOrder) {
  SimCard card;
  auto written = [&] {
    std::vector<uint32_t> values;
    // The low byte is enough to tell the writes apart, as the test writes only 1 to 16.
    for (const OutputWrite& w : card.OutputHistory()) {
      values.push_back(w.value & 0xFF);
    }
    return values;
  };
  auto write = [&](uint32_t first, uint32_t last) {
    for (uint32_t v = first; v <= last; ++v) {
      card.Write32(kOutputRegister.space, kOutputRegister.offset, v);
    }
  };
  card.SetLogCapacity(4);
  write(1, 3);
  EXPECT_EQ(written(), (std::vector<uint32_t>{1, 2, 3}));
  write(4, 10);
  EXPECT_EQ(written(), (std::vector<uint32_t>{7, 8, 9, 10}));
  // Shrinking discards the oldest entries, here 7 and 8.
  card.SetLogCapacity(2);
  EXPECT_EQ(written(), (std::vector<uint32_t>{9, 10}));
  // Growing brings nothing back: 9 and 10 remain, 11 fills the third place and 12 pushes out 9.
  card.SetLogCapacity(3);
  write(11, 12);
  EXPECT_EQ(written(), (std::vector<uint32_t>{10, 11, 12}));
  // Capacity 0 empties the log and records nothing, so 13 does not reappear when the capacity
  // grows again.
  card.SetLogCapacity(0);
  write(13, 13);
  EXPECT_TRUE(written().empty());
  card.SetLogCapacity(5);
  write(14, 15);
  card.ClearLogs();
  write(16, 16);
  EXPECT_EQ(written(), (std::vector<uint32_t>{16}));
}

}  // namespace
}  // namespace cardsim
