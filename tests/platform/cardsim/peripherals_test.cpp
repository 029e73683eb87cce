// What is wired to the card besides the motion: the DIO boards' 8255s, the serial D/A on
// the output register, the A/D behind the status register and counter 1's outside input.
#include <gtest/gtest.h>

#include "platform/cardsim/sim_card.h"

namespace cardsim {
namespace {

constexpr uint32_t kClockLine = 1u << 16;
constexpr uint32_t kDataLine = 1u << 17;
constexpr uint32_t kSelectLine = 1u << 27;

class PeripheralTest : public ::testing::Test {
 protected:
  void Output(uint32_t word) { card.Write32(kOutputRegister.space, kOutputRegister.offset, word); }
  uint32_t Status() { return card.Read32(kStatusRegister.space, kStatusRegister.offset); }
  // Clocks `count` bits of `bits`, highest first, with select high, then drops select.
  void ShiftWord(uint32_t bits, int count, uint32_t base = kRunLine) {
    Output(base | kSelectLine);
    for (int bit = count - 1; bit >= 0; --bit) {
      const uint32_t w = base | kSelectLine | ((bits >> bit & 1) != 0 ? kDataLine : 0);
      Output(w);
      Output(w | kClockLine);
      Output(w);
    }
    Output(base);
  }

