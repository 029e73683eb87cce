// The card command part of the tick emitter.
#include "driver/tick_emitter.h"

#include <cstdint>

#include "driver/aux_axes.h"
#include "driver/card_queue.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/period_command.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

namespace {

// A parameter goes out once: its value is set back to -1 when queued.
void QueueWordParameter(uint8_t code, int32_t& value) {
  // A value of -1 marks an empty slot, so -1 itself can never be sent. Any other value goes out
  // once and then waits for a new one.
  if (value != -1) {
    // The low byte goes first and bits 8 to 15 second: 0x1234 is queued as 0x34, then 0x12. Higher
    // bits are dropped.
    KpQueueCardCommand(code, 2, static_cast<uint32_t>(value) & 0xFF,
                       static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8));
    value = -1;
  }
}

void QueueByteParameter(uint8_t code, int32_t& value, uint32_t mask) {
  if (value != -1) {
    KpQueueCardCommand(code, 1, static_cast<uint32_t>(value) & mask, 0);
    value = -1;
  }
}

void QueueParameters() {
  QueueWordParameter(kCardCmdParameter230, KpCardValue230);
  QueueWordParameter(kCardCmdParameter231, KpCardValue231);
  QueueByteParameter(kCardCmdParameter229, KpCardValue229, 0xFF);
  QueueByteParameter(kCardCmdStepLines, KpCardValue227, 0x3F);
}

void QueueDirections(bool gap) {
  if (KpDirBits != KpSentDirBits) {
    if (gap) {
      KpQueueCardCommand(0, 0, 0, 0);
    }
    KpQueueCardCommand(kCardCmdDirections, 1, KpDirBits & 0x3Fu, 0);
    KpSentDirBits = KpDirBits;
  }
}

void QueuePeriod(uint16_t period) {
  if (period != KpSentPeriod) {
    // The command is built from the last sent period as well as the new one, so KpSentPeriod may
    // change only after this call.
    const PeriodCommand command = KpPeriodCommand(KpSentPeriod, period);
    KpQueueCardCommand(command.code, command.mode, command.value, command.extra);
    KpSentPeriod = period;
  }
}

// The step bits are the command code itself, 0 to 63, which keeps them apart from the codes from
// 226 up. With no bit set this equals the empty tick of QueueDirections.
void QueueSteps() { KpQueueCardCommand(static_cast<uint8_t>(KpStepBits & 0x3F), 0, 0, 0); }

}  // namespace

void KpStepAuxAxes(void* record, bool running) {
  // The following runs first because it yields the period, which is held back until the
  // parameters, directions and laser width are queued.
  const uint16_t period = KpFollowAuxAxes(record, Load(g_KpShared, shm::TimerDivisor));
  QueueParameters();
  QueueDirections(running && Load(g_KpShared, shm::AuxStepMode) != 0);
  KpEmitLaserWidth();
  QueuePeriod(period);
  if (running) {
    QueueSteps();
  }
}

void KpEmitAuxMoveTick(uint16_t period) {
  QueueParameters();
  QueueDirections(false);
  QueuePeriod(period);
  QueueSteps();
}
