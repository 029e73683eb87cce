// The card command that changes the tick period from one value to another: a one-byte
// step when the change is small, the full period otherwise. Header-only and free of the
// plug-in's state, so tests check the encoding directly.
#pragma once

#include <cstdint>

struct PeriodCommand {
  uint8_t code;
  int mode;      // as KpQueueCardCommand takes it: 0 code alone, 1 value byte, 2 value and extra
  uint8_t value;
  uint8_t extra;
};

// Changes of 1 to 63 counts lengthen (0x41-0x7F), of -63 to -1 shorten (0x81-0xBF); any
// other change sends the period: 200 with one byte when it is below 256, else 192 with
// the low and high bytes.
constexpr PeriodCommand KpPeriodCommand(uint16_t from, uint16_t to) {
  const auto change = static_cast<int16_t>(static_cast<uint16_t>(to - from));
  if (change >= 1 && change <= 63) {
    return {static_cast<uint8_t>(0x40 + change), 0, 0, 0};
  }
  if (change >= -63 && change <= -1) {
    return {static_cast<uint8_t>(0x80 - change), 0, 0, 0};
  }
  if ((to >> 8) == 0) {
    return {200, 1, static_cast<uint8_t>(to), 0};
  }
  return {192, 2, static_cast<uint8_t>(to), static_cast<uint8_t>(to >> 8)};
}
