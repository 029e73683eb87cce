// The clocks at the 8254's counter inputs. Counter 1 counts whatever feeds it at the time:
// its clocks are summed piece by piece, so a change of source or frequency never moves
// the count already made.
#include <cmath>

#include "platform/cardsim/card_logic.h"

namespace cardsim {

void CardLogic::SyncCounter1Input() {
  const int64_t span = nowPs_ - counter1MarkPs_;
  if (span > 0) {
    const bool external = (intCtlB_ & kCounter1External) != 0;
    const auto hz = external ? static_cast<__int128>(std::llround(counter1Hz_)) : kTimerClockHz;
    const __int128 total = counter1Remainder_ + static_cast<__int128>(span) * hz;
    counter1Clocks_ += static_cast<int64_t>(total / kPsPerSecond);
    counter1Remainder_ = total % kPsPerSecond;
  }
  counter1MarkPs_ = nowPs_;
}

void CardLogic::SetCounter1Hz(double hz) {
  SyncCounter1Input();
  counter1Hz_ = hz > 0 ? hz : 0;
}

TimerClocks CardLogic::Clocks() {
  SyncCounter1Input();
  const int64_t internal = nowPs_ / (kPsPerSecond / kTimerClockHz);
  return {internal, counter1Clocks_, internal};
}

}  // namespace cardsim
