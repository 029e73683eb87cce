// Limit and probe inputs at interrupt time.
//
// The checks run on the input word of the pass head. A stop they raise waits in
// StopRequest for the stop sequence later in the same pass; an operator's stop waiting
// there is never replaced by one that would let the run go on.
#include "driver/limits_probe.h"

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/engine_step.h"
#include "driver/run_states.h"
#include "driver/stop_ramps.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int kProbeSlots = 64;
constexpr int kStatusPorts = 4;

uint32_t Word(int32_t value) { return static_cast<uint32_t>(value); }

uint32_t LowMask(int axis) { return Word(Load(g_KpShared, shm::LowLimitMask, axis)); }
uint32_t HighMask(int axis) { return Word(Load(g_KpShared, shm::HighLimitMask, axis)); }

// Asserting is slow and releasing is immediate. With LimitDebounce 3, two passes with the switch
// active leave the debounced word alone and the third sets the mask; one inactive pass clears mask
// and count together. Any active bit of a mask of several bits counts for the whole mask.
template <class Counter>
uint32_t Debounce(uint32_t raw, uint32_t mask, Counter counterField, int axis, uint32_t debounced) {
  uint8_t counter = Load(g_KpShared, counterField, axis);
  if ((raw & mask) != 0) {
    const int32_t length = Load(g_KpShared, shm::LimitDebounce, axis);
    if (counter < length) {
      ++counter;
      Store(g_KpShared, counterField, axis, counter);
    }
    return counter >= length ? debounced | mask : debounced;
  }
  // The bit is cleared only from a nonzero count, so code that sets a debounced bit by other means
  // must set the count too, as KpComputeInputMasks does.
  if (counter != 0) {
    Store(g_KpShared, counterField, axis, uint8_t{0});
    debounced &= ~mask;
  }
  return debounced;
}

// A stop raised by a check; a waiting operator's stop stays unless this one ends the run too.
void RaiseStop(int32_t code, uint8_t kind) {
  if (Load(g_KpShared, shm::StopRequest) == kStopOperator && KpStopContinuesRun(code, kind)) {
    return;
  }
  Store(g_KpShared, shm::StopRequest, code);
}

// Only a switch in the direction of travel stops an axis, so one resting on its low switch can
// still leave with dir 1. The increment is zeroed in the record itself, which keeps the axis
// stopped in later ticks even if the switch opens again.
void StopAxesAtSwitches(void* record) {
  const uint32_t inputs = Word(Load(g_KpShared, shm::LimitInputs));
  int32_t moving = 0;
  for (int i = 0; i < KpAxisCount(); ++i) {
    int32_t increment = Load(record, rec::AxisIncrement, i);
    const int32_t dir = Load(record, rec::AxisDir, i);
    if (((inputs & LowMask(i)) != 0 && dir == -1) || ((inputs & HighMask(i)) != 0 && dir == 1)) {
      increment = 0;
      Store(record, rec::AxisIncrement, i, 0);
    }
    // The increments are ORed, so HomingStepsLeft tells whether an axis still moves, not how many
    // steps remain.
    moving |= increment;
  }
  Store(g_KpShared, shm::HomingStepsLeft, moving);
  if (moving == 0) {
    Store(record, rec::Ticks, 1);
  }
}

void CheckLimits(void* record, uint8_t kind) {
  const uint32_t inputs = Word(Load(g_KpShared, shm::LimitInputs));
  // Bit 0 of LimitOptions turns this test off, leaving only the record's own LimitMask. The
  // compare is unsigned, so an input on bit 31 counts as a large value, not a negative one.
  const bool risen = (Load(g_KpShared, shm::LimitOptions) & 1) == 0 &&
                     inputs > Word(Load(g_KpShared, shm::LimitInputsPrev));
  const bool due = (inputs & Word(Load(record, rec::LimitMask))) != 0 || risen;
  if (!due || Load(g_KpShared, shm::StopDecelTicks) >= Load(g_KpShared, shm::StopCountdown)) {
    return;
  }
  RaiseStop(kStopLimit, kind);
  // When an operator's stop was kept, LimitHit must not change either, as it belongs to a limit
  // stop.
  if (Load(g_KpShared, shm::StopRequest) != kStopLimit) {
    return;
  }
  for (int i = 0; i < KpAxisCount(); ++i) {
    if ((inputs & LowMask(i)) != 0) {
      // Low switches give odd codes and high ones even: axis 2 gives 5 or 6. With several switches
      // active, the last one in the loop is reported.
      Store(g_KpShared, shm::LimitHit, 2 * i + 1);
    }
    if ((inputs & HighMask(i)) != 0) {
      Store(g_KpShared, shm::LimitHit, 2 * i + 2);
    }
  }
}

