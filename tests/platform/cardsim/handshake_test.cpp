// The acknowledged commands 253 and 254: the three-phase status handshake, the
// information memory read bit by bit, and the cards that never answer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/cardsim/info_memory.h"
#include "plugin_driver.h"

namespace cardsim {
namespace {

using testing::PluginDriver;

constexpr uint32_t kBusyAck = kStatusBusy | kStatusAck;

std::vector<uint32_t> HandshakeBits(PluginDriver& driver, int reads) {
  std::vector<uint32_t> bits;
  for (int i = 0; i < reads; ++i) bits.push_back(driver.Status() & kBusyAck);
  return bits;
}

TEST(Handshake, PhasesCarryTheAnswerInTheLastBusyWord) {
  struct Case {
    const char* name;
    uint8_t code;
    std::optional<uint8_t> value, extra;
    std::vector<uint32_t> bits;
  };
  // Bit address 80 is bit 0 of 'P' (0x50): 0. Bit 84 is bit 4 of 'P': 1.
  const Case cases[] = {
      {"253 answer 0", 0xFD, 80, 0, {kBusyAck, kBusyAck, kStatusBusy, kStatusBusy, 0}},
      {"253 answer 1", 0xFD, 84, 0, {kBusyAck, kBusyAck, kBusyAck, kBusyAck, 0}},
      {"254", 0xFE, {}, {}, {kBusyAck, kBusyAck, kStatusBusy, kStatusBusy, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimCard card;
    PluginDriver driver(card);
    driver.Boot();
    driver.Send(c.code, c.value, c.extra);
    EXPECT_EQ(HandshakeBits(driver, 5), c.bits);
  }
}

TEST(Handshake, PluginReadsTheIdentityBitByBit) {
  SimCard card;
  PluginDriver driver(card);
  driver.Boot();
  int reads = 0;
  driver.Send(0xFD, 84, 0);
  driver.AwaitAcknowledge(&reads);
  EXPECT_EQ(reads, 5) << "an acknowledged command costs a handful of reads, not 1,000";
  EXPECT_EQ(driver.ReadInfoBytes(10, 10), std::string("PIC0014Q\0\0", 10));
}

TEST(Handshake, InformationMemoryMirrorsTheCardSettings) {
  SimCard card({.identity = "not PIC"});
  PluginDriver driver(card);
  driver.Boot();
  driver.Send(0xE6, 0x00, 0x01);  // FIFO 256
  driver.Send(0xE7, 100, 0);
  driver.Send(0xE5, 12);
  card.AdvanceTicks(kTickClockHz / 100);
  const std::string info = driver.ReadInfoBytes(0, 51);
  EXPECT_EQ(info.substr(10, 10), std::string("not PIC\0\0\0", 10));
  EXPECT_EQ(info.substr(32, 6), std::string("\x00\x01\x64\x00\x0C\x00", 6));
  EXPECT_EQ(info.substr(20, 4), std::string(4, '\0')) << "no reset yet";
  EXPECT_EQ(info[0], '\x01') << "the FIFO has run dry";
  // CRC-8, polynomial 0x07 (check value 0xF4 for "123456789"), of bytes 0-49 above.
  EXPECT_EQ(static_cast<uint8_t>(info[50]), 0x61);
  EXPECT_FALSE(driver.ReadInfoBit(51 * 8)) << "past the end reads 0";
}

// The buffer-empty bit is 1 only once every tick sent has been pulsed; a FIFO past the
// busy threshold keeps busy up through the handshake, so its answer reads 0 as well.
TEST(Handshake, TheBufferEmptyBitReadsOneOnlyOnceEveryTickIsPulsed) {
  struct Case {
    const char* name;
    int ticks;
    bool runDry;
    bool empty;
  };
  const Case cases[] = {
      {"nothing sent", 0, false, true},
      {"ticks waiting", 5, false, false},
      {"past the busy threshold", 300, false, false},
      {"ticks run out", 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimCard card;
    PluginDriver driver(card);
    driver.Boot();
    for (int i = 0; i < c.ticks; ++i) driver.Send(0x01);
    if (c.runDry) {
      for (int i = 0; i < 100 && card.State().fifoFill > 0; ++i) card.AdvanceTicks(kTickClockHz / 1000);
    }
    EXPECT_EQ(driver.ReadInfoBit(kBufferEmptyBit), c.empty);
    if (c.empty) {
      EXPECT_EQ(card.State().lines[0].pulses, c.ticks);
    }
  }
}

TEST(HandshakeFaults, CardsThatNeverAnswerFailTheIdentityWithinBoundedReads) {
  struct Case {
    const char* name;
    unsigned faults;
    int reads;
  };
  const Case cases[] = {
      // The plug-in's two waits end at 1,000 reads each; the answer reads 0 every time.
      {"never identifies", kFaultNeverIdentify, 5},
      {"never acknowledges", kFaultNeverAcknowledge, 1001},
      {"stays busy", kFaultStayBusy, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimCard card({.faults = c.faults});
    PluginDriver driver(card);
    driver.SetRunLine(true);
    card.AdvanceSeconds(0.01);
    driver.Send(0xFD, 84, 0);  // a 1 bit on a sound card
    int reads = 0;
    EXPECT_EQ(driver.AwaitAcknowledge(&reads) & kStatusAck, 0u);
    EXPECT_EQ(reads, c.reads);
  }
}

}  // namespace
}  // namespace cardsim
