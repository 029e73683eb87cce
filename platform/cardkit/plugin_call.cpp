// Plug-in messages: one call into the plug-in's message handler, under the interrupt lock
// so that no message overlaps an interrupt-time engine step.
#include "platform/cardkit/device.h"
#include "platform/interrupt_lock.h"

namespace cardkit {

Status CallKerPlug(Device* handle, uint32_t message, void* data, uint32_t* result) {
  if (handle == nullptr || handle->callbacks.call == nullptr) {
    return kKpStatusInvalidHandle;
  }
  KpCallRecord call{message, data, 0};
  RunUnderInterruptLock([&] { handle->callbacks.call(handle->driverContext, &call); });
  if (result != nullptr) {
    *result = call.result;
  }
  return kKpStatusOk;
}

}  // namespace cardkit
