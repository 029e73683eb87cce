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
// This card's own addition to the information memory (bit 0 of byte 0, in the free first
// region): 1 while its command FIFO is empty, so every step the plug-in sent has been
// pulsed. A controller asks for it before it reads what a move's last pulses triggered;
// an answer garbled by a busy FIFO reads 0, never a false "empty".
inline constexpr uint32_t kBufferEmptyBit = 0;

struct InfoFields {
  std::string identity;
  bool bufferEmpty = false;
  uint32_t resetCount = 0;  // "PNR Count"
  uint16_t fifoSize = 0;    // "PBUF Max"
  uint16_t busyThreshold = 0;  // "PBUF Busy"
  uint16_t stepsPerInterrupt = 0;
  std::array<uint16_t, kStepLines> lostSteps{};
};

using InfoMemory = std::array<uint8_t, kInfoMemoryBytes>;

// Bytes 0-9 free but for the buffer-empty bit, 10-19 the identity (NUL padded, cut at 10), 20-31 three uint32 counters
// (the two pulse counters are not kept and read 0), 32-37 three uint16 settings, 38-49 the
// lost steps of lines 0-5, 50 a CRC-8 (polynomial 0x07) of bytes 0-49. Little endian.
InfoMemory BuildInfoMemory(const InfoFields& fields);

// Bit `address` is bit address % 8 of byte address / 8; addresses past the end read 0.
bool InfoBit(const InfoMemory& memory, uint32_t address);

}  // namespace cardsim
