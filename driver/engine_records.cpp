// Start, per-tick work, steps and end of the record at ConsumerIndex.
#include "driver/engine_records.h"

#include <algorithm>

#include "driver/command_records.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/record_outputs.h"
#include "driver/run_states.h"
#include "data/shared/shared_fields.h"

namespace {

// Carries one ring record from released through running to free. KpStartRecord claims it and loads
// the step accumulators, direction lines, start speed and speed cap. KpStepRecord then does a tick
// of work by kind; for a move it sets flags in KpAxisStepped, which KpApplySteps turns into step
// lines and positions, so the stepping has to come first. KpFinishRecord settles what the record
// leaves behind and frees it once its ticks are used up.
constexpr uint32_t kAccumulatorStart = 0xFFFFFF;  // one unit short of a step: every moving axis steps at once
constexpr uint8_t kClearLatchesAtStart = 0x10;

bool IsRasterRow(uint8_t rasterMode) { return rasterMode == 3 || rasterMode == 4; }

void StartOutputMasks(uint8_t kind) {
  if (Load(g_KpShared, shm::PulseOutputsPresent) != 0 && KpIsMoveKind(kind)) {
    // A move gets the full output image back, because KpApplyIdleOutputs may have left the masked
    // idle word in the register.
    Store(g_KpShared, shm::OutputRegister, Load(g_KpShared, shm::OutputImage));
    Store(g_KpShared, shm::EngineIdle, uint8_t{0});
  } else {
    KpApplyIdleOutputs();
  }
}

// The planner holds a feed move's highest feed factor (FeedLimit) where the leading axis,
// and every other axis in its share of the ticks, reaches its velocity, and gives a rapid
// its velocity's tick rate as its base: so that speed is the most any tick of the record
// may run at, whatever its period is rounded to.
uint32_t PeriodCeiling(void* record, uint8_t kind, uint16_t feedLimit) {
  if (!KpIsMoveKind(kind)) {
    return 0;
  }
  const int64_t base = Load(record, rec::BaseRate);
  // The product is formed in 64 bits before the shift: base 40000 with a limit of 0xC000 gives
  // 30000. A negative base gives 0, which makes KpPeriodFor round up.
  return static_cast<uint32_t>(std::max<int64_t>(feedLimit != 0 ? base * feedLimit >> 16 : base, 0));
}

void StartSpeedCap(void* record, uint8_t kind) {
  const uint16_t feedLimit = Load(record, rec::FeedLimit);
  const uint16_t override = Load(g_KpShared, shm::FeedOverride);
  uint32_t cap = static_cast<uint32_t>(Load(record, rec::BaseRate));
  // A FeedLimit of 0 takes the record out of the override and its cap is the plain BaseRate.
  // Otherwise the smaller factor counts in 65536ths: base 40000, override 0x8000 and limit 0xC000
  // give a cap of 20000.
  if (feedLimit != 0) {
    KpOverrideFactor = std::min(override, feedLimit);
    KpSpeedCapProduct = static_cast<int64_t>(Load(record, rec::BaseRate)) * KpOverrideFactor;
    cap = static_cast<uint32_t>(KpSpeedCapProduct >> 16);
  }
  KpOverrideApplied = KpOverrideFactor;
  KpSpeedCap = std::max<uint32_t>(cap, kMinSpeed);
  KpOverrideSeen = override;
  KpLaserSpeed = KpSpeedCap;
  const uint32_t ceiling = PeriodCeiling(record, kind, feedLimit);
  if (ceiling != KpPeriodCeiling) {
    KpPeriodCeiling = ceiling;
    // The period in force was chosen under the last record's ceiling.
    KpPeriodSpeed = 0;
  }
}

void StepAccumulators(void* record) {
  const int axes = KpAxisCount();
  for (int i = 0; i < axes; ++i) {
    const auto increment = static_cast<uint32_t>(Load(record, rec::AxisIncrement, i));
    if (increment == 0) {
      continue;
    }
    // The carry out of bit 23 is the step, and the remainder stays for later ticks. With an
    // increment of 0x400000 the first tick gives 0x13FFFFF, a step with 0x3FFFFF left, and the
    // next step comes four ticks later. However large the carry, an axis steps at most once a
    // tick.
    uint32_t accumulator = static_cast<uint32_t>(Load(g_KpShared, shm::StepAccumulator, i)) + increment;
    if ((accumulator >> 24) != 0) {
      accumulator &= 0xFFFFFF;
      KpAxisStepped[i] = 1;
      const int32_t slave = Load(g_KpShared, shm::MasterSlave, i);
      // The slave is only flagged here; KpApplySteps then moves it by its own AxisDir, step mask
      // and backlash.
      if (slave >= 0 && slave < kMaxAxes) {
        KpAxisStepped[slave] = 1;
      }
    }
    Store(g_KpShared, shm::StepAccumulator, i, static_cast<int32_t>(accumulator));
  }
}

void SyncPositions() {
  for (int i = 0; i < kMaxAxes; ++i) {
    Store(g_KpShared, shm::SyncPosition, i, Load(g_KpShared, shm::AxisPosition, i));
  }
  // EndStep answers the 3 by forgetting the laser width and moving the state on to 4.
  Store(g_KpShared, shm::DeferredState, 3);
  Store(g_KpShared, shm::QueueRunFlag, 0);
}

// A raster row's buffer is handed back to the controller for the next row.
void ReleaseRasterRow(void* record) {
  const uint8_t buffer = Load(record, rec::RasterBuffer);
  if (buffer == kNoRasterBuffer) {
    return;
  }
  if (buffer < 2) {
    Store(g_KpShared, shm::RasterBufferFull, buffer, 0);
  }
  Store(record, rec::RasterBuffer, kNoRasterBuffer);
}

void ApplyKnifeWrap(void* record) {
  const int32_t wrap = Load(record, rec::KnifeWrap);
  if (wrap == 0) {
    return;
  }
  const int32_t axis = Load(g_KpShared, shm::KnifeAxis);
  if (axis >= 0 && axis < kMaxAxes) {
    const int32_t turn = Load(g_KpShared, shm::KnifeStepsPerTurn);
    const int32_t position = Load(g_KpShared, shm::AxisPosition, axis);
    // With 3600 steps per turn, a negative wrap takes position 3650 to 50. Only the count changes,
    // no step is sent.
    Store(g_KpShared, shm::AxisPosition, axis, wrap > 0 ? position + turn : position - turn);
  }
  Store(record, rec::KnifeWrap, 0);
}

}  // namespace

