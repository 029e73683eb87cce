// The card's 12-bit A/D: a falling edge of output bit 0 starts a conversion of the input
// voltage (-10 V to +10 V); once done, status bits 0 to 11 show NOT(code) until bit 0
// rises again. Not fitted until a test sets a voltage.
#pragma once

#include <cstdint>
#include <optional>

namespace cardsim {

inline constexpr int64_t kAdConversionPs = 10'000'000;  // 10 us

class AdConverter {
 public:
  void SetVoltage(std::optional<double> volts) { volts_ = volts; }
  void OnOutput(uint32_t old, uint32_t value, int64_t nowPs);
  // Status bits 0 to 11 while a finished conversion is shown.
  std::optional<uint32_t> Reading(int64_t nowPs) const;
  // code = (V + 10) / 20 x 4095, truncated, within 0 to 4095.
  static uint32_t Code(double volts);

 private:
  std::optional<double> volts_;
  bool converting_ = false;
  int64_t readyPs_ = 0;
  uint32_t code_ = 0;
};

}  // namespace cardsim
