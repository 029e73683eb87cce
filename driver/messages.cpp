// The plug-in's message handler: the table of plug-in messages and their results.
//
// Every message runs under the interrupt lock (the toolkit takes it), so handlers may
// touch the card and the shared block without further care. A message that needs a
// buffer the controller has not handed over yet, or data it did not pass, changes nothing
// and answers 0 instead of reaching through a null pointer.
#include <cstring>

#include "driver/card_queue.h"
#include "driver/card_registers.h"
#include "driver/card_reset.h"
#include "driver/driver_messages.h"
#include "driver/driver_state.h"
#include "driver/engine_state.h"
#include "driver/engine_step.h"
#include "driver/output_messages.h"
#include "driver/timer_messages.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int32_t kDriverVersion = 100;
constexpr char kDriverText[] = "Morvex Driver v1.00";
constexpr char kControllerVersion[] = "3.0.18";

void* DmaAddress(const void* data) {
  return data == nullptr ? nullptr : static_cast<const KpDma*>(data)->address;
}

// Keeps the buffer address of the descriptor in *slot; 0 when there is none to keep.
uint32_t KeepBuffer(const void* data, uint8_t** slot, uint32_t* bytes) {
  void* address = DmaAddress(data);
  if (address == nullptr) {
    return 0;
  }
  *slot = static_cast<uint8_t*>(address);
  *bytes = static_cast<const KpDma*>(data)->bytes;
  return 1;
}

uint32_t Identify(void* driverContext, void* data) {
  g_KpDevice = static_cast<KpDevice*>(driverContext);
  if (data == nullptr) {
    return 0;
  }
  auto* record = static_cast<KpVersionRecord*>(data);
  record->version = kDriverVersion;
  std::memset(record->text, 0, sizeof(record->text));
  std::memcpy(record->text, kDriverText, sizeof(kDriverText));
  return 1;
}

// The first 7 bytes of the controller's text, its NUL included, against "3.0.18". The
// compare stops at the first difference, so a shorter text is never read past its NUL.
uint32_t CheckVersion(const void* data) {
  if (data == nullptr) {
    return 0;
  }
  const auto* text = static_cast<const char*>(data);
  for (size_t i = 0; i < sizeof(kControllerVersion); ++i) {
    if (text[i] != kControllerVersion[i]) {
      return 0;
    }
  }
  return 1;
}

void WritePort() {
  const int32_t port = Load(g_KpShared, shm::PortWriteIndex);
  if (port < 0 || port >= 16) {
    return;
  }
  const CardRegisterRef ref{Load(g_KpShared, shm::OutputPortSpace, static_cast<size_t>(port)),
                            Load(g_KpShared, shm::OutputPortOffset, static_cast<size_t>(port))};
  KpWrite8(ref, static_cast<uint8_t>(Load(g_KpShared, shm::PortWriteValue)));
}

void QueueVectorLaserMode(bool on) {
  if (Load(g_KpShared, shm::VectorLaserEnabled) == 0) {
    return;
  }
  const uint32_t mode = !on ? 0 : Load(g_KpShared, shm::VectorLaserTwoLevel) != 0 ? 2 : 1;
  KpQueueCardCommand(kCardCmdVectorLaser, 1, mode, 0);
}

