// The command-byte protocol as the card decodes it from output-register writes.
#include <gtest/gtest.h>

#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

// These tests write words to the output register and check which commands the card decodes from
// them. A command is up to three strobed bytes: strobe 1 latches a value, strobe 2 an extra byte,
// and strobe 3 takes the code, logs the command with both latches and clears them. The fixture
// boots the card first, since a card still booting drops what it decodes; the last test uses an
// unbooted card to show that.
class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.Boot(); }

  DecodedCommand LastCommand() {
    const auto log = card.CommandLog();
    EXPECT_FALSE(log.empty());
    // The expectation above does not end the test, so an empty log yields a default command
    // instead of a call to back() on an empty vector.
    return log.empty() ? DecodedCommand{} : log.back();
  }

  SimCard card;
  PluginDriver driver{card, 0x0000'00A5};
};

TEST_F(ProtocolTest, LatchesFollowTheStrobeCode) {
  struct Case {
    std::optional<uint8_t> value, extra;
    uint8_t code;
    CommandFate fate;
  };
  // The order matters: 0xE6 is sent without a value straight after 0xC8 with 0x90, so a value
  // latch left over from the earlier command would show.
  const Case cases[] = {
      {{}, {}, 0x15, CommandFate::kQueued},
      {0x28, 0x04, 0xC0, CommandFate::kQueued},
      {0x90, {}, 0xC8, CommandFate::kQueued},
      {{}, 0x07, 0xE6, CommandFate::kQueued},
      {0x01, {}, 0xE1, CommandFate::kImmediate},
      {{}, {}, 0x40, CommandFate::kUnknown},
      {0x05, {}, 0xF0, CommandFate::kUnknown},
  };
  for (const Case& c : cases) {
    driver.Send(c.code, c.value, c.extra);
    const DecodedCommand d = LastCommand();
    SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << int{c.code});
    EXPECT_EQ(d.code, c.code);
    EXPECT_EQ(d.hasValue, c.value.has_value());
    EXPECT_EQ(d.hasExtra, c.extra.has_value());
    // A latch that was not strobed reads as 0, so only the has flags tell an absent byte from a 0
    // that was sent.
    EXPECT_EQ(d.value, c.value.value_or(0));
    EXPECT_EQ(d.extra, c.extra.value_or(0));
    EXPECT_EQ(d.fate, c.fate);
  }
}

TEST_F(ProtocolTest, CodeStrobeClearsTheLatchesSo225AloneStopsInterrupts) {
  driver.Send(0xE1, 1);
  EXPECT_TRUE(card.State().interruptsStarted);
  // If the 1 from the first command were still latched, this would start the interrupts again
  // instead of stopping them.
  driver.Send(0xE1);
  const DecodedCommand d = LastCommand();
  EXPECT_FALSE(d.hasValue);
  EXPECT_FALSE(card.State().interruptsStarted);
  driver.Send(0xE1, 1);
  driver.Send(0xE1, 0);
  EXPECT_FALSE(card.State().interruptsStarted) << "225 with a value other than 1 stops";
}

TEST_F(ProtocolTest, LaneIsLatchedOnlyOnTheEdgeFromStrobeZero) {
  const uint32_t base = kRunLine;
  const auto word = [&](uint8_t lane, int strobe) {
    return base | static_cast<uint32_t>(lane) << kLaneShift | static_cast<uint32_t>(strobe) << kStrobeShift;
  };
  // Only 0x11 arrives on a rise from strobe 0 to 1. The next three words change the lane without
  // such an edge, so the code 0xC8 must find 0x11 in the value latch.
  driver.WriteOutput(word(0x11, 1));
  driver.WriteOutput(word(0x22, 1));  // strobe still high: no new latch
  driver.WriteOutput(word(0x33, 0));
  driver.WriteOutput(word(0x44, 0));  // lane changes with the strobe low: ignored
  driver.WriteOutput(word(0xC8, 3));
  driver.WriteOutput(word(0xC8, 0));
  const DecodedCommand d = LastCommand();
  EXPECT_EQ(d.code, 0xC8);
  EXPECT_EQ(d.value, 0x11);
  // Booting writes the run line but strobes no byte, so this is the only command in the log.
  EXPECT_EQ(card.CommandLog().size(), 1u);
}

TEST_F(ProtocolTest, OutputRegisterReadsBackAndKeepsItsHistory) {
  // Drops the run line write made by the boot, leaving just the two words of SendByte.
  card.ClearLogs();
  driver.SendByte(0x5A, 1);
  EXPECT_EQ(card.Read32(kOutputRegister.space, kOutputRegister.offset), 0x0000'00A5u | 0x5Au << 16 | kRunLine);
  const auto history = card.OutputHistory();
  ASSERT_EQ(history.size(), 2u);
  // The 5 is the run line (4) plus strobe code 1; the second word keeps the 4 and drops the
  // strobe.
  EXPECT_EQ(history[0].value, 0x0000'00A5u | 0x5Au << 16 | 5u << 24);
  EXPECT_EQ(history[1].value, 0x0000'00A5u | 0x5Au << 16 | 4u << 24);
}

TEST(ProtocolNotReady, StrobesAreIgnoredInResetAndDroppedWhileBooting) {
  SimCard card;
  PluginDriver driver(card);
  // Run line low: the card's logic is held in reset and decodes nothing.
  card.Write32(kOutputRegister.space, kOutputRegister.offset, 0x15u << kLaneShift | 3u << kStrobeShift);
  EXPECT_TRUE(card.CommandLog().empty());

  // This word also returns the strobe to 0, so the next strobe is a fresh edge. Nothing waits for
  // busy to fall, so the command is decoded and logged but never reaches the FIFO.
  driver.SetRunLine(true);
  driver.Send(0x15);
  ASSERT_EQ(card.CommandLog().size(), 1u);
  EXPECT_EQ(card.CommandLog()[0].fate, CommandFate::kNotReady);
  EXPECT_EQ(card.State().fifoFill, 0u);
}

}  // namespace
}  // namespace cardsim
