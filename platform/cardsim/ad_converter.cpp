// The card's A/D converter on the convert line (output bit 0, active low).
#include "platform/cardsim/ad_converter.h"

#include <algorithm>

namespace cardsim {
namespace {

constexpr uint32_t kConvertLine = 1;
constexpr uint32_t kCodeBits = 0xFFF;

}  // namespace

// 0 V gives 2047.5, truncated to 2047; 12 V gives 4504.5, clamped to 4095.
uint32_t AdConverter::Code(double volts) {
  const double code = (volts + 10.0) / 20.0 * 4095.0;
  return static_cast<uint32_t>(std::clamp(code, 0.0, 4095.0));
}

void AdConverter::OnOutput(uint32_t old, uint32_t value, int64_t nowPs) {
  // Only the high-to-low edge samples the voltage; while the line stays low, the code taken then
  // is kept.
  if ((old & kConvertLine) != 0 && (value & kConvertLine) == 0 && volts_) {
    converting_ = true;
    readyPs_ = nowPs + kAdConversionPs;
    code_ = Code(*volts_);
  } else if ((value & kConvertLine) != 0) {
    converting_ = false;
  }
}

std::optional<uint32_t> AdConverter::Reading(int64_t nowPs) const {
  if (!converting_ || nowPs < readyPs_) {
    return std::nullopt;
  }
  // Code 2047 (0x7FF) shows as 2048 (0x800); the mask drops the inverted upper bits.
  return ~code_ & kCodeBits;
}

}  // namespace cardsim