int32_t PositionOf(int32_t axis) {
  return axis >= 0 && axis < kMaxAxes ? Load(g_KpShared, shm::AxisPosition, axis) : 0;
}

// CheckProbe calls this only while ProbeTripped is 0, so the positions of the first contact
// survive the later ticks in which the probe stays tripped.
void LatchTrip() {
  Store(g_KpShared, shm::ProbeTripA, PositionOf(0));
  Store(g_KpShared, shm::ProbeTripB, PositionOf(1));
  Store(g_KpShared, shm::ProbeTripAxis, PositionOf(Load(g_KpShared, shm::ProbeAxis)));
  Store(g_KpShared, shm::ProbeTripped, uint8_t{1});
}

void LatchRelease() {
  Store(g_KpShared, shm::ProbeReleaseA, PositionOf(0));
  Store(g_KpShared, shm::ProbeReleaseB, PositionOf(1));
  Store(g_KpShared, shm::ProbeReleaseAxis, PositionOf(Load(g_KpShared, shm::ProbeAxis)));
  Store(g_KpShared, shm::ProbeReleased, uint8_t{1});
}

// A reading above 0 is a trip; 0 or less takes the release path. The stops need a normal run, but
// the latches work in any run state.
void CheckProbe(void* record, uint8_t kind) {
  const uint8_t flags = Load(record, rec::ProbeFlags);
  const bool running = Load(g_KpShared, shm::RunState) == kRunNormal;
  if (KpReadProbeInput() > 0) {
    // A record without probe flags expects no contact, so a trip during it is an error stop.
    if (flags == 0) {
      if (running) {
        RaiseStop(kStopProbeError, kind);
      }
      return;
    }
    if (Load(g_KpShared, shm::ProbeTripped) == 0 && (flags & kProbeLatchTrip) != 0) {
      LatchTrip();
    }
    if ((flags & kProbeStopOnTrip) != 0 && running) {
      RaiseStop(kStopProbe, kind);
    }
    return;
  }
  // Once a release is latched, neither the latch nor the stop on release acts again while the flag
  // stays set.
  if (Load(g_KpShared, shm::ProbeReleased) != 0) {
    return;
  }
  if ((flags & kProbeLatchRelease) != 0) {
    LatchRelease();
  }
  if ((flags & kProbeStopOnRelease) != 0 && running) {
    RaiseStop(kStopProbe, kind);
  }
}

}  // namespace

void KpConditionInputs(uint32_t status) {
  for (int port = 0; port < kStatusPorts; ++port) {
    Store(g_KpShared, shm::RawInputPort, port, static_cast<int32_t>((status >> (8 * port)) & 0xFF));
  }
  // After the XOR a 1 means active for either switch polarity. With invert 0x04 and enable 0x0C,
  // status 0x0B becomes 0x0F and then 0x0C: both switches are active.
  const uint32_t raw = (status ^ Word(Load(g_KpShared, shm::InputInvertMask))) &
                       Word(Load(g_KpShared, shm::InputEnableMask));
  Store(g_KpShared, shm::RawStatus, static_cast<int32_t>(raw));
  if (Load(g_KpShared, shm::LimitDebounceOn) == 0) {
    Store(g_KpShared, shm::LimitInputs, static_cast<int32_t>(raw));
    return;
  }
  uint32_t debounced = Word(Load(g_KpShared, shm::LimitInputsDebounced));
  for (int i = 0; i < KpAxisCount(); ++i) {
    debounced = Debounce(raw, LowMask(i), shm::LowLimitDebounceCount, i, debounced);
    debounced = Debounce(raw, HighMask(i), shm::HighLimitDebounceCount, i, debounced);
  }
  Store(g_KpShared, shm::LimitInputsDebounced, static_cast<int32_t>(debounced));
  Store(g_KpShared, shm::LimitInputs, static_cast<int32_t>(debounced));
}

