// Definitions of the engine variables, their resets and the engine's view of the ring.
#include "driver/engine_state.h"

#include <algorithm>

#include "driver/aux_axes.h"
#include "driver/driver_state.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

// Holds the globals that carry the engine from one tick and one record to the next, and the
// bounds-checked way to the current record. KpCurrentRecord finds it through KpRingLength, and
// KpFreeRecord moves the index on. Resets set the globals to values that make the first tick
// compute and send everything afresh.
int32_t KpLoopBudget = 0;
int16_t KpPassDone = 0;
int32_t KpHoldEmission = 0;

int32_t KpCurrentSpeed = kMinSpeed;
int32_t KpTargetSpeed = kMinSpeed;
int32_t KpStopSpeed = kMinSpeed;
int64_t KpRampSpeed = 0;
int64_t KpSpeedCapProduct = 0;
uint32_t KpSpeedCap = kMinSpeed;
uint16_t KpOverrideSeen = 0;
uint16_t KpOverrideFactor = 0;
uint16_t KpOverrideApplied = 0;
int32_t KpPeriodSpeed = 0;
uint32_t KpPeriodCeiling = 0;

uint16_t KpStepBits = 0;
int16_t KpAxisStepped[kMaxAxes] = {};
uint16_t KpRecordDirBits = 0;
uint16_t KpDirBits = 0;
uint16_t KpSentDirBits = 0xFFFF;
uint16_t KpSentPeriod = 0xFFFF;

int32_t KpSkipToSync = 0;
int32_t KpCardValue230 = 512;
int32_t KpCardValue231 = -1;
int32_t KpCardValue229 = 30;
int32_t KpCardValue227 = -1;

// The sent direction lines and period start as 0xFFFF, which no tick uses, so the first
// tick sends both in full.
void KpResetEngineVariables() {
  KpLoopBudget = 0;
  KpPassDone = 0;
  KpHoldEmission = 0;
  KpCurrentSpeed = KpTargetSpeed = KpStopSpeed = kMinSpeed;
  KpRampSpeed = 0;
  KpSpeedCapProduct = 0;
  KpSpeedCap = kMinSpeed;
  KpOverrideSeen = KpOverrideFactor = KpOverrideApplied = 0;
  // No running speed is 0, so the first KpLimitSpeed after a reset works out and stores the tick
  // period.
  KpPeriodSpeed = 0;
  KpPeriodCeiling = 0;
  KpStepBits = 0;
  std::fill(std::begin(KpAxisStepped), std::end(KpAxisStepped), int16_t{0});
  KpRecordDirBits = KpDirBits = 0;
  KpSentDirBits = 0xFFFF;
  KpSentPeriod = 0xFFFF;
  KpSkipToSync = 0;
  KpCardValue230 = 512;
  KpCardValue231 = -1;
  KpCardValue229 = 30;
  KpCardValue227 = -1;
  KpResetAuxAxesTime();
  KpResetLaserVariables();
}

void KpResetJobStartVariables() {
  KpCardValue230 = 512;
  // Here the value is 0 and not -1, so it counts as something to send; KpCardValue227 keeps what
  // it had.
  KpCardValue231 = 0;
  KpCardValue229 = 30;
}

int KpAxisCount() { return std::clamp(Load(g_KpShared, shm::AxisCount), 0, kMaxAxes); }

int KpRingLength() {
  if (g_KpRing == nullptr) {
    return 0;
  }
  // Division drops a partial record at the end of the buffer, and a queue length above this count
  // is cut to it.
  const int held = static_cast<int>(g_KpRingBytes / sizeof(MotionRecord));
  return std::clamp(Load(g_KpShared, shm::MotionQueueLength), 0, held);
}

void* KpCurrentRecord() {
  const int length = KpRingLength();
  const int index = Load(g_KpShared, shm::ConsumerIndex);
  // An index equal to the length is already outside. KpStartRecord accepts the null, but the other
  // record routines read their record at once.
  if (index < 0 || index >= length) {
    return nullptr;
  }
  return RecordAt(g_KpRing, length, index);
}

void KpFreeRecord(void* record) {
  Store(record, rec::State, kRecordFree);
  const int index = Load(g_KpShared, shm::ConsumerIndex);
  // With 100 records, index 99 goes to 0; so does an index left beyond a shortened ring.
  Store(g_KpShared, shm::ConsumerIndex, index >= KpRingLength() - 1 ? 0 : index + 1);
}

int32_t KpOutputsMasked(int32_t orMask, int32_t andMask) {
  // The AND mask comes last and wins: image 5, OR 2 and AND 6 give 6.
  return (orMask | Load(g_KpShared, shm::OutputImage)) & andMask;
}

void KpApplyIdleOutputs() {
  Store(g_KpShared, shm::OutputRegister,
        KpOutputsMasked(Load(g_KpShared, shm::IdleOrMask), Load(g_KpShared, shm::IdleAndMask)));
  // The other bits are kept here, while a move start clears the whole byte.
  Store(g_KpShared, shm::EngineIdle, static_cast<uint8_t>(Load(g_KpShared, shm::EngineIdle) | 1));
}
