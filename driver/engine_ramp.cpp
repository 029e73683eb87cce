// The record's planned speed, tick by tick, and the speed limiter between it and the tick.
//
// The planned speed is a 16.16 value stepped through the record's ramp fields: while
// accelerating, square marks at ramp counts 0, 1, 4, 9 ... each add RampStep over the
// next 2n + 1 ticks, so the speed grows with the square root of the ticks done (a constant
// acceleration in time); while decelerating the marks are walked back down, ending in a
// straight line to the end speed. All integer arithmetic, one division per mark.
#include <algorithm>

#include "driver/driver_state.h"
#include "driver/engine_records.h"
#include "driver/engine_state.h"
#include "data/shared/shared_fields.h"

namespace {

// The ramp fields of the record, worked on in registers and stored back once a tick.
struct RampFields {
  uint32_t step;
  int32_t delta;  // RampInc: a signed 16.16 change; the planner stores negative ones too
  int64_t level;
  int32_t count;
  int32_t nextMark;
  int32_t finalMark;
  uint16_t odd;

  static RampFields From(const void* record) {
    return {Load(record, rec::RampStep), static_cast<int32_t>(Load(record, rec::RampInc)),
            Load(record, rec::RampBase), Load(record, rec::RampCount),
            Load(record, rec::RampNextSquare), Load(record, rec::RampLinearMark),
            Load(record, rec::RampGap)};
  }

  void StoreTo(void* record) const {
    Store(record, rec::RampStep, step);
    Store(record, rec::RampInc, static_cast<uint32_t>(delta));
    Store(record, rec::RampBase, level);
    Store(record, rec::RampCount, count);
    Store(record, rec::RampNextSquare, nextMark);
    Store(record, rec::RampLinearMark, finalMark);
    Store(record, rec::RampGap, odd);
  }

  // The per-tick change between two marks. A gap of 0 only comes from a corrupt record;
  // the speed then holds instead of the interrupt dividing by zero.
  int32_t Share() const { return odd == 0 ? 0 : static_cast<int32_t>(step / odd); }

  void MarkDown() {
    level -= step;
    odd = static_cast<uint16_t>(odd - 2);
    nextMark -= odd;
    delta = Share();
  }
};

constexpr int64_t kOne = 65536;

uint32_t Low32(int64_t value) { return static_cast<uint32_t>(value); }

void Accelerate(RampFields& ramp, int64_t& speed, int32_t cruise) {
  if ((speed >> 16) >= cruise) {
    return;
  }
  if (ramp.count == ramp.nextMark) {
    ramp.level += ramp.step;
    ramp.nextMark += ramp.odd;
    ramp.delta = ramp.Share();
    ramp.odd = static_cast<uint16_t>(ramp.odd + 2);
  } else {
    speed += ramp.delta;
  }
  if ((speed >> 16) > cruise) {
    ramp.delta = static_cast<int32_t>(Low32(speed) - Low32(cruise * kOne));
    speed = cruise * kOne;
  } else {
    ++ramp.count;
  }
}

void Decelerate(RampFields& ramp, int64_t& speed, int32_t ticks, int32_t decelMark,
                int32_t endSpeed) {
  if (ticks == decelMark) {
    if (ramp.finalMark == 0) {
      ramp.count = 0;
    } else {
      const int32_t oldDelta = ramp.delta;
      ramp.MarkDown();
      speed += oldDelta;
    }
  }
  if (ramp.count == ramp.finalMark) {
    const uint32_t left = static_cast<uint32_t>(std::max(ticks, 1));
    ramp.delta = static_cast<int32_t>((Low32(speed) - Low32(endSpeed * kOne)) / left);
    speed -= ramp.delta;
  } else if (ramp.count == ramp.nextMark) {
    speed = ramp.level;
    ramp.MarkDown();
  } else {
    speed -= ramp.delta;
  }
  --ramp.count;
}

}  // namespace