void KpStartRecord(void* record) {
  if (record == nullptr || Load(record, rec::State) != kRecordReleased) {
    return;
  }
  const uint8_t rasterMode = Load(record, rec::RasterMode);
  if (IsRasterRow(rasterMode)) {
    // The return comes before anything is changed, so the start can simply be tried again on a
    // later pass.
    if (Load(record, rec::RasterBuffer) == kNoRasterBuffer) {
      return;
    }
    KpRasterOrigin = rasterMode == 3 ? 0 : Load(g_KpShared, shm::RasterRunUp);
  }
  Store(record, rec::State, kRecordRunning);
  const int32_t displayPos = Load(record, rec::DisplayPos);
  if (displayPos >= 0) {
    Store(g_KpShared, shm::DisplayPosition, displayPos);
  }
  for (int i = 0; i < kMaxAxes; ++i) {
    Store(g_KpShared, shm::StepAccumulator, i, static_cast<int32_t>(kAccumulatorStart));
  }
  const uint8_t kind = Load(record, rec::Kind);
  // This compare is unsigned, so unlike KpIsMoveKind it leaves out the cleared kind 255 and the
  // direction lines stay as they were.
  if (kind <= 5) {
    KpRecordDirBits = KpDirBits = static_cast<uint16_t>(Load(record, rec::DirBits) & 0xFF);
  }
  // Only the planned speed restarts here, in 16.16, so 100 becomes 6553600. KpCurrentSpeed carries
  // over from the record before, and KpLimitSpeed brings it to the new target.
  KpRampSpeed = static_cast<int64_t>(std::max(Load(record, rec::StartSpeed), kMinSpeed)) << 16;
  StartOutputMasks(kind);
  StartSpeedCap(record, kind);
  KpStartRecordLaser(record);
  if ((Load(record, rec::ProbeFlags) & kClearLatchesAtStart) != 0) {
    Store(g_KpShared, shm::ProbeReleased, uint8_t{0});
    Store(g_KpShared, shm::ProbeTripped, uint8_t{0});
  }
}

