// The card's information memory.
#include "platform/cardsim/info_memory.h"

#include <cstddef>

namespace cardsim {
namespace {

// Lays out the information memory as a byte image and picks single bits from it. BuildInfoMemory
// starts from zeros, so bytes it does not write read 0, and it adds the checksum last.
constexpr int kResetCountOffset = 20;
constexpr int kFifoSizeOffset = 32;
constexpr int kBusyThresholdOffset = 34;
constexpr int kStepsPerInterruptOffset = 36;
constexpr int kLostStepsOffset = 38;
constexpr int kCrcOffset = 50;

// Low byte first: 512 in two bytes is stored as 0x00, 0x02. Offsets are not checked.
void Put(InfoMemory& m, int offset, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    m[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// Starts from 0 and shifts the highest bit out first: the single byte 0x01 gives 0x07.
uint8_t Crc8(const uint8_t* data, std::size_t size) {
  uint8_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
  }
  return crc;
}

}  // namespace

InfoMemory BuildInfoMemory(const InfoFields& fields) {
  InfoMemory m{};
  m[kBufferEmptyBit / 8] = static_cast<uint8_t>(fields.bufferEmpty ? 1u << (kBufferEmptyBit % 8) : 0u);
  // An identity of 10 characters or more fills the field and leaves no terminating NUL.
  for (std::size_t i = 0; i < fields.identity.size() && i < kIdentityBytes; ++i) {
    m[kIdentityOffset + i] = static_cast<uint8_t>(fields.identity[i]);
  }
  Put(m, kResetCountOffset, fields.resetCount, 4);
  Put(m, kFifoSizeOffset, fields.fifoSize, 2);
  Put(m, kBusyThresholdOffset, fields.busyThreshold, 2);
  Put(m, kStepsPerInterruptOffset, fields.stepsPerInterrupt, 2);
  for (int line = 0; line < kStepLines; ++line) {
    Put(m, kLostStepsOffset + 2 * line, fields.lostSteps[line], 2);
  }
  // Has to follow the other writes, since it covers all the bytes before it.
  m[kCrcOffset] = Crc8(m.data(), kCrcOffset);
  return m;
}

bool InfoBit(const InfoMemory& memory, uint32_t address) {
  const uint32_t byte = address / 8;
  if (byte >= memory.size()) {
    return false;
  }
  return (memory[byte] >> (address % 8)) & 1;
}

}  // namespace cardsim
