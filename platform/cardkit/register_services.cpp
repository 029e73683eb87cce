// The service table a plug-in gets: register reads and writes by (address space, offset),
// routed to the card behind the device, and the kernel library's use count.
#include <memory>

#include "platform/cardkit/device.h"
#include "platform/cardsim/sim_card.h"
#include "platform/interrupt_lock.h"

namespace cardkit {
namespace {

// The plug-in passes its own copy of the device record; the toolkit's handle in it leads
// back to the device.
Device* FromRecord(const KpDevice* record) {
  return record == nullptr ? nullptr : static_cast<Device*>(record->kitDevice);
}

// Checks the space and range against the device's address spaces.
Status CheckRange(const Device& device, uint32_t space, uint64_t offset, int width) {
  // The space is matched with the bar number, not the table index, and the access must end inside
  // it: with length 64, a 4-byte access at offset 60 ends at 64 and passes, while one at 61 ends
  // at 65 and gets kKpStatusBadSpace.
  for (const KpAddressSpace& s : device.spaces) {
    if (s.bar == space && offset + static_cast<uint64_t>(width) <= s.length) {
      return kKpStatusOk;
    }
  }
  return kKpStatusBadSpace;
}

// Called on the accessing thread for reads and writes alike, so the flag is tested first: with no
// observer the cost is one atomic load.
void Observe(Device& device, const RegisterAccess& access) {
  if (!device.observed.load(std::memory_order_acquire)) {
    return;
  }
  // This copy of the shared pointer keeps the observer alive through the call even if
  // SetRegisterObserver replaces it meanwhile.
  const std::shared_ptr<const RegisterObserver> observer = device.observer.load();
  if (observer && *observer) {
    (*observer)(access);
  }
}

// Refused accesses reach the observer too, with value 0; only a null device returns before that. A
// device without a card reads 0, and the status is then that of the range check alone.
uint32_t Read(const KpDevice* record, uint32_t space, uint64_t offset, int width,
              uint32_t* value) {
  Device* device = FromRecord(record);
  if (value != nullptr) {
    *value = 0;
  }
  if (device == nullptr) {
    return kKpStatusInvalidHandle;
  }
  const Status status = CheckRange(*device, space, offset, width);
  uint32_t v = 0;
  if (status == kKpStatusOk && device->card != nullptr) {
    const auto off = static_cast<uint32_t>(offset);
    v = width == 1 ? device->card->Read8(static_cast<int>(space), off)
                   : device->card->Read32(static_cast<int>(space), off);
  }
  if (value != nullptr) {
    *value = v;
  }
  Observe(*device, RegisterAccess{false, width, space, offset, v, status});
  return status;
}

// Follows the same path as Read: with no card behind the device the value is dropped, yet the
// observer still sees it and the range check's status is returned.
uint32_t Write(const KpDevice* record, uint32_t space, uint64_t offset, int width,
               uint32_t value) {
  Device* device = FromRecord(record);
  if (device == nullptr) {
    return kKpStatusInvalidHandle;
  }
  const Status status = CheckRange(*device, space, offset, width);
  if (status == kKpStatusOk && device->card != nullptr) {
    const auto off = static_cast<uint32_t>(offset);
    if (width == 1) {
      device->card->Write8(static_cast<int>(space), off, static_cast<uint8_t>(value));
    } else {
      device->card->Write32(static_cast<int>(space), off, value);
    }
  }
  Observe(*device, RegisterAccess{true, width, space, offset, value, status});
  return status;
}

uint32_t ReadAddr8(const KpDevice* record, uint32_t space, uint64_t offset, uint8_t* value) {
  uint32_t v = 0;
  // Read stores 32 bits, more than the caller's single byte can hold, so it gets a local.
  const uint32_t status = Read(record, space, offset, 1, &v);
  if (value != nullptr) {
    *value = static_cast<uint8_t>(v);
  }
  return status;
}

uint32_t ReadAddr32(const KpDevice* record, uint32_t space, uint64_t offset,
                    uint32_t* value) {
  return Read(record, space, offset, 4, value);
}

uint32_t WriteAddr8(const KpDevice* record, uint32_t space, uint64_t offset, uint8_t value) {
  return Write(record, space, offset, 1, value);
}

uint32_t WriteAddr32(const KpDevice* record, uint32_t space, uint64_t offset,
                     uint32_t value) {
  return Write(record, space, offset, 4, value);
}

// A plug-in's opens go into the same count as the controller's, so each needs its own close.
uint32_t ServiceDriverOpen() { return DriverOpen(); }
uint32_t ServiceDriverClose() { return DriverClose(); }
void LetInterruptsIn() { LetInterruptLockWaitersIn(); }

// Filled by position, so the order must follow KpKitServices. DriverOpen and DriverClose share a
// signature, so swapping them would still compile.
constexpr KpKitServices kServices{
    kKpServicesVersion, sizeof(KpKitServices), ServiceDriverOpen, ServiceDriverClose,
    ReadAddr8,          ReadAddr32,            WriteAddr8,        WriteAddr32,
    LetInterruptsIn,
};

}  // namespace

const KpKitServices& KitServices() { return kServices; }

// The flag goes down before an observer is removed and up only after a new one is stored, so a
// thread that sees it raised here also finds that observer. An access already past the flag may
// still run the old observer after this returns.
void SetRegisterObserver(Device* handle, RegisterObserver observer) {
  if (handle == nullptr) {
    return;
  }
  const bool observed = static_cast<bool>(observer);
  if (!observed) {
    handle->observed.store(false, std::memory_order_release);
  }
  handle->observer.store(
      observed ? std::make_shared<const RegisterObserver>(std::move(observer)) : nullptr);
  if (observed) {
    handle->observed.store(true, std::memory_order_release);
  }
}

}  // namespace cardkit
