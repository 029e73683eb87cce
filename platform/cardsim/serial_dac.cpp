// Serial D/A decoding. Only writes with the strobe field at 0 clock the register: the
// card's command bytes share bits 16 and 17 as their byte lane.
#include "platform/cardsim/serial_dac.h"

namespace cardsim {
namespace {

constexpr uint32_t kClock = 1u << 16;
constexpr uint32_t kData = 1u << 17;
constexpr uint32_t kSelect = 1u << 27;
constexpr int kBits = 17;
constexpr uint32_t kWordMask = (1u << kBits) - 1;

}  // namespace

uint32_t SerialDac::Code(uint32_t bits) {
  return (bits & kClock) != 0 ? 256 + ((bits >> 8) & 0xFF) : bits & 0xFF;
}

bool SerialDac::OnOutput(uint32_t old, uint32_t value, int64_t nowPs, DacWord& word) {
  const bool selected = (value & kSelect) != 0;
  if ((old & kSelect) == 0 && selected) {
    shift_ = 0;
    clocked_ = 0;
  }
  if (selected && (value & kStrobeMask) == 0 && (old & kClock) == 0 && (value & kClock) != 0) {
    shift_ = ((shift_ << 1) | ((value & kData) != 0 ? 1 : 0)) & kWordMask;
    ++clocked_;
  }
  if ((old & kSelect) == 0 || selected || clocked_ < kBits) {
    return false;
  }
  word = {nowPs, shift_, Code(shift_)};
  clocked_ = 0;
  return true;
}

}  // namespace cardsim