void KpStepRecord(void* record) {
  switch (Load(record, rec::Kind)) {
    case kRecordMove:
    case kRecordMoveToSwitches:
    case kRecordMoveToLimit: StepAccumulators(record); break;
    case kRecordDwell:
      KpDwellLaser();
      KpCurrentSpeed = KpTargetSpeed = kDwellSpeed;
      break;
    case kRecordWaitInputs:
    case kRecordWaitOperator:
      // The wait begins while the count stands at 2, ahead of the 0 at which KpFinishRecord would
      // free the record.
      if (Load(record, rec::Ticks) == 2) {
        KpBeginInputWait(record);
      }
      break;
    case kRecordCommand: KpExecuteCommandRecord(record); break;
    case kRecordSync: SyncPositions(); break;
    default: break;
  }
  // KpApplyOverride stores its product without a floor, so an override of 0 would otherwise leave
  // a cap of 0 as the target speed.
  KpSpeedCap = std::max<uint32_t>(KpSpeedCap, kMinSpeed);
}

void KpApplySteps(void* record) {
  if (!KpIsMoveKind(Load(record, rec::Kind))) {
    return;
  }
  const int axes = KpAxisCount();
  for (int i = 0; i < axes; ++i) {
    if (KpAxisStepped[i] == 0) {
      continue;
    }
    KpStepBits |= static_cast<uint16_t>(Load(g_KpShared, shm::AxisStepMask, i));
    const int32_t dir = Load(record, rec::AxisDir, i);
    const int32_t taken = Load(g_KpShared, shm::BacklashState, i);
    // BacklashState runs from 0 to BacklashSteps, and steps that change it send pulses but leave
    // the position alone. With 3 backlash steps and a state of 1, two forward steps fill it and
    // the third moves AxisPosition; after a reversal, three steps empty it first.
    if (dir == 1 && taken < Load(g_KpShared, shm::BacklashSteps, i)) {
      Store(g_KpShared, shm::BacklashState, i, taken + 1);
    } else if (dir == -1 && taken > 0) {
      Store(g_KpShared, shm::BacklashState, i, taken - 1);
    } else {
      Store(g_KpShared, shm::TravelCounter, i, Load(g_KpShared, shm::TravelCounter, i) + 1);
      Store(g_KpShared, shm::AxisPosition, i, Load(g_KpShared, shm::AxisPosition, i) + dir);
    }
  }
}

// A record whose count is already below 1 ends too: the ring must not stall behind it.
void KpFinishRecord(void* record) {
  if (Load(record, rec::Ticks) > 0) {
    return;
  }
  if (IsRasterRow(Load(record, rec::RasterMode))) {
    ReleaseRasterRow(record);
  }
  // This and the raster release read and write the record, so both must come before KpFreeRecord
  // gives the slot away.
  ApplyKnifeWrap(record);
  const uint8_t kind = Load(record, rec::Kind);
  // These moves end with the stop state cleared so that the next record can run, unless an
  // operator stop is under way, whose state must survive.
  if ((kind == kRecordMoveToSwitches || kind == kRecordMoveToLimit) && !KpOperatorStopRunning()) {
    Store(g_KpShared, shm::StopRequest, 0);
    Store(g_KpShared, shm::RunState, 0);
    Store(g_KpShared, shm::StopCountdown, kNoStopRamp);
  }
  KpFreeRecord(record);
}
