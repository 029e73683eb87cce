// The card's serial D/A: a 17-bit shift register on output register bits 16 (clock) and
// 17 (data) while bit 27 (select) is high, latched when select falls.
#pragma once

#include <cstdint>

#include "platform/cardsim/sim_card.h"

namespace cardsim {

class SerialDac {
 public:
  // Called with every output register write; true with `word` filled when it latched one.
  bool OnOutput(uint32_t old, uint32_t value, int64_t nowPs, DacWord& word);
  // The D/A code of a 17-bit word: bit 16 selects the high range, 256 + bits 8 to 15.
  static uint32_t Code(uint32_t bits);

 private:
  uint32_t shift_ = 0;
  int clocked_ = 0;
};

}  // namespace cardsim
