// The frame of the engine step.
#include "driver/engine_step.h"

#include "driver/card_queue.h"
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "motion/shared/shared_fields.h"

uint32_t KpStatus = 0;

void KpEngineStep() {
  KpMaskCardInterrupt();
  if (Load(g_KpShared, shm::DemoMode) != 0) {
    KpDropCardCommands();
  } else {
    KpStatus = KpReadStatus();
    if ((KpStatus & kStatusBusy) == 0 && KpCardQueuePending()) {
      KpSendCardCommands();
    }
  }
  KpUnmaskCardInterrupt();
}

// The segment engine's variables (speeds, periods, card parameter values) arrive with
// the engine; until then there is nothing of it to reset.
void KpResetEngineVariables() {}

void KpResetJobStartVariables() {}
