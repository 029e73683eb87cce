// The toolkit's inside: the record of an opened device and the toolkit's process-wide
// state, shared by the toolkit's own source files only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cardkit/cardkit.h"
#include "platform/cardkit/plugin_abi.h"

namespace cardkit {

struct Device {
  // The record the plug-in copies at open; its kitDevice points back here.
  KpDevice record{};
  std::vector<KpAddressSpace> spaces;
  // The card behind the registers; null for a device with no card (every access is
  // accepted and reads 0).
  cardsim::SimCard* card = nullptr;
  bool cardClockStarted = false;
  // The card's lock file, held while the device is open; -1 when none was taken.
  int lockFd = -1;

  // The loaded plug-in.
  void* library = nullptr;
  KpOpenCall callbacks{};
  void* driverContext = nullptr;

  // Interrupts. `interruptsOn` and the thread change only inside IntEnable/IntDisable,
  // which the interrupt-control mutex serialises.
  std::mutex interruptControl;
  bool interruptsOn = false;
  void* interruptContext = nullptr;
  IntHandler handler;
  std::thread interruptThread;
  std::atomic<bool> stopInterrupts{false};
  std::atomic<uint64_t> interruptCount{0};
  uint64_t interruptsLost = 0;

  // Read on every register access, from any thread. `observed` is set while an observer
  // is in place, so an access without one skips the shared pointer's atomic load, which
  // takes a lock and a reference of its own.
  std::atomic<std::shared_ptr<const RegisterObserver>> observer;
  std::atomic<bool> observed{false};
};

// Process-wide toolkit state. Guarded by `mutex`, except where a field says otherwise.
struct CardKit {
  std::mutex mutex;
  int driverOpenCount = 0;
  int devicesOpen = 0;
  std::unique_ptr<cardsim::SimCard> simCard;
  struct Board {
    PciId id;
    CardDescription description;
  };
  std::vector<Board> boards;  // AddPciBoard
};
extern CardKit g_CardKit;

// Whether a PCI slot is the simulated card's.
bool IsSimCardSlot(const PciSlot& slot);

// The service table handed to every plug-in this toolkit loads.
const KpKitServices& KitServices();

// Stops the interrupt thread of the device, then calls the plug-in's disable callback.
// Does nothing when interrupts are off.
void StopInterrupts(Device& device);

}  // namespace cardkit