  SimCard card;
};

TEST_F(PeripheralTest, DioPortsFollowTheirDirectionWords) {
  card.FitDioBoard(kDio48Space, 2);
  card.SetDioInputs(kDio48Space, 0, 0xA5);
  card.SetDioInputs(kDio48Space, 2, 0x3C);
  card.SetDioInputs(kDio48Space, 5, 0x66);
  struct Case {
    uint8_t control;
    uint8_t portA;
    uint8_t portC;  // latch 0x81 written, inputs 0x3C
  };
  // Bit 4 port A in, bit 3 upper C in, bit 0 lower C in.
  const Case cases[] = {{0x80, 0x5A, 0x81}, {0x90, 0xA5, 0x81}, {0x89, 0x5A, 0x3C}, {0x88, 0x5A, 0x31}};
  for (const Case& c : cases) {
    card.Write8(kDio48Space, 3, c.control);
    EXPECT_EQ(card.DioLatch(kDio48Space, 0), 0) << "a mode word clears the latches";
    card.Write8(kDio48Space, 0, 0x5A);
    card.Write8(kDio48Space, 2, 0x81);
    EXPECT_EQ(card.Read8(kDio48Space, 0), c.portA) << std::hex << int(c.control);
    EXPECT_EQ(card.Read8(kDio48Space, 2), c.portC) << std::hex << int(c.control);
    EXPECT_EQ(card.DioLatch(kDio48Space, 0), 0x5A);
  }
  card.Write8(kDio48Space, 3, 0x80);
  card.Write8(kDio48Space, 3, 0x07);  // port C bit 3 set
  card.Write8(kDio48Space, 3, 0x0E);  // port C bit 7 clear (already clear)
  EXPECT_EQ(card.DioLatch(kDio48Space, 2), 0x08);
  card.Write8(kDio48Space, 7, 0x82);  // second chip: port B in
  EXPECT_EQ(card.Read8(kDio48Space, 5), 0x66);
  card.Write8(kDio48Space, 4, 0x11);
  EXPECT_EQ(card.DioLatch(kDio48Space, 4), 0x11);
}

TEST_F(PeripheralTest, ABoardThatIsNotFittedIsNotThere) {
  card.FitDioBoard(kDio24Space, 1);
  const uint64_t before = card.State().unmappedAccesses;
  card.Write8(kDio24Space, 4, 0x11);  // a 24H has one chip
  card.Write8(kDio48Space, 0, 0x11);
  EXPECT_EQ(card.Read8(kDio48Space, 0), 0);
  EXPECT_EQ(card.State().unmappedAccesses, before + 3);
}

// Codes as the card's D/A gives them: bit 16 selects 256 + bits 8-15, else bits 0-7.
TEST_F(PeripheralTest, SerialDacLatchesTheLastSeventeenBitsWhenSelectFalls) {
  struct Case {
    uint32_t bits;
    int count;
    uint32_t latched;
    uint32_t code;
  };
  const Case cases[] = {{0xFF, 17, 0xFF, 255},
                        {0x10000, 17, 0x10000, 256},
                        {0x11800, 17, 0x11800, 280},
                        {0xFF805, 20, 0x1F805, 256 + 0xF8}};
  for (const Case& c : cases) {
    card.ClearLogs();
    ShiftWord(c.bits, c.count);
    const std::vector<DacWord> log = card.DacLog();
    ASSERT_EQ(log.size(), 1u) << c.bits;
    EXPECT_EQ(log[0].bits, c.latched);
    EXPECT_EQ(log[0].code, c.code);
  }
  card.ClearLogs();
  ShiftWord(0xFF, 16);
  EXPECT_TRUE(card.DacLog().empty()) << "too few bits latch nothing";
  // Card command bytes travel on bits 16-23 with a strobe: they clock nothing.
  Output(kRunLine | kSelectLine);
  for (int i = 0; i < 17; ++i) {
    Output(kRunLine | kSelectLine | 1u << 24 | kClockLine);
    Output(kRunLine | kSelectLine | 1u << 24);
  }
  Output(kRunLine);
  EXPECT_TRUE(card.DacLog().empty());
}

// 2.5 V: (2.5 + 10) / 20 x 4095 = 2559.375, code 2559 = 0x9FF, NOT(code) = 0x600.
TEST_F(PeripheralTest, AdShowsTheInvertedCodeWhileTheConvertLineIsLow) {
  struct Case {
    double volts;
    uint32_t shown;
  };
  const Case cases[] = {{2.5, 0x600}, {-10.0, 0xFFF}, {10.0, 0x000}, {0.0, 0x800}, {12.0, 0x000}};
  card.SetInputLines(0x0A5);
  for (const Case& c : cases) {
    card.SetAdVoltage(c.volts);
    Output(kRunLine | 1);
    Output(kRunLine);
    EXPECT_EQ(Status() & 0xFFF, 0x0A5u) << c.volts << " V: converting";
    card.AdvanceSeconds(20e-6);
    EXPECT_EQ(Status() & 0xFFF, c.shown) << c.volts << " V";
    Output(kRunLine | 1);
    EXPECT_EQ(Status() & 0xFFF, 0x0A5u) << c.volts << " V: the lines are back";
  }
  card.SetAdVoltage(std::nullopt);
  Output(kRunLine);
  card.AdvanceSeconds(20e-6);
  EXPECT_EQ(Status() & 0xFFF, 0x0A5u) << "no converter fitted";
}

// Counter 1 counts the outside input only while interrupt control B selects it; a change
// of source keeps the count made so far.
TEST_F(PeripheralTest, Counter1CountsTheOutsideInputWhenSelected) {
  card.Write32(kTimerCtl.space, kTimerCtl.offset, 0x74);
  card.Write32(kCounter1.space, kCounter1.offset, 0xFF);
  card.Write32(kCounter1.space, kCounter1.offset, 0xFF);
  card.SetCounter1InputHz(150000.0);
  card.AdvanceSeconds(0.001);
  EXPECT_EQ(card.State().counters[1].count, 65535 - 4000) << "4 MHz before the select";
  card.Write32(kIntCtlB.space, kIntCtlB.offset, kCounter1External);
  card.AdvanceSeconds(0.01);
  EXPECT_EQ(card.State().counters[1].count, 65535 - 4000 - 1500);
  card.SetCounter1InputHz(0.0);
  card.AdvanceSeconds(0.01);
  EXPECT_EQ(card.State().counters[1].count, 65535 - 4000 - 1500) << "nothing at the input";
}

}  // namespace
}  // namespace cardsim
