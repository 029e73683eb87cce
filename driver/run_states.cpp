// The run-state machine, one tick per running pass, and the start of an input wait.
//
// Pause, resume and the ramp to the end of the job move KpStopSpeed by Accel / speed per
// tick (a constant acceleration in time), the stop ramps by StopDecel / speed; the target
// speed of the tick follows KpStopSpeed down, or is led back up by it.
#include "driver/run_states.h"

#include <algorithm>

#include "driver/driver_state.h"
#include "driver/engine_records.h"
#include "driver/engine_state.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int32_t kPausedSpeed = 50;  // at or below this the machine counts as stopped

int32_t RunState() { return Load(g_KpShared, shm::RunState); }
void SetRunState(int32_t state) { Store(g_KpShared, shm::RunState, state); }

// A change of speed per tick, at least 1 and at most MaxSpeedStep.
int32_t Clamped(int64_t change) {
  return static_cast<int32_t>(
      std::max<int64_t>(1, std::min<int64_t>(change, Load(g_KpShared, shm::MaxSpeedStep))));
}

int32_t PerTick(int64_t rate) { return static_cast<int32_t>(rate / KpStopSpeed); }

void BothSpeedsStopped() { KpTargetSpeed = KpStopSpeed = kMinSpeed; }

// KpStopSpeed falls by `change`, and the target speed with it. True once the machine
// counts as stopped.
bool SlowDown(int32_t change) {
  KpStopSpeed = std::max(kMinSpeed, KpStopSpeed - change);
  KpTargetSpeed = std::min(KpTargetSpeed, KpStopSpeed);
  return KpStopSpeed <= kPausedSpeed;
}

void Pausing(void* record) {
  if (KpTargetSpeed <= kMinSpeed) {
    SetRunState(kRunPaused);
    return;
  }
  if (Load(record, rec::RasterMode) >= 3) {
    // A raster row keeps its speed to its end; the pause then takes effect at once.
    if (KpTargetSpeed <= Load(record, rec::EndSpeed)) {
      BothSpeedsStopped();
      SetRunState(kRunPaused);
    }
    return;
  }
  if (SlowDown(Clamped(PerTick(Load(record, rec::Accel))))) {
    BothSpeedsStopped();
    SetRunState(kRunPaused);
  }
}

void Resuming(void* record) {
  KpStopSpeed = std::max(kMinSpeed, KpStopSpeed + Clamped(PerTick(Load(record, rec::Accel))));
  if (KpStopSpeed > KpTargetSpeed) {
    SetRunState(kRunNormal);
    KpStopSpeed = 65535;
  } else {
    KpTargetSpeed = KpStopSpeed;
  }
  const uint8_t kind = Load(record, rec::Kind);
  if (Load(g_KpShared, shm::PulseOutputsPresent) != 0 && KpIsMoveKind(kind)) {
    Store(g_KpShared, shm::EngineIdle, uint8_t{0});
    Store(g_KpShared, shm::OutputRegister, Load(g_KpShared, shm::OutputImage));
  } else {
    Store(g_KpShared, shm::EngineIdle, static_cast<uint8_t>(Load(g_KpShared, shm::EngineIdle) | 1));
  }
}

// One tick of a stop ramp; true when it has ended (speed down or its ticks spent).
bool StopRamp(int32_t change) {
  SlowDown(change);
  const int32_t left = Load(g_KpShared, shm::StopCountdown) - 1;
  Store(g_KpShared, shm::StopCountdown, left);
  return KpTargetSpeed <= kMinSpeed || left <= 0;
}

void EndRecordRamp(void* record) {
  if (!StopRamp(std::max(1, PerTick(Load(g_KpShared, shm::StopPhase))))) {
    return;
  }
  Store(record, rec::Ticks, 1);
  Store(g_KpShared, shm::StopCountdown, kNoStopRamp);
  if (KpSkipToSync == 1) {
    KpSkipToSync = 2;
  }
  SetRunState(kRunNormal);
}

void EndJobRamp(void* record) {
  if (KpTargetSpeed <= kMinSpeed || SlowDown(Clamped(PerTick(Load(record, rec::Accel))))) {
    BothSpeedsStopped();
    Store(g_KpShared, shm::QueueRunFlag, 5);
  }
}

}  // namespace

void KpFeedHoldRamp(void* record) {
  switch (RunState()) {
    case kRunPauseRequested:
      KpStopSpeed = std::max(kMinSpeed, KpTargetSpeed);
      SetRunState(kRunPausing);
      break;
    case kRunPausing: Pausing(record); break;
    case kRunResuming: Resuming(record); break;
    case kRunOperatorStop:
      if (StopRamp(Clamped(PerTick(Load(g_KpShared, shm::StopPhase))))) {
        Store(g_KpShared, shm::QueueRunFlag, 3);
      }
      break;
    case kRunLimitStop:
      if (StopRamp(std::max(1, PerTick(Load(g_KpShared, shm::StopPhase))))) {
        Store(g_KpShared, shm::QueueRunFlag, 4);
      }
      break;
    case kRunRecordStop: EndRecordRamp(record); break;
    case kRunEndRequested:
      if (KpTargetSpeed > kMinSpeed) {
        KpStopSpeed = KpTargetSpeed;
        SetRunState(kRunEnding);
      } else {
        BothSpeedsStopped();
        Store(g_KpShared, shm::QueueRunFlag, 5);
      }
      break;
    case kRunEnding: EndJobRamp(record); break;
    default: break;
  }
  KpTargetSpeed = std::max(kMinSpeed, KpTargetSpeed);
  KpStopSpeed = std::max(kMinSpeed, KpStopSpeed);
}

void KpBeginInputWait(void* record) {
  Store(g_KpShared, shm::ConditionMask, Load(record, rec::WaitMask));
  Store(g_KpShared, shm::ConditionWanted, Load(record, rec::WaitWanted));
  Store(g_KpShared, shm::ConditionMode, static_cast<uint8_t>(Load(record, rec::WaitMode)));
  SetRunState(Load(record, rec::Kind) == kRecordWaitInputs ? kRunInputWait : kRunOperatorWait);
}

bool KpOperatorStopRunning() { return RunState() == kRunOperatorStop; }
