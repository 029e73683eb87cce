// The plug-in's entry and the toolkit's callbacks: load, open and close, interrupt
// enable and disable, and the interrupt entry.
#include <cstring>
#include <new>

#include "driver/driver_state.h"
#include "driver/card_registers.h"
#include "driver/engine_step.h"
#include "driver/plugin_callbacks.h"

namespace {

constexpr char kDriverName[] = "Brenlok";

// The plug-in's copy of the controller's device record, with its own address-space table.
KpDevice* CopyDevice(const KpDevice& device) {
  auto* copy = new (std::nothrow) KpDevice(device);
  if (copy == nullptr) {
    return nullptr;
  }
  copy->size = sizeof(KpDevice);
  copy->addressSpaces = nullptr;
  if (device.addressSpaceCount == 0) {
    return copy;
  }
  auto* spaces = new (std::nothrow) KpAddressSpace[device.addressSpaceCount];
  if (spaces == nullptr) {
    delete copy;
    return nullptr;
  }
  if (device.addressSpaces != nullptr) {
    std::memcpy(spaces, device.addressSpaces, sizeof(KpAddressSpace) * device.addressSpaceCount);
  } else {
    std::memset(spaces, 0, sizeof(KpAddressSpace) * device.addressSpaceCount);
  }
  copy->addressSpaces = spaces;
  return copy;
}

}  // namespace

int KP_Init(KpInitRecord* init) {
  if (init == nullptr || init->toolkitVersion != kKpToolkitVersion ||
      init->services == nullptr || init->services->version != kKpServicesVersion ||
      init->services->size < sizeof(KpKitServices)) {
    return 0;
  }
  g_KpServices = init->services;
  init->open = KP_Open;
  std::memset(init->driverName, 0, sizeof(init->driverName));
  std::memcpy(init->driverName, kDriverName, sizeof(kDriverName));
  return 1;
}

int KP_Open(KpOpenCall* openCall, void* kitHandle, const KpDevice* openData,
            void** driverContext) {
  openCall->close = KP_Close;
  openCall->call = KP_Call;
  openCall->intEnable = KP_IntEnable;
  openCall->intDisable = KP_IntDisable;
  openCall->intAtIrql = KP_IntAtIrql;
  openCall->intAtDpc = KP_IntAtDpc;
  if (g_KpServices->DriverOpen() != kKpStatusOk) {
    return 0;
  }
  KpDevice* copy = openData == nullptr ? nullptr : CopyDevice(*openData);
  if (copy == nullptr) {
    g_KpServices->DriverClose();
    return 0;
  }
  // A library that stayed loaded since an earlier open must not carry its card queue or
  // buffer pointers over to this one.
  KpResetDriverState();
  *driverContext = copy;
  return 1;
}

void KP_Close(void* driverContext) {
  g_KpServices->DriverClose();
  auto* device = static_cast<KpDevice*>(driverContext);
  if (device == nullptr) {
    return;
  }
  if (g_KpDevice == device) {
    KpResetDriverState();
  }
  delete[] device->addressSpaces;
  delete device;
}

int KP_IntEnable(void* driverContext, KpCallRecord* call, void** interruptContext) {
  if (g_KpShared == nullptr) {
    return 0;
  }
  *interruptContext = driverContext;
  KpUnmaskCardInterrupt();
  return 1;
}

void KP_IntDisable(void* interruptContext) {
  if (g_KpShared != nullptr) {
    KpMaskCardInterrupt();
  }
}

// Every interrupt of the line is the card's: claimed without reading any status, and no
// deferred call is asked for.
int KP_IntAtIrql(void* interruptContext, int* claimed) {
  if (g_KpShared != nullptr) {
    KpEngineStep();
  }
  *claimed = 1;
  return 0;
}

uint32_t KP_IntAtDpc(void* interruptContext, uint32_t count) { return count; }
