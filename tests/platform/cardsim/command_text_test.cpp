// Card commands as text: every kind of code the plug-in sends, the bytes the card
// latched, and the period arithmetic the trace follows.
#include <gtest/gtest.h>

#include <string>

#include "platform/cardsim/command_text.h"

namespace cardsim {
namespace {

// Checks the text and the period arithmetic for card commands against tables, with no card
// running. Command builds the decoded form: a missing byte is stored as 0 with its flag false, so
// a value of 0 stays distinct from no value, a distinction that decides whether 0xE1 starts or
// stops interrupts. CommandText must show the code, the bytes present and their meaning;
// PeriodAfter and ClassOf must agree on which codes touch the period.
DecodedCommand Command(uint8_t code, std::optional<uint8_t> value = {}, std::optional<uint8_t> extra = {},
                       CommandFate fate = CommandFate::kQueued) {
  return {0, code, value.value_or(0), extra.value_or(0), value.has_value(), extra.has_value(), fate};
}

TEST(CommandText, EachCodeSaysWhatItPrograms) {
  struct Case {
    DecodedCommand command;
    const char* text;
  };
  const Case cases[] = {
      {Command(0x00), "code=0x00 tick empty"},
      {Command(0x05), "code=0x05 tick stepLines=0+2"},
      {Command(0x21), "code=0x21 tick stepLines=0 laserFire=1"},
      {Command(0x7F), "code=0x7F periodCounts+=63"},
      {Command(0x81), "code=0x81 periodCounts-=1"},
      {Command(0xC0, 0x28, 0x04), "code=0xC0 value=0x28 extra=0x04 periodCounts=1064"},
      {Command(0xC8, 0xC8), "code=0xC8 value=0xC8 periodCounts=200"},
      // 225 with a value starts the interrupt; alone it stops it.
      {Command(0xE1, 1), "code=0xE1 value=0x01 interrupts=start"},
      {Command(0xE1), "code=0xE1 interrupts=stop"},
      {Command(0xE2, 0x05), "code=0xE2 value=0x05 directionLines=0b000101"},
      {Command(0xE3, 0x3F), "code=0xE3 value=0x3F stepLineSetting=0b111111"},
      {Command(0xE4, 12), "code=0xE4 value=0x0C pulseWidthCounts=12"},
      {Command(0xE5, 30), "code=0xE5 value=0x1E ticksPerInterrupt=30"},
      // 230 of 0 means the card's full 512 entries.
      {Command(0xE6, 0, 0), "code=0xE6 value=0x00 extra=0x00 fifoSize=512"},
      {Command(0xE6, 0x00, 0x01), "code=0xE6 value=0x00 extra=0x01 fifoSize=256"},
      {Command(0xE7, 0, 0), "code=0xE7 value=0x00 extra=0x00 busyThreshold=0"},
      {Command(0xE9, 2), "code=0xE9 value=0x02 laserMode=2"},
      {Command(0xEA, 0x10, 0x27), "code=0xEA value=0x10 extra=0x27 laserPulseWidth=10000"},
      // 253's second byte is the high byte of the bit address, not a slot.
      {Command(0xFD, 0xA3, 0x01, CommandFate::kImmediate), "code=0xFD value=0xA3 extra=0x01 readInfoBit=419"},
      {Command(0xFE, {}, {}, CommandFate::kImmediate), "code=0xFE halt"},
      {Command(0x05, {}, {}, CommandFate::kFifoFull), "code=0x05 tick stepLines=0+2 fate=fifoFull"},
      {Command(0x40, {}, {}, CommandFate::kUnknown), "code=0x40 unknown fate=unknownCode"},
      {Command(0xE2, 1, {}, CommandFate::kNotReady), "code=0xE2 value=0x01 directionLines=0b000001 fate=notReady"},
  };
  // The expected texts carry the code and bytes, so a failure names its own row without a trace.
  for (const Case& c : cases) EXPECT_EQ(CommandText(c.command), c.text);
}

TEST(CommandText, PeriodCommandsChangeThePeriodAsTheCardDoes) {
  struct Case {
    DecodedCommand command;
    uint32_t before;
    uint32_t after;
    CommandClass kind;
  };
  // The low six bits of the short codes are the step: 0x7F adds 63 and 0xBF takes 63 away, so 1000
  // becomes 1063 or 937. 0xC0 and 0xC8 replace the period whatever it was before. 0x80 has a step
  // of 0 and is classed as a setting, not as a period command.
  const Case cases[] = {
      {Command(0x7F), 1000, 1063, CommandClass::kPeriod},
      {Command(0x41), 1000, 1001, CommandClass::kPeriod},
      {Command(0xBF), 1000, 937, CommandClass::kPeriod},
      {Command(0xC0, 0x28, 0x04), 1000, 1064, CommandClass::kPeriod},
      {Command(0xC8, 0x64), 1000, 100, CommandClass::kPeriod},
      {Command(0x3F), 1000, 1000, CommandClass::kTick},
      {Command(0x80), 1000, 1000, CommandClass::kSetting},
      {Command(0xE2, 1), 1000, 1000, CommandClass::kSetting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CommandText(c.command));
    EXPECT_EQ(PeriodAfter(c.command, c.before), c.after);
    // The class follows from the code byte alone, while PeriodAfter needs the whole command
    // because 0xC0 and 0xC8 take the new period from their latched bytes.
    EXPECT_EQ(ClassOf(c.command.code), c.kind);
  }
}

}  // namespace
}  // namespace cardsim
