// Interrupts: the plug-in's enable and disable callbacks and the thread that runs its
// interrupt entry whenever the card raises an interrupt.
//
// The thread stands in for the interrupt level of a kernel: it runs the entry under the
// interrupt lock, so an engine step never overlaps a plug-in message. Its waits on the
// card are short and it checks its stop flag between them, so disable never hangs.
#include <pthread.h>
#include <sched.h>

#include <chrono>

#include "platform/cardkit/device.h"
#include "platform/cardsim/sim_card.h"
#include "platform/interrupt_lock.h"

namespace cardkit {
namespace {

constexpr std::chrono::milliseconds kWaitSlice{20};

// Real-time priority when the system grants it; an ordinary thread otherwise.
void TryRealTimePriority() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

void ServeInterrupts(Device* device) {
  TryRealTimePriority();
  while (!device->stopInterrupts.load(std::memory_order_acquire)) {
    const int taken = device->card->WaitForInterrupt(kWaitSlice);
    if (taken <= 0 || device->stopInterrupts.load(std::memory_order_acquire)) {
      continue;
    }
    int claimed = 0;
    uint32_t passOn = 0;
    RunUnderInterruptLock([&] {
      const int wantsDeferred =
          device->callbacks.intAtIrql(device->interruptContext, &claimed);
      if (wantsDeferred != 0 && device->callbacks.intAtDpc != nullptr) {
        passOn = device->callbacks.intAtDpc(device->interruptContext, 1);
      }
    });
    const uint64_t count =
        device->interruptCount.fetch_add(1, std::memory_order_acq_rel) + 1;
    device->interruptsLost += static_cast<uint64_t>(taken - 1);
    if (passOn != 0 && device->handler) {
      device->handler(IntResult{count, device->interruptsLost, false});
    }
  }
}

}  // namespace

Status IntEnable(Device* handle, IntHandler handler) {
  if (handle == nullptr) {
    return kKpStatusInvalidHandle;
  }
  std::lock_guard control(handle->interruptControl);
  if (handle->interruptsOn || handle->card == nullptr ||
      handle->callbacks.intEnable == nullptr || handle->callbacks.intAtIrql == nullptr) {
    return kKpStatusFailed;
  }
  KpCallRecord call{0, nullptr, 0};
  void* interruptContext = nullptr;
  const int enabled = RunUnderInterruptLock([&] {
    return handle->callbacks.intEnable(handle->driverContext, &call, &interruptContext);
  });
  if (enabled == 0) {
    return kKpStatusFailed;
  }
  handle->interruptContext = interruptContext;
  handle->handler = std::move(handler);
  handle->interruptCount.store(0);
  handle->interruptsLost = 0;
  handle->stopInterrupts.store(false);
  handle->interruptThread = std::thread(ServeInterrupts, handle);
  handle->interruptsOn = true;
  return kKpStatusOk;
}

void StopInterrupts(Device& device) {
  std::lock_guard control(device.interruptControl);
  if (!device.interruptsOn) {
    return;
  }
  device.stopInterrupts.store(true, std::memory_order_release);
  device.card->WakeWaiters();
  device.interruptThread.join();
  device.interruptsOn = false;
  if (device.callbacks.intDisable != nullptr) {
    RunUnderInterruptLock([&] { device.callbacks.intDisable(device.interruptContext); });
  }
  if (device.handler) {
    device.handler(IntResult{device.interruptCount.load(), device.interruptsLost, true});
  }
  device.handler = nullptr;
}

Status IntDisable(Device* handle) {
  if (handle == nullptr) {
    return kKpStatusInvalidHandle;
  }
  if (!IntIsEnabled(handle)) {
    return kKpStatusFailed;
  }
  StopInterrupts(*handle);
  return kKpStatusOk;
}

bool IntIsEnabled(Device* handle) {
  if (handle == nullptr) {
    return false;
  }
  std::lock_guard control(handle->interruptControl);
  return handle->interruptsOn;
}

uint64_t IntCount(Device* handle) {
  return handle == nullptr ? 0 : handle->interruptCount.load(std::memory_order_acquire);
}

}  // namespace cardkit
