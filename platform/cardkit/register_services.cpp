// The service table a plug-in gets: register reads and writes by (address space, offset),
// routed to the card behind the device, and the kernel library's use count.
#include <memory>

#include "platform/cardkit/device.h"
#include "platform/cardsim/sim_card.h"

namespace cardkit {
namespace {

// Checks the space and range against the device's address spaces. The plug-in passes its
// own copy of the device record; the toolkit's handle in it leads back to the device.
Device* Resolve(const KpDevice* record, uint32_t space, uint64_t offset, int width,
                Status& status) {
  Device* device = record ? static_cast<Device*>(record->kitDevice) : nullptr;
  if (device == nullptr) {
    status = kKpStatusInvalidHandle;
    return nullptr;
  }
  for (const KpAddressSpace& s : device->spaces) {
    if (s.bar == space && offset + static_cast<uint64_t>(width) <= s.length) {
      status = kKpStatusOk;
      return device;
    }
  }
  status = kKpStatusBadSpace;
  return nullptr;
}

void Observe(Device& device, bool write, int width, uint32_t space, uint64_t offset,
             uint32_t value) {
  const std::shared_ptr<const RegisterObserver> observer = device.observer.load();
  if (observer && *observer) {
    (*observer)(RegisterAccess{write, width, space, offset, value});
  }
}

uint32_t Read(const KpDevice* record, uint32_t space, uint64_t offset, int width,
              uint32_t* value) {
  Status status = kKpStatusOk;
  Device* device = Resolve(record, space, offset, width, status);
  uint32_t v = 0;
  if (device != nullptr && device->card != nullptr) {
    const auto off = static_cast<uint32_t>(offset);
    v = width == 1 ? device->card->Read8(static_cast<int>(space), off)
                   : device->card->Read32(static_cast<int>(space), off);
  }
  if (value != nullptr) {
    *value = v;
  }
  if (device != nullptr) {
    Observe(*device, false, width, space, offset, v);
  }
  return status;
}

uint32_t Write(const KpDevice* record, uint32_t space, uint64_t offset, int width,
               uint32_t value) {
  Status status = kKpStatusOk;
  Device* device = Resolve(record, space, offset, width, status);
  if (device == nullptr) {
    return status;
  }
  if (device->card != nullptr) {
    const auto off = static_cast<uint32_t>(offset);
    if (width == 1) {
      device->card->Write8(static_cast<int>(space), off, static_cast<uint8_t>(value));
    } else {
      device->card->Write32(static_cast<int>(space), off, value);
    }
  }
  Observe(*device, true, width, space, offset, value);
  return status;
}

uint32_t ReadAddr8(const KpDevice* record, uint32_t space, uint64_t offset, uint8_t* value) {
  uint32_t v = 0;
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

uint32_t ServiceDriverOpen() { return DriverOpen(); }
uint32_t ServiceDriverClose() { return DriverClose(); }

constexpr KpKitServices kServices{
    kKpServicesVersion, sizeof(KpKitServices), ServiceDriverOpen, ServiceDriverClose,
    ReadAddr8,          ReadAddr32,            WriteAddr8,        WriteAddr32,
};

}  // namespace

const KpKitServices& KitServices() { return kServices; }

void SetRegisterObserver(Device* handle, RegisterObserver observer) {
  if (handle == nullptr) {
    return;
  }
  handle->observer.store(
      observer ? std::make_shared<const RegisterObserver>(std::move(observer)) : nullptr);
}

}  // namespace cardkit
