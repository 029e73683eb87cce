// The card's 8254-compatible interval timer: three 16-bit down-counters, control words,
// count latches, read-back and the OUT pins.
//
// Time is given by the caller as the clocks seen at each counter's input on every access;
// a counter advances by the clocks passed since its last access unless it is stalled. Modes
// 1 and 5 start counting when their count is loaded, as if the gate had risen: the card
// ties the gates high and the reset waits rely on counter 1 counting after a mode-1 load.
#pragma once

#include <array>
#include <cstdint>

#include "platform/cardsim/sim_card.h"

namespace cardsim {

// Clocks seen so far at each counter's input (counter 1 may be fed from outside).
using TimerClocks = std::array<int64_t, 3>;

class Timer8254 {
 public:
  void WriteControl(uint8_t word, const TimerClocks& now);
  void WriteCounter(int index, uint8_t byte, const TimerClocks& now);
  uint8_t ReadCounter(int index, const TimerClocks& now);
  void SetStalled(int index, bool stalled, const TimerClocks& now);
  CounterView View(int index, const TimerClocks& now);

 private:
  struct Counter {
    int mode = 0;
    int access = 3;
    bool bcd = false;
    uint32_t initial = 0;  // 1..65536 once loaded
    bool counting = false;
    bool outOverride = false;  // pin level set by the control word until a load
    bool outLevel = false;
    int64_t elapsed = 0;       // clocks since the load
    int64_t lastClock = 0;
    bool stalled = false;
    uint16_t frozen = 0;       // count shown while not counting
    bool lowWritten = false;   // low byte of a two-byte load received
    uint8_t lowByte = 0;
    bool countLatched = false;
    uint16_t latch = 0;
    bool statusLatched = false;
    uint8_t status = 0;
    bool readHigh = false;     // next two-byte read returns the high byte
    uint32_t loadedCount = 0;
    uint64_t loads = 0;
  };

  void Sync(Counter& c, int64_t nowClocks);
  static uint16_t Count(const Counter& c);
  static bool Out(const Counter& c);
  static uint8_t Status(const Counter& c);
  static void Load(Counter& c, uint32_t count);

  std::array<Counter, 3> counters_{};
};

}  // namespace cardsim
