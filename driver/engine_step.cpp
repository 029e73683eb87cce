// The frame of the engine step: interrupt mask, pass head, end of the step.
#include "driver/engine_step.h"

#include "driver/card_queue.h"
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "driver/engine_pass.h"
#include "driver/engine_state.h"
#include "driver/limits_probe.h"
#include "driver/pass_duties.h"
#include "driver/record_outputs.h"
#include "data/shared/shared_fields.h"

uint32_t KpStatus = 0;

namespace {

// Sends (or, without a card, drops) the batch the last pass queued. True when another
// pass body is to run. A budget below 1 counts as spent, so a bad LoopsPerInterrupt can
// never keep the step going.
bool PassHead(bool demo) {
  if (!demo) {
    KpStatus = KpReadStatus();
    KpConditionInputs(KpStatus);
    if ((KpStatus & kStatusBusy) != 0) {
      return false;
    }
  }
  if (KpLoopBudget <= 0) {
    return false;
  }
  if (KpCardQueuePending()) {
    if (demo) {
      KpDropCardCommands();
    } else {
      KpSendCardCommands();
    }
    --KpLoopBudget;
    return true;
  }
  return KpPassDone == 0;
}

void EndStep() {
  if (Load(g_KpShared, shm::DeferredState) == 3) {
    KpForgetLaserWidth();
    Store(g_KpShared, shm::DeferredState, 4);
  }
  if (!KpSerialWordTakesOutput()) {
    KpWriteOutputRegister(static_cast<uint32_t>(Load(g_KpShared, shm::OutputRegister)));
  }
}

}  // namespace

void KpEngineStep() {
  KpMaskCardInterrupt();
  KpLoopBudget = Load(g_KpShared, shm::LoopsPerInterrupt);
  KpHoldEmission = 0;
  KpPassDone = 0;
  const bool demo = Load(g_KpShared, shm::DemoMode) != 0;
  while (PassHead(demo)) {
    KpPassBody();
  }
  EndStep();
  KpUnmaskCardInterrupt();
}