void KpStepRamp(void* record) {
  RampFields ramp = RampFields::From(record);
  int64_t speed = KpRampSpeed;
  const int32_t ticks = Load(record, rec::Ticks);
  const int32_t decelMark = Load(record, rec::DecelTicks);
  if (ticks > decelMark) {
    Accelerate(ramp, speed, Load(record, rec::CruiseSpeed));
  } else {
    Decelerate(ramp, speed, ticks, decelMark, Load(record, rec::EndSpeed));
  }
  if ((speed >> 16) < kMinSpeed) {
    speed = kMinSpeed * kOne;
  }
  ramp.StoreTo(record);
  KpRampSpeed = speed;
  KpTargetSpeed = static_cast<int32_t>(std::min<int64_t>(KpSpeedCap, speed >> 16));
  if (Load(record, rec::Kind) == kRecordDwell) {
    KpCurrentSpeed = KpTargetSpeed = kDwellSpeed;
  }
}

void KpApplyOverride(void* record) {
  const uint16_t override = Load(g_KpShared, shm::FeedOverride);
  if (override == KpOverrideSeen) {
    return;
  }
  KpOverrideSeen = override;
  const uint16_t feedLimit = Load(record, rec::FeedLimit);
  KpOverrideFactor = std::min(override, feedLimit);
  if (KpOverrideFactor == KpOverrideApplied) {
    return;
  }
  KpOverrideApplied = KpOverrideFactor;
  if (feedLimit != 0) {
    KpSpeedCapProduct = static_cast<int64_t>(Load(record, rec::BaseRate)) * KpOverrideFactor;
    KpSpeedCap = static_cast<uint32_t>(KpSpeedCapProduct >> 16);
  }
}

namespace {

// The tick period of a speed: the whole number of timer counts whose tick rate is nearest
// to the speed, unless that rate is above the running move's ceiling (an axis's
// velocity); then, and outside moves, the period rounded up, whose rate is never above the
// speed. A period rounded up at every speed ran each programmed feed up to one timer count
// slow, half a percent to one and a half at the common feeds.
uint16_t KpPeriodFor(int32_t speed) {
  const auto clock = static_cast<uint64_t>(static_cast<uint32_t>(Load(g_KpShared, shm::TickClock)));
  const auto divisor = static_cast<uint64_t>(speed);
  const uint64_t up = clock / divisor + (clock % divisor != 0 ? 1 : 0);
  const uint64_t nearest = (2 * clock + divisor) / (2 * divisor);
  if (KpPeriodCeiling != 0 && nearest > 0 && speed <= static_cast<int64_t>(KpPeriodCeiling) &&
      nearest * KpPeriodCeiling >= clock) {
    return static_cast<uint16_t>(nearest);
  }
  return static_cast<uint16_t>(up);
}

}  // namespace

// Speeding up is limited to MaxSpeedStep per tick. Slowing down takes Accel / v + 1 per
// tick, held below 0x8000 so that a large acceleration at a low speed still slows the
// tick down instead of wrapping negative and speeding it up.
void KpLimitSpeed(void* record) {
  const auto accel = static_cast<uint32_t>(Load(record, rec::Accel));
  if (KpCurrentSpeed < KpTargetSpeed) {
    const uint32_t step = std::min<uint32_t>(accel / static_cast<uint32_t>(KpTargetSpeed) + 1,
                                             Load(g_KpShared, shm::MaxSpeedStep));
    KpCurrentSpeed = static_cast<int32_t>(
        std::min<int64_t>(int64_t{KpCurrentSpeed} + step, KpTargetSpeed));
  } else if (KpCurrentSpeed > KpTargetSpeed) {
    const uint32_t step = std::min<uint32_t>(accel / static_cast<uint32_t>(KpCurrentSpeed) + 1, 0x7FFF);
    KpCurrentSpeed = std::max(KpCurrentSpeed - static_cast<int32_t>(step), KpTargetSpeed);
  }
  if (KpCurrentSpeed != KpPeriodSpeed && KpCurrentSpeed > 0) {
    KpPeriodSpeed = KpCurrentSpeed;
    Store(g_KpShared, shm::TimerDivisor, KpPeriodFor(KpCurrentSpeed));
  }
}
