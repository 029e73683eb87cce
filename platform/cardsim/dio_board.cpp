// 8255 chips in mode 0 and the DIO boards built of them.
#include "platform/cardsim/dio_board.h"

namespace cardsim {
namespace {

// Routes byte accesses on a DIO board to its 8255 chips: the offset divided by 4 picks the chip,
// the remainder the port or control register. Each chip keeps output latches, outside levels and a
// control word, and a read mixes the first two according to the directions in the third. DioBoard
// checks offsets before it calls a chip, which indexes its arrays unchecked.
constexpr uint8_t kModeSet = 0x80;
constexpr int kControl = 3;
constexpr uint32_t kChipSpan = 4;

}  // namespace

// A mode word sets the directions and clears the output latches; a word without bit 7
// sets or clears one bit of port C.
void Ppi8255::WriteControl(uint8_t word) {
  if ((word & kModeSet) != 0) {
    control_ = word;
    latch_.fill(0);
    return;
  }
  // Bits 1 to 3 pick the bit and bit 0 is its new level: 0x07 sets bit 3 of port C, 0x06 clears
  // it.
  const uint8_t bit = static_cast<uint8_t>(1u << ((word >> 1) & 7));
  latch_[2] = (word & 1) != 0 ? latch_[2] | bit : latch_[2] & ~bit;
}

// A write to an input port is kept in the latch, but ReadPort does not show it.
void Ppi8255::WritePort(int port, uint8_t value) { latch_[port] = value; }

uint8_t Ppi8255::InputBits(int port) const {
  switch (port) {
    case 0: return (control_ & 0x10) != 0 ? 0xFF : 0;
    case 1: return (control_ & 0x02) != 0 ? 0xFF : 0;
    default:
      // Port C has a direction for each half: with control word 0x81 the mask is 0x0F, so the low
      // half reads outside levels and the high half the latch.
      return static_cast<uint8_t>(((control_ & 0x08) != 0 ? 0xF0 : 0) | ((control_ & 0x01) != 0 ? 0x0F : 0));
  }
}

uint8_t Ppi8255::ReadPort(int port) const {
  const uint8_t in = InputBits(port);
  return static_cast<uint8_t>((latch_[port] & ~in) | (inputs_[port] & in));
}

bool DioBoard::Write(uint32_t offset, uint8_t value) {
  const size_t chip = offset / kChipSpan;
  if (chip >= chips_.size()) {
    return false;
  }
  const int reg = static_cast<int>(offset % kChipSpan);
  if (reg == kControl) {
    chips_[chip].WriteControl(value);
  } else {
    chips_[chip].WritePort(reg, value);
  }
  return true;
}

std::optional<uint8_t> DioBoard::Read(uint32_t offset) const {
  const size_t chip = offset / kChipSpan;
  const int reg = static_cast<int>(offset % kChipSpan);
  // The control register cannot be read back; the empty result lets the caller try its own
  // register map.
  if (chip >= chips_.size() || reg == kControl) {
    return std::nullopt;
  }
  return chips_[chip].ReadPort(reg);
}

uint8_t DioBoard::Latch(uint32_t offset) const {
  const size_t chip = offset / kChipSpan;
  const int reg = static_cast<int>(offset % kChipSpan);
  return chip < chips_.size() && reg != kControl ? chips_[chip].Latch(reg) : 0;
}

void DioBoard::SetInputs(uint32_t offset, uint8_t value) {
  const size_t chip = offset / kChipSpan;
  const int reg = static_cast<int>(offset % kChipSpan);
  if (chip < chips_.size() && reg != kControl) {
    chips_[chip].SetInputs(reg, value);
  }
}

}  // namespace cardsim
