// The knife and height axes: each follows its target with at most one step per tick, no
// faster than its step period. A tick longer than two step periods is cut into shorter
// ticks while the ring waits, so the axis catches up and the main motion loses nothing
// but the time of that one tick, which the pieces add up to.
#include "driver/aux_axes.h"

#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/tick_emitter.h"
#include "data/shared/shared_fields.h"

uint16_t KpKnifeTime = 0;
uint16_t KpHeightTime = 0;

namespace {

// The shared fields of one following axis; the knife's target is the running record's.
template <class Axis, class Period, class Used, class Total, class Active, class Dir>
struct AuxFields {
  Axis axis;
  Period stepPeriod;
  Used used;
  Total total;
  Active active;
  Dir dir;
};

constexpr AuxFields kKnife{shm::KnifeAxis,    shm::KnifeSpeedDivisor, shm::KnifeSubUsed,
                           shm::KnifeSubPeriod, shm::KnifeSubActive,    shm::KnifeSubDirection};
constexpr AuxFields kHeight{shm::HeightAxis,    shm::HeightSpeedDivisor, shm::HeightSubUsed,
                            shm::HeightSubPeriod, shm::HeightSubActive,    shm::HeightSubDirection};

// An axis index from the settings names a slot of the block only when it is one of the
// machine's axes; any other starts no following.
bool ValidAxis(int32_t axis) { return axis >= 0 && axis < KpAxisCount(); }

// One step of the axis, from `position` toward `dir`: its step line, its direction line,
// its position.
void StepAxis(int32_t axis, int32_t position, int32_t dir) {
  KpStepBits |= static_cast<uint16_t>(Load(g_KpShared, shm::AxisStepMask, axis));
  const auto mask = static_cast<uint16_t>(Load(g_KpShared, shm::AxisDirMask, axis));
  // Only this axis's direction line changes, so a knife and a height step in one tick
  // each keep their own direction.
  const uint16_t wanted = dir > 0 ? KpRecordDirBits : KpRecordDirBits ^ mask;
  KpDirBits = static_cast<uint16_t>((KpDirBits & ~mask) | (wanted & mask));
  Store(g_KpShared, shm::AxisPosition, axis, position + dir);
}

// Following in a tick that steps, for the axis `axis` (one of the machine's, not stepped
// by the tick): returns the period this tick should have (the tick's own unless a move
// starts).
template <class Fields>
uint16_t Follow(const Fields& f, int32_t axis, int32_t target, uint16_t& time,
                uint16_t tickPeriod, uint16_t period) {
  const int32_t position = Load(g_KpShared, shm::AxisPosition, axis);
  if (target == position) {
    Store(g_KpShared, f.active, 0);
    return period;
  }
  const uint16_t stepPeriod = Load(g_KpShared, f.stepPeriod);
  if (time >= stepPeriod) {
    const int32_t dir = target > position ? 1 : -1;
    StepAxis(axis, position, dir);
    time = static_cast<uint16_t>(time - stepPeriod);
    // A step period of 0 cannot cut a tick: the axis just steps once per tick.
    if (target == position + dir || stepPeriod == 0 ||
        int32_t{tickPeriod} <= 2 * int32_t{stepPeriod}) {
      Store(g_KpShared, f.active, 0);
    } else {
      Store(g_KpShared, f.dir, dir);
      Store(g_KpShared, f.active, 1);
      Store(g_KpShared, f.total, tickPeriod);
      Store(g_KpShared, f.used, stepPeriod);
      period = stepPeriod;
    }
  }
  time = static_cast<uint16_t>(time + tickPeriod);
  return period;
}

// An axis that may follow in this tick: one of the machine's axes that the tick does not
// step already. Its index, or -1.
int32_t FreeAxis(int32_t axis) { return ValidAxis(axis) && KpAxisStepped[axis] == 0 ? axis : -1; }

// The knife axis when it follows in this tick, else -1.
int32_t KnifeFollows(void* record) {
  if (KpStepBits == 0 || record == nullptr || Load(record, rec::KnifeActive) == 0) {
    return -1;
  }
  return FreeAxis(Load(g_KpShared, shm::KnifeAxis));
}

// The height axis when it follows in this tick, else -1.
int32_t HeightFollows() {
  if (KpStepBits == 0 || Load(g_KpShared, shm::HeightHold) == 0 ||
      Load(g_KpShared, shm::HeightTargetValid) == 0 ||
      Load(g_KpShared, shm::HeightSpeedGate) == 0) {
    return -1;
  }
  return FreeAxis(Load(g_KpShared, shm::HeightAxis));
}

// One tick of a move; the last one takes what is left of the tick the move began in.
template <class Fields>
void MoveTick(const Fields& f, bool haveTarget, int32_t target) {
  const int32_t axis = Load(g_KpShared, f.axis);
  if (!ValidAxis(axis)) {
    Store(g_KpShared, f.active, 0);
    return;
  }
  const int32_t position = Load(g_KpShared, shm::AxisPosition, axis);
  const bool onTarget = !haveTarget || position == target;
  const uint16_t used = Load(g_KpShared, f.used);
  const uint16_t total = Load(g_KpShared, f.total);
  const uint16_t stepPeriod = Load(g_KpShared, f.stepPeriod);
  uint16_t period = stepPeriod;
  if (onTarget || int32_t{used} > int32_t{total} - 2 * int32_t{stepPeriod}) {
    period = static_cast<uint16_t>(total - used);
    Store(g_KpShared, f.active, 0);
  } else {
    Store(g_KpShared, f.used, static_cast<uint16_t>(used + stepPeriod));
  }
  KpStepBits = 0;
  if (!onTarget) {
    StepAxis(axis, position, Load(g_KpShared, f.dir) > 0 ? 1 : -1);
  }
  KpEmitAuxMoveTick(period);
}

}  // namespace

void KpResetAuxAxesTime() {
  KpKnifeTime = 0;
  KpHeightTime = 0;
}

uint16_t KpFollowAuxAxes(void* record, uint16_t tickPeriod) {
  uint16_t period = tickPeriod;
  if (const int32_t knife = KnifeFollows(record); knife >= 0) {
    period = Follow(kKnife, knife, Load(record, rec::KnifeTarget), KpKnifeTime, tickPeriod, period);
  } else {
    Store(g_KpShared, shm::KnifeSubActive, 0);
  }
  if (const int32_t height = HeightFollows(); height >= 0) {
    period = Follow(kHeight, height, Load(g_KpShared, shm::HeightTarget), KpHeightTime,
                    tickPeriod, period);
  } else {
    Store(g_KpShared, shm::HeightSubActive, 0);
  }
  return period;
}

bool KpKnifeMoveActive() { return Load(g_KpShared, shm::KnifeSubActive) != 0; }
bool KpHeightMoveActive() { return Load(g_KpShared, shm::HeightSubActive) != 0; }

void KpKnifeMove(void* record) {
  const bool haveTarget = record != nullptr;
  MoveTick(kKnife, haveTarget, haveTarget ? Load(record, rec::KnifeTarget) : 0);
}

void KpHeightMove() { MoveTick(kHeight, true, Load(g_KpShared, shm::HeightTarget)); }
