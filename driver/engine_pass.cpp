// The pass body and the idle and running passes.
#include "driver/engine_pass.h"

#include <algorithm>

#include "driver/aux_axes.h"
#include "driver/driver_state.h"
#include "driver/engine_records.h"
#include "driver/engine_state.h"
#include "driver/limits_probe.h"
#include "driver/pass_duties.h"
#include "driver/record_outputs.h"
#include "driver/run_states.h"
#include "driver/stop_ramps.h"
#include "driver/tick_emitter.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int32_t kIdleTicksPerSecond = 1000;

int32_t RunFlag() { return Load(g_KpShared, shm::QueueRunFlag); }
int32_t RunState() { return Load(g_KpShared, shm::RunState); }

bool IsRunning(const void* record) {
  return record != nullptr && Load(record, rec::State) == kRecordRunning;
}

// Dwells, waits and commands never meet a limit or the probe.
bool MovesAxes(uint8_t kind) {
  return kind != kRecordDwell && kind != kRecordWaitInputs && kind != kRecordCommand &&
         kind != kRecordWaitOperator;
}

// A record the skip to the next sync record drops in this pass never moves: its checks
// would only act on the probe still touching after the probe stop that started the skip.
bool BeingDropped(uint8_t kind) { return KpSkipToSync == 2 && kind != kRecordSync; }

// An ended run (3, 4, 5) is acknowledged as -3, -2, -1; a running record is checked.
void RunFlagStep(void* record) {
  const int32_t flag = RunFlag();
  if (flag > 2) {
    Store(g_KpShared, shm::QueueRunFlag, flag - 6);
    Store(g_KpShared, shm::RunState, kRunNormal);
  } else if (flag > 0 && RunState() < kRunPaused && IsRunning(record)) {
    const uint8_t kind = Load(record, rec::Kind);
    if (MovesAxes(kind) && !BeingDropped(kind)) {
      KpCheckLimitsAndProbe(record);
    }
  }
}

// A stop or pause an input function asked for. The pause is taken only from the normal
// run state, as the controller's own pause is: it must not replace a stop ramp or an
// input wait. Until then it waits, or an idle pass drops it.
void MotionRequestStep(void* record) {
  if (RunFlag() <= 0 || !IsRunning(record)) {
    return;
  }
  const uint8_t kind = Load(record, rec::Kind);
  switch (Load(g_KpShared, shm::InputStopRequest)) {
    case 1: Store(g_KpShared, shm::StopRequest, kStopOperator); break;
    case 2: {
      const bool wait = kind == kRecordDwell || kind == kRecordWaitInputs || kind == kRecordWaitOperator;
      if (kind < 6 || (Load(record, rec::Interruptible) == 1 && wait)) {
        Store(g_KpShared, shm::StopRequest, kStopOperator);
      }
      break;
    }
    case 3:
      if (RunState() == kRunNormal) {
        Store(g_KpShared, shm::InputStopRequest, -1);
        Store(g_KpShared, shm::InputPauseDone, 1);
        Store(g_KpShared, shm::RunState, kRunPauseRequested);
      }
      break;
    default: break;
  }
}

void IdlePass() {
  KpSkipToSync = 0;
  KpCurrentSpeed = KpTargetSpeed = kMinSpeed;
  Store(g_KpShared, shm::InputStopRequest, 0);
  KpIdleLaser();
  KpStepBits = 0;
  KpPeriodSpeed = 0;
  KpResetAuxAxesTime();
  Store(g_KpShared, shm::TimerDivisor,
        static_cast<uint16_t>(static_cast<uint32_t>(Load(g_KpShared, shm::TickClock)) /
                              kIdleTicksPerSecond));
  Store(g_KpShared, shm::EngineIdle, uint8_t{1});
  Store(g_KpShared, shm::OutputRegister,
        KpOutputsMasked(Load(g_KpShared, shm::IdleOrMask), Load(g_KpShared, shm::IdleAndMask)));
}

// Drops records handed over to the engine (released or running) up to the next sync
// record. It stops at a record that is not handed over yet and at the end-of-job marker,
// which must still end the run.
void SkipToSync(void* record) {
  while (record != nullptr && Load(record, rec::Kind) != kRecordSync) {
    const uint8_t state = Load(record, rec::State);
    if (state != kRecordReleased && state != kRecordRunning) {
      return;
    }
    KpFreeRecord(record);
    record = KpCurrentRecord();
  }
}

