// The pulse action of a record: the interval timer's gate started and stopped at a place in
// the motion, a counted burst that finishes the pulses, and pulses whose value follows the
// speed.
//
// Counter 0 sets the pulse value; the gate counter (1 or 2, as message 11 chose) lets the
// pulses out. In step-timer mode 3 counter 0 divides PulseClock by the pulse value.
#include <algorithm>

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int32_t kPulsesOn = 1;
constexpr int32_t kPulsesOff = 2;
constexpr int32_t kPulsesOffAfterBurst = 3;
constexpr int32_t kPulsesFollowFeed = 4;
constexpr uint16_t kGateOnCounter1 = 2;
constexpr int32_t kBurstRunning = 1;
constexpr int32_t kBurstEnded = 2;
constexpr uint32_t kReadBackCounter1Status = 0xE4;
constexpr uint8_t kOutPin = 0x80;
constexpr int32_t kDividedClockMode = 3;
constexpr int32_t kLargestCount = 0xFFFF;

void Control(uint32_t word) { KpWrite32(Load(g_KpShared, shm::TimerCtl), word); }

template <class CounterField>
void Bytes(CounterField counter, uint32_t low, uint32_t high) {
  const CardRegisterRef ref = Load(g_KpShared, counter);
  KpWrite32(ref, low & 0xFFu);
  KpWrite32(ref, high & 0xFFu);
}

void StopGate() { Control(static_cast<uint32_t>(Load(g_KpShared, shm::TimerStopControl))); }

void StartGate() {
  Control(static_cast<uint32_t>(Load(g_KpShared, shm::TimerStartControl)));
  const auto low = static_cast<uint32_t>(Load(g_KpShared, shm::TimerReloadLow));
  const auto high = static_cast<uint32_t>(Load(g_KpShared, shm::TimerReloadHigh));
  if (Load(g_KpShared, shm::TimerReloadCounter) == kGateOnCounter1) {
    Bytes(shm::Counter1, low, high);
  } else {
    Bytes(shm::Counter2, low, high);
  }
}

// A burst left running is cut short by reloading counter 1 with 1.
void CancelBurst() {
  if (Load(g_KpShared, shm::TimerSequence) != 0) {
    Store(g_KpShared, shm::TimerSequence, 0);
    Bytes(shm::Counter1, 1, 0);
  }
}

// In mode 3 a pulse value of 0 (or below) divides by nothing: no counter is loaded. A
// quotient too large for the counter is held at its largest count instead of wrapping to a
// short, fast period.
void LoadPulseValue(int32_t value) {
  const int32_t mode = Load(g_KpShared, shm::TimerClockMode);
  if (mode >= 0 && mode <= 2) {
    Store(g_KpShared, shm::Counter0Divisor, static_cast<uint16_t>(value));
  } else if (mode == kDividedClockMode) {
    if (value <= 0) {
      return;
    }
    const int32_t quotient = Load(g_KpShared, shm::TimerBaseHz) / value;
    Store(g_KpShared, shm::Counter0Divisor,
          static_cast<uint16_t>(std::clamp(quotient, 0, kLargestCount)));
  }
  const uint16_t divisor = Load(g_KpShared, shm::Counter0Divisor);
  Bytes(shm::Counter0, divisor, divisor >> 8);
}

int32_t PulseBase() { return static_cast<int16_t>(Load(g_KpShared, shm::TimerOutputValue)); }

void PulsesOn() {
  if (KpPulseTimerRunning == 0) {
    StartGate();
    KpPulseTimerRunning = 1;
  }
  Store(g_KpShared, shm::TimerOutputDone, 1);
  KpPulsesStarted = 1;
  CancelBurst();
  LoadPulseValue(PulseBase());
}

void PulsesOff(int32_t action) {
  if (Load(g_KpShared, shm::TimerSequence) != 0) {
    return;
  }
  const uint16_t burst = Load(g_KpShared, shm::TimerOutputScaled);
  if (action == kPulsesOff || KpPulsesStarted == 0 || burst == 0) {
    StopGate();
  } else {
    StartGate();
    LoadPulseValue(PulseBase());
    if (Load(g_KpShared, shm::TimerClockMode) == 1) {
      Store(g_KpShared, shm::TimerSequence, kBurstRunning);
      Bytes(shm::Counter1, burst, burst >> 8);
    }
  }
  KpPulsesStarted = 0;
  KpPulseTimerRunning = 0;
  Store(g_KpShared, shm::TimerOutputDone, 0);
}

// The gate is stopped here, so the value that follows the feed must be worked out afresh in
// this tick: at the speed and base last seen it would never start the gate again.
void FollowFeed() {
  KpPulseSpeedSeen = 0;
  Store(g_KpShared, shm::FeedTimerState, 1);
  Store(g_KpShared, shm::TimerOutputDone, 0);
  KpPulsesStarted = 0;
  StopGate();
  KpPulseTimerRunning = 0;
  CancelBurst();
}

// Counter 0 is reloaded only when the speed or the pulse base changed: a reload restarts
// the pulse under way.
void FeedFollowingValue() {
  const int32_t base = PulseBase();
  if (KpCurrentSpeed == KpPulseSpeedSeen && base == KpPulseBaseSeen) {
    return;
  }
  KpPulseSpeedSeen = KpCurrentSpeed;
  KpPulseBaseSeen = base;
  if (KpCurrentSpeed > std::max(kMinSpeed, Load(g_KpShared, shm::FeedLowSteps))) {
    if (KpPulseTimerRunning == 0) {
      StartGate();
      KpPulseTimerRunning = 1;
    }
    KpPulsesStarted = 1;
  } else if (KpPulseTimerRunning != 0) {
    StopGate();
    KpPulseTimerRunning = 0;
  }
  const int64_t raw = (int64_t{Load(g_KpShared, shm::FeedTimerSlope)} * KpCurrentSpeed +
                       Load(g_KpShared, shm::FeedTimerOffset)) >> 8;
  int32_t value = static_cast<int16_t>(raw);
  value = std::max(value, Load(g_KpShared, shm::FeedTimerLow));
  value = std::min(value, Load(g_KpShared, shm::FeedTimerHigh));
  value = std::min(value, base);
  Store(g_KpShared, shm::TimerWork, static_cast<uint16_t>(value));
  LoadPulseValue(value);
}

}  // namespace

void KpRecordAction(void* record) {
  const int32_t action = Load(record, rec::Action);
  if (Load(g_KpShared, shm::FeedTimerState) == 0 && action == 0) {
    return;
  }
  if (action >= kPulsesOn && action <= kPulsesOffAfterBurst) {
    Store(g_KpShared, shm::FeedTimerState, 0);
  }
  switch (action) {
    case kPulsesOn: PulsesOn(); break;
    case kPulsesOff:
    case kPulsesOffAfterBurst: PulsesOff(action); break;
    case kPulsesFollowFeed: FollowFeed(); break;
    default: break;
  }
  Store(record, rec::Action, 0);
  if (Load(g_KpShared, shm::FeedTimerState) != 0) {
    FeedFollowingValue();
  }
}

void KpEndPulseBurst() {
  const int32_t state = Load(g_KpShared, shm::TimerSequence);
  if (state == kBurstRunning) {
    Control(kReadBackCounter1Status);
    if ((KpReadLowByte(Load(g_KpShared, shm::Counter1)) & kOutPin) != 0) {
      Store(g_KpShared, shm::TimerSequence, kBurstEnded);
    }
  } else if (state == kBurstEnded) {
    StopGate();
    KpPulseTimerRunning = 0;
    Store(g_KpShared, shm::TimerSequence, 0);
  }
}
