// The card's interrupt: raised every "Steps Per Int" ticks of card time (idle ticks
// included), held while masked, delivered to the host once started and unmasked.
#include "platform/cardsim/card_logic.h"

namespace cardsim {

bool CardLogic::Deliverable() const {
  return started_ && !inReset_ && !booting_ && (intCtlA_ & kIntCtlAEnable) != 0 &&
         (intCtlB_ & kIntCtlBEnable) != 0;
}

void CardLogic::CountTicks(int64_t ticks) {
  if (!started_) {
    return;
  }
  ticksSinceInterrupt_ += ticks;
  const int64_t every = stepsPerInterrupt_;
  if (ticksSinceInterrupt_ >= every) {
    Raise(static_cast<uint64_t>(ticksSinceInterrupt_ / every));
    ticksSinceInterrupt_ %= every;
  }
}

// Interrupts raised while masked collapse into one, as on an interrupt line.
void CardLogic::Raise(uint64_t count) {
  raised_ += count;
  if (Deliverable()) {
    delivered_ += count;
    pending_ += count;
  } else {
    held_ = true;
  }
}

void CardLogic::ReleaseHeld() {
  if (held_ && Deliverable()) {
    held_ = false;
    ++delivered_;
    ++pending_;
  }
}

void CardLogic::WriteIntCtlA(uint32_t value) {
  intCtlA_ = value;
  ReleaseHeld();
}

void CardLogic::WriteIntCtlB(uint32_t value) {
  SyncCounter1Input();
  intCtlB_ = value;
  ReleaseHeld();
}

uint64_t CardLogic::TakePending() {
  const uint64_t taken = pending_;
  pending_ = 0;
  return taken;
}

}  // namespace cardsim
