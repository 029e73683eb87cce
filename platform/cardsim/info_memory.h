// The card's information memory: identity text, counters and buffer settings, read one
// bit at a time by card command 253.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/cardsim/sim_card.h"

namespace cardsim {

inline constexpr int kInfoMemoryBytes = 51;
inline constexpr int kIdentityOffset = 10;
inline constexpr int kIdentityBytes = 10;

struct InfoFields {
  std::string identity;
  uint32_t resetCount = 0;  // "PNR Count"
  uint16_t fifoSize = 0;    // "PBUF Max"
  uint16_t busyThreshold = 0;  // "PBUF Busy"
  uint16_t stepsPerInterrupt = 0;
  std::array<uint16_t, kStepLines> lostSteps{};
};

using InfoMemory = std::array<uint8_t, kInfoMemoryBytes>;

// Bytes 0-9 free, 10-19 the identity (NUL padded, cut at 10), 20-31 three uint32 counters
// (the two pulse counters are not kept and read 0), 32-37 three uint16 settings, 38-49 the
// lost steps of lines 0-5, 50 a CRC-8 (polynomial 0x07) of bytes 0-49. Little endian.
InfoMemory BuildInfoMemory(const InfoFields& fields);

// Bit `address` is bit address % 8 of byte address / 8; addresses past the end read 0.
bool InfoBit(const InfoMemory& memory, uint32_t address);

}  // namespace cardsim