void KpComputeInputMasks() {
  uint32_t invert = 0;
  uint32_t enable = 0;
  const int axes = KpAxisCount();
  for (int i = 0; i < axes; ++i) {
    const struct {
      int32_t mask;
      uint8_t activeHigh;
    } switches[] = {
        {Load(g_KpShared, shm::Motor1LowLimitMask, i), Load(g_KpShared, shm::LowLimitActiveHigh, i)},
        {Load(g_KpShared, shm::Motor1HighLimitMask, i), Load(g_KpShared, shm::HighLimitActiveHigh, i)},
        {Load(g_KpShared, shm::Motor2LowLimitMask, i), Load(g_KpShared, shm::Motor2LowActiveHigh, i)},
        {Load(g_KpShared, shm::Motor2HighLimitMask, i), Load(g_KpShared, shm::Motor2HighActiveHigh, i)},
    };
    for (const auto& s : switches) {
      if (s.mask != 0 && s.activeHigh == 0) {
        invert |= Word(s.mask);
      }
    }
    Store(g_KpShared, shm::LowLimitDebounceCount, i, uint8_t{0});
    Store(g_KpShared, shm::HighLimitDebounceCount, i, uint8_t{0});
    enable |= LowMask(i) | HighMask(i);
    Store(g_KpShared, shm::LowLimitMaskStart, i, static_cast<int32_t>(LowMask(i)));
    Store(g_KpShared, shm::HighLimitMaskStart, i, static_cast<int32_t>(HighMask(i)));
  }
  Store(g_KpShared, shm::InputMaskAll, -1);
  Store(g_KpShared, shm::InputInvertMask, static_cast<int32_t>(invert));
  Store(g_KpShared, shm::InputEnableMask, static_cast<int32_t>(enable));
  // Debounce touches only bits of the current masks, so a bit that left them would stay set for
  // good if it were not dropped here.
  uint32_t debounced = Word(Load(g_KpShared, shm::LimitInputsDebounced)) & enable;
  uint32_t previous = Word(Load(g_KpShared, shm::LimitInputsPrev)) & enable;
  const uint32_t debouncedBefore = debounced;
  const uint32_t previousBefore = previous;
  // A mask that was partly active becomes active as a whole. If 0x10 was set and the mask is now
  // 0x30, both words get 0x30; widening only the debounced one would look like a new rise to
  // CheckLimits. The tests use the words from before the loop, so bits added for one axis cannot
  // activate another.
  auto widen = [&](uint32_t mask, auto counter, int axis) {
    if ((mask & debouncedBefore) != 0) {
      debounced |= mask;
      Store(g_KpShared, counter, axis, uint8_t{1});
    }
    if ((mask & previousBefore) != 0) {
      previous |= mask;
    }
  };
  for (int i = 0; i < axes; ++i) {
    widen(LowMask(i), shm::LowLimitDebounceCount, i);
    widen(HighMask(i), shm::HighLimitDebounceCount, i);
  }
  Store(g_KpShared, shm::LimitInputsDebounced, static_cast<int32_t>(debounced));
  Store(g_KpShared, shm::LimitInputsPrev, static_cast<int32_t>(previous));
  Store(g_KpShared, shm::LimitInputs, static_cast<int32_t>(debounced));
}

void KpCheckLimitsAndProbe(void* record) {
  const uint8_t kind = Load(record, rec::Kind);
  if (kind == kRecordMoveToSwitches) {
    StopAxesAtSwitches(record);
  } else {
    CheckLimits(record, kind);
  }
  // The probe check comes second, so its stop replaces a limit stop raised in the same pass.
  if (kind <= 5 && Load(g_KpShared, shm::ProbeArmed) != 0) {
    CheckProbe(record, kind);
  }
}

// One test of the probe's bit against its idle pattern: +1 tripped, -1 released.
int32_t KpReadProbeInput() {
  const int slot = Load(g_KpShared, shm::ProbeInput);
  if (slot >= kProbeSlots) {
    return 0;
  }
  const int32_t port = Load(g_KpShared, shm::InputPort, slot);
  if (port < 0 || port >= kStatusPorts) {
    return 0;
  }
  const uint32_t bit = Load(g_KpShared, shm::InputBit, slot);
  const uint32_t idle = Load(g_KpShared, shm::InputIdlePattern, slot);
  // With bit 0x08 and idle pattern 0x08, a low input gives 0, which differs from idle and counts
  // as tripped.
  auto test = [&](uint32_t status) {
    return (((status >> (8 * port)) & 0xFF) & bit) != idle ? 1 : -1;
  };
  const int32_t debounce = Load(g_KpShared, shm::ProbeDebounce);
  if (debounce < 1 || Load(g_KpShared, shm::DemoMode) != 0) {
    return test(KpStatus);
  }
  const int32_t reads = Load(g_KpShared, shm::ProbeReadLimit);
  int32_t count = 0;
  // Opposite readings cancel out: with ProbeDebounce 3, the tests +1, +1, -1, +1, +1 reach 3 after
  // five reads. ProbeReadLimit bounds the loop on a chattering input, and the sum so far is then
  // the answer.
  for (int32_t n = 0; n < reads && count < debounce && count > -debounce; ++n) {
    count += test(KpReadStatus());
  }
  return count;
}