// At or below the record's slow speed the slow-motion output masks apply and the height
// axis stops following. Only a move lets the motion outputs through or forces the
// slow-motion ones: a dwell, wait or command keeps the idle masks its start applied, so a
// motion output is off while the machine stands in a dwell.
void SlowMotion(void* record) {
  const int32_t slowSpeed = Load(record, rec::PowerPerFeed);
  const int64_t rampSpeed = std::max<int64_t>(kMinSpeed, KpRampSpeed >> 16);
  const bool move = KpIsMoveKind(Load(record, rec::Kind));
  if (slowSpeed < rampSpeed) {
    Store(g_KpShared, shm::HeightSpeedGate, 1);
    if (move) {
      Store(g_KpShared, shm::EngineIdle, uint8_t{0});
      Store(g_KpShared, shm::OutputRegister, Load(g_KpShared, shm::OutputImage));
    }
  } else {
    Store(g_KpShared, shm::HeightSpeedGate, 0);
    if (move) {
      Store(g_KpShared, shm::EngineIdle, static_cast<uint8_t>(Load(g_KpShared, shm::EngineIdle) | 2));
      Store(g_KpShared, shm::OutputRegister,
            KpOutputsMasked(Load(g_KpShared, shm::RunOrMask), Load(g_KpShared, shm::RunAndMask)));
    }
  }
}

// A laser scanner's trigger line pulses at its own rate while the scan axis steps inside
// its window.
void ScanTrigger(void* record) {
  const int32_t sync = Load(record, rec::ScanSync);
  const int32_t axis = Load(g_KpShared, shm::ScannerAxis);
  if ((sync != 1 && sync != 2) || axis < 0 || axis >= kMaxAxes || KpAxisStepped[axis] == 0) {
    return;
  }
  const int32_t position = Load(g_KpShared, shm::AxisPosition, axis);
  if (position < Load(g_KpShared, shm::ScannerWindowStart) ||
      position >= Load(g_KpShared, shm::ScannerWindowEnd)) {
    return;
  }
  uint32_t sum = static_cast<uint32_t>(Load(g_KpShared, shm::ScannerSync)) +
                 static_cast<uint32_t>(Load(g_KpShared, shm::ScannerStepIncrement));
  if (sum >= 0x10000) {
    sum &= 0xFFFF;
    KpStepBits |= static_cast<uint16_t>(Load(g_KpShared, shm::OutputFreqBit));
  }
  Store(g_KpShared, shm::ScannerSync, static_cast<int32_t>(sum));
}

void RunningPass(void* record) {
  if (record == nullptr) {
    return;
  }
  if (KpSkipToSync == 2 && Load(record, rec::Kind) != kRecordSync) {
    SkipToSync(record);
    return;
  }
  if (!IsRunning(record)) {
    return;
  }
  if (KpSkipToSync == 2) {
    KpSkipToSync = 0;
  }
  KpStepRecord(record);
  KpApplySteps(record);
  KpApplyOverride(record);
  KpStepRamp(record);
  KpFeedHoldRamp(record);
  KpLimitSpeed(record);
  Store(record, rec::Ticks, Load(record, rec::Ticks) - 1);
  SlowMotion(record);
  KpRecordAction(record);
  KpLaserPower(record);
  KpApplyRecordOutputs(record);
  ScanTrigger(record);
  KpFinishRecord(record);
}

}  // namespace

void KpPassBody() {
  KpApplyOutputChange();
  KpPassOutputDuties();
  RunFlagStep(KpCurrentRecord());
  MotionRequestStep(KpCurrentRecord());
  Store(g_KpShared, shm::LimitInputsPrev, Load(g_KpShared, shm::LimitInputs));
  if (Load(g_KpShared, shm::StopRequest) != 0) {
    KpStopSequence();
  }
  std::fill(std::begin(KpAxisStepped), std::end(KpAxisStepped), int16_t{0});
  KpStepBits = 0;
  void* record = KpCurrentRecord();
  bool running = false;
  if (RunFlag() <= 0 || RunState() >= kRunPaused) {
    IdlePass();
  } else if (KpKnifeMoveActive()) {
    KpKnifeMove(record);
    return;
  } else if (KpHeightMoveActive()) {
    KpHeightMove();
    return;
  } else {
    RunningPass(record);
    running = true;
  }
  if (KpHoldEmission == 0) {
    KpStepAuxAxes(record, running);
  }
  void* next = KpCurrentRecord();
  if (next != nullptr && Load(next, rec::State) == kRecordEndOfJob) {
    Store(next, rec::State, kRecordFree);
    Store(g_KpShared, shm::QueueRunFlag, 5);
  } else {
    KpStartRecord(next);
  }
  KpPassDone = 1;
}