// Messages 7 to 36 that work on the card or the shared block; false for a number with no
// such action.
bool HandleCardMessage(uint32_t message, uint32_t& result) {
  switch (message) {
    case kKpSetupDio48H: {
      const int32_t space = Load(g_KpShared, shm::Dio48Space);
      KpWrite8({space, 3}, static_cast<uint8_t>(Load(g_KpShared, shm::Dio48ControlA)));
      KpWrite8({space, 7}, static_cast<uint8_t>(Load(g_KpShared, shm::Dio48ControlB)));
      return true;
    }
    case kKpSetupDio24H:
      KpWrite8({Load(g_KpShared, shm::Dio24Space), 3},
               static_cast<uint8_t>(Load(g_KpShared, shm::Dio24Control)));
      return true;
    case kKpSimulateInterrupt: KpEngineStep(); return true;
    case kKpProgramStepTimers: KpProgramStepTimers(); return true;
    case kKpLoadCounter0: {
      const uint16_t divisor = Load(g_KpShared, shm::Counter0Divisor);
      const CardRegisterRef counter = Load(g_KpShared, shm::Counter0);
      KpWrite32(counter, divisor & 0xFF);
      KpWrite32(counter, divisor >> 8);
      return true;
    }
    case kKpStartFrequencyCounters: KpStartFreeRunTimers(); return true;
    case kKpReadFrequencyCounters: KpReadFrequencyCounters(); return true;
    case kKpStartTimerOutput: KpStartTimerOutput(); return true;
    case kKpResetCard: result = static_cast<uint32_t>(KpResetCard()); return true;
    case kKpSendCardCommand:
      KpQueueCardCommand(Load(g_KpShared, shm::CardCommandCode),
                         Load(g_KpShared, shm::CardCommandMode),
                         Load(g_KpShared, shm::CardCommandValue),
                         Load(g_KpShared, shm::CardCommandExtra));
      KpSendCardCommands();
      return true;
    case kKpResetEngineState: KpResetJobStartVariables(); return true;
    case kKpRefreshOutputs: KpRefreshOutputs(); return true;
    case kKpWritePort: WritePort(); return true;
    case kKpReadInputs: KpReadInputs(); return true;
    case kKpShutdownCard: KpShutdownTimersAndOutputs(); return true;
    case kKpStartFrequencyOutput: KpStartFrequencyOutput(); return true;
    case kKpUpdateFrequencyOutput: KpUpdateFrequencyOutput(); return true;
    case kKpStartPwmOutput: KpStartPwmTimer(); return true;
    case kKpUpdatePwmOutput: KpUpdatePwmTimer(); return true;
    case kKpStartCardInterrupt:
      KpQueueCardCommand(kCardCmdInterrupt, 1, 1, 0);
      KpSendCardCommands();
      return true;
    case kKpVectorLaserOn: QueueVectorLaserMode(true); result = 0; return true;
    case kKpVectorLaserOff: QueueVectorLaserMode(false); result = 0; return true;
    default: return false;
  }
}

// Messages that hand over or take back buffers, identify and check versions.
uint32_t HandleMessage(void* driverContext, uint32_t message, void* data) {
  switch (message) {
    case kKpIdentify: return Identify(driverContext, data);
    case kKpCheckVersion: return CheckVersion(data);
    case kKpSharedBlock: {
      void* block = DmaAddress(data);
      if (block == nullptr) {
        return 0;
      }
      g_KpShared = static_cast<AppDriverSharedMemory*>(block);
      KpResetEngineVariables();
      return 1;
    }
    case kKpMotionQueue:
      if (DmaAddress(data) == nullptr) {
        return 0;
      }
      g_KpRing = DmaAddress(data);
      g_KpRingBytes = static_cast<const KpDma*>(data)->bytes;
      return 1;
    case kKpFreeSharedBlock: g_KpShared = nullptr; return 1;
    case kKpStartDemoMode: return 1;
    case kKpFreeMotionQueue:
      g_KpRing = nullptr;
      g_KpRingBytes = 0;
      return 1;
    case kKpRasterBuffer0: return KeepBuffer(data, &g_KpRasterRow[0], &g_KpRasterRowBytes[0]);
    case kKpRasterBuffer1: return KeepBuffer(data, &g_KpRasterRow[1], &g_KpRasterRowBytes[1]);
    case kKpFreeRasterBuffers:
      g_KpRasterRow[0] = g_KpRasterRow[1] = nullptr;
      g_KpRasterRowBytes[0] = g_KpRasterRowBytes[1] = 0;
      return 1;
    case kKpPowerTable: return KeepBuffer(data, &g_KpPowerTable, &g_KpPowerTableBytes);
    case kKpFreePowerTable:
      g_KpPowerTable = nullptr;
      g_KpPowerTableBytes = 0;
      return 1;
    default: break;
  }
  uint32_t result = 1;
  if (g_KpShared == nullptr || !HandleCardMessage(message, result)) {
    return 0;
  }
  return result;
}

}  // namespace

void KP_Call(void* driverContext, KpCallRecord* call) {
  call->result = 1;
  call->result = HandleMessage(driverContext, call->message, call->data);
}
