// The stop sequence of the stop codes 1 to 5.
#include "driver/stop_ramps.h"

#include <algorithm>

#include "driver/card_queue.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/record_outputs.h"
#include "driver/run_states.h"
#include "data/shared/shared_fields.h"

namespace {

// What the sequence needs of the record at ConsumerIndex (there may be none).
struct Running {
  void* record;
  uint8_t kind;
  int32_t accel;
};

Running CurrentRunning() {
  void* record = KpCurrentRecord();
  if (record == nullptr) {
    return {nullptr, kRecordNone, 0};
  }
  return {record, Load(record, rec::Kind), Load(record, rec::Accel)};
}

void SetFlag(int32_t flag) { Store(g_KpShared, shm::QueueRunFlag, flag); }
void SetRunState(int32_t state) { Store(g_KpShared, shm::RunState, state); }
void SetCountdown(int32_t ticks) { Store(g_KpShared, shm::StopCountdown, ticks); }

// The stop speed the ramps start from: the target speed, or the slower of it and the
// stop speed of a ramp already running.
int32_t WorkingStopSpeed() {
  if (Load(g_KpShared, shm::StopCountdown) == kNoStopRamp) {
    return std::max(kMinSpeed, KpTargetSpeed);
  }
  return std::max(kMinSpeed, std::min(KpStopSpeed, KpTargetSpeed));
}

// max(Accel, s^2 / ticks), unsigned; a ramp of no ticks ends at its first tick whatever
// its deceleration, so Accel stands for it.
int32_t RampDecel(int32_t accel, int32_t speed, int32_t ticks) {
  if (ticks == 0) {
    return accel;
  }
  const uint32_t square = static_cast<uint32_t>(speed) * static_cast<uint32_t>(speed);
  return static_cast<int32_t>(std::max<int64_t>(accel, square / static_cast<uint32_t>(ticks)));
}

void AllSpeedsStopped() { KpCurrentSpeed = KpTargetSpeed = KpStopSpeed = kMinSpeed; }

// The card drops its buffered ticks at once; no tick goes out for the rest of the step,
// and the next period is sent in full.
void HaltCard() {
  KpQueueCardCommand(kCardCmdHalt, 0, 0, 0);
  KpSentPeriod = 0;
  KpHoldEmission = 1;
}

void OperatorStop(const Running& r, int32_t speed) {
  const int32_t ticks = Load(g_KpShared, shm::StopDecelTicksFast);
  if (ticks != 0 && ticks < Load(g_KpShared, shm::StopCountdown)) {
    SetCountdown(ticks);
  }
  Store(g_KpShared, shm::StopCodeActive, kStopOperator);
  if (speed <= kMinSpeed) {
    SetFlag(-3);
    SetRunState(kRunNormal);
    return;
  }
  SetRunState(kRunOperatorStop);
  Store(g_KpShared, shm::StopPhase, ticks == 0 ? r.accel : RampDecel(r.accel, speed, ticks));
}

// A plain move halts at the limit at once. So does any record while the operator's stop
// ramp runs, so that the limit cannot turn that stop into a continuation.
void LimitStop(const Running& r, int32_t speed, bool operatorStop) {
  const int32_t ticks = Load(g_KpShared, shm::StopDecelTicks);
  SetCountdown(ticks);
  const bool halt = r.kind == kRecordMove || operatorStop;
  if (halt) {
    AllSpeedsStopped();
    speed = kMinSpeed;
  }
  if (speed <= kMinSpeed) {
    if (halt) {
      Store(g_KpShared, shm::StopCodeActive, kStopLimit);
      SetFlag(-2);
      SetRunState(kRunNormal);
      HaltCard();
    } else if (r.kind == kRecordMoveToSwitches || r.kind == kRecordMoveToLimit) {
      SetFlag(1);
      SetCountdown(kNoStopRamp);
      if (r.kind == kRecordMoveToLimit) {
        KpFreeRecord(r.record);
      }
    }
    return;
  }
  if (r.kind == kRecordMoveToLimit) {
    SetFlag(1);
    SetRunState(kRunRecordStop);
  } else {
    Store(g_KpShared, shm::StopCodeActive, kStopLimit);
    SetRunState(kRunLimitStop);
  }
  Store(g_KpShared, shm::StopPhase, RampDecel(r.accel, speed, ticks));
}

void ProbeStop(const Running& r, int32_t speed) {
  const int32_t probeTicks = Load(g_KpShared, shm::StopSpeedLimit);
  const int32_t countdown = Load(g_KpShared, shm::StopCountdown);
  const int32_t ticks = countdown == kNoStopRamp ? probeTicks : std::min(countdown, probeTicks);
  SetCountdown(ticks);
  SetFlag(1);
  SetRunState(kRunRecordStop);
  Store(g_KpShared, shm::StopPhase, RampDecel(r.accel, speed, ticks));
  if (r.record != nullptr && Load(r.record, rec::State) != kRecordFree &&
      r.kind == kRecordMove && KpSkipToSync != 2) {
    KpSkipToSync = 1;
  }
}

void ProbeErrorStop(const Running& r, bool operatorStop) {
  AllSpeedsStopped();
  const bool homing = r.kind == kRecordMoveToSwitches || r.kind == kRecordMoveToLimit;
  if (homing && !operatorStop) {
    SetFlag(1);
    SetCountdown(kNoStopRamp);
    KpFreeRecord(r.record);
  } else {
    Store(g_KpShared, shm::StopCodeActive, kStopClear);
    SetFlag(-3);
    SetRunState(kRunNormal);
  }
  HaltCard();
}

}  // namespace

bool KpStopContinuesRun(int32_t code, uint8_t kind) {
  switch (code) {
    case kStopLimit: return kind != kRecordMove;
    case kStopProbe: return true;
    case kStopProbeError: return kind == kRecordMoveToSwitches || kind == kRecordMoveToLimit;
    default: return false;
  }
}

void KpStopSequence() {
  const int32_t code = Load(g_KpShared, shm::StopRequest);
  const Running r = CurrentRunning();
  const bool operatorStop = KpOperatorStopRunning();
  int32_t speed = 0;
  if (code == kStopOperator || code == kStopLimit || code == kStopProbe) {
    speed = KpStopSpeed = WorkingStopSpeed();
  }
  switch (code) {
    case kStopOperator: OperatorStop(r, speed); break;
    case kStopLimit: LimitStop(r, speed, operatorStop); break;
    case kStopClear: SetRunState(kRunNormal); break;
    case kStopProbe:
      if (!operatorStop) {
        ProbeStop(r, speed);
      }
      break;
    case kStopProbeError: ProbeErrorStop(r, operatorStop); break;
    default: break;
  }
  if (code == kStopOperator || code == kStopLimit) {
    KpStopPulseTimer();
  }
  Store(g_KpShared, shm::StopRequest, 0);
}
