// Card commands as one line of `name=value` words.
#include "platform/cardsim/command_text.h"

#include <cstdio>

namespace cardsim {
namespace {

// Puts a decoded command into words and works out the class of a code and the period it leaves.
// CommandText prints the code, the bytes that were latched, the text from Meaning and, for a
// command the card did not take, its fate. Meaning, ClassOf and PeriodAfter share the code bounds
// below, so moving a bound changes all three. No state is kept between calls.
constexpr uint8_t kTickLast = 0x3F;
constexpr uint8_t kLaserFireBit = 0x20;
constexpr uint8_t kLongerFirst = 0x41;
constexpr uint8_t kLongerLast = 0x7F;
constexpr uint8_t kShorterFirst = 0x81;
constexpr uint8_t kShorterLast = 0xBF;
constexpr uint8_t kSetPeriod16 = 0xC0;
constexpr uint8_t kSetPeriod8 = 0xC8;
constexpr uint32_t kDefaultFifoSize = 512;

std::string Hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string Binary6(uint8_t bits) {
  std::string text = "0b";
  for (int bit = 5; bit >= 0; --bit) text += ((bits >> bit) & 1) != 0 ? '1' : '0';
  return text;
}

// "0+2" for lines 0 and 2; the laser fire gate (bit 5) is named apart.
std::string LineList(uint8_t bits) {
  std::string text;
  for (int line = 0; line < 5; ++line) {
    if (((bits >> line) & 1) == 0) continue;
    if (!text.empty()) text += '+';
    text += std::to_string(line);
  }
  return text;
}

// Decode stores 0 for a byte that was not latched, so a code sent with value alone gives a word
// below 256.
uint32_t Word16(const DecodedCommand& command) {
  return static_cast<uint32_t>(command.value) | (static_cast<uint32_t>(command.extra) << 8);
}

// What the code programs, without the bytes.
std::string Meaning(const DecodedCommand& command) {
  const uint8_t code = command.code;
  if (code == 0) return "tick empty";
  if (code <= kTickLast) {
    std::string text = "tick";
    // The mask keeps the laser bit from producing an empty line list: 0x20 prints "tick
    // laserFire=1", and 0x25 prints "tick stepLines=0+2 laserFire=1".
    if ((code & 0x1F) != 0) text += " stepLines=" + LineList(code);
    if ((code & kLaserFireBit) != 0) text += " laserFire=1";
    return text;
  }
  // The distance from 0x40 is the change in counts, 1 for 0x41 up to 63 for 0x7F; the next range
  // does the same downwards from 0x80. The two bases themselves fall through to "unknown".
  if (code >= kLongerFirst && code <= kLongerLast) return "periodCounts+=" + std::to_string(code - 0x40);
  if (code >= kShorterFirst && code <= kShorterLast) return "periodCounts-=" + std::to_string(code - 0x80);
  switch (code) {
    // A period of 0 is printed as sent, although CardLogic::EffectivePeriod takes it as 65536.
    case kSetPeriod16: return "periodCounts=" + std::to_string(Word16(command));
    case kSetPeriod8: return "periodCounts=" + std::to_string(command.value);
    // Uses the same test as CardLogic::Decode, so a code sent without a value reads as a stop.
    case 0xE1: return command.hasValue && command.value == 1 ? "interrupts=start" : "interrupts=stop";
    // The top two bits are dropped here but still show in the raw value= word.
    case 0xE2: return "directionLines=" + Binary6(command.value & 0x3F);
    case 0xE3: return "stepLineSetting=" + Binary6(command.value & 0x3F);
    case 0xE4: return "pulseWidthCounts=" + std::to_string(command.value);
    case 0xE5: return "ticksPerInterrupt=" + std::to_string(command.value);
    case 0xE6: {
      const uint32_t size = Word16(command);
      // Zero stands for the default size, so it prints as 512.
      return "fifoSize=" + std::to_string(size == 0 ? kDefaultFifoSize : size);
    }
    case 0xE7: return "busyThreshold=" + std::to_string(Word16(command));
    case 0xE8: return "parameter232=" + std::to_string(command.value);
    case 0xE9: return "laserMode=" + std::to_string(command.value);
    case 0xEA: return "laserPulseWidth=" + std::to_string(Word16(command));
    case 0xFD: return "readInfoBit=" + std::to_string(Word16(command));
    case 0xFE: return "halt";
    default: return "unknown";
  }
}

// Null means the card took the command, and CommandText then leaves the fate word out. The return
// after the switch covers a value outside the enumeration.
const char* FateText(CommandFate fate) {
  switch (fate) {
    case CommandFate::kQueued:
    case CommandFate::kImmediate: return nullptr;
    case CommandFate::kNotReady: return "notReady";
    case CommandFate::kFifoFull: return "fifoFull";
    case CommandFate::kUnknown: return "unknownCode";
  }
  return nullptr;
}

}  // namespace

// Whatever is neither a tick nor a period code counts as a setting, including 0x40, 0x80 and codes
// the card does not know.
CommandClass ClassOf(uint8_t code) {
  if (code <= kTickLast) return CommandClass::kTick;
  if ((code >= kLongerFirst && code <= kLongerLast) || (code >= kShorterFirst && code <= kShorterLast) ||
      code == kSetPeriod16 || code == kSetPeriod8) {
    return CommandClass::kPeriod;
  }
  return CommandClass::kSetting;
}

// From 1094, code 0x83 gives 1091. The fate plays no part: a period command the card refused gives
// the same result as a queued one, and codes of other classes return the period unchanged.
uint32_t PeriodAfter(const DecodedCommand& command, uint32_t periodBefore) {
  const uint8_t code = command.code;
  if (code >= kLongerFirst && code <= kLongerLast) return periodBefore + (code - 0x40u);
  if (code >= kShorterFirst && code <= kShorterLast) return periodBefore - (code - 0x80u);
  if (code == kSetPeriod16) return Word16(command);
  if (code == kSetPeriod8) return command.value;
  return periodBefore;
}

std::string CommandText(const DecodedCommand& command) {
  std::string text = "code=" + Hex(command.code);
  if (command.hasValue) text += " value=" + Hex(command.value);
  if (command.hasExtra) text += " extra=" + Hex(command.extra);
  text += ' ';
  text += Meaning(command);
  if (const char* fate = FateText(command.fate)) {
    text += " fate=";
    text += fate;
  }
  return text;
}

}  // namespace cardsim
