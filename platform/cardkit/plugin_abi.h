// The binary interface between the driver toolkit and a card plug-in it loads.
//
// Both sides include this header and nothing else of each other: the plug-in is a shared
// library that links no part of the controller, so every record here is plain data and
// every call crosses as a C function pointer. The toolkit hands the plug-in one versioned
// table of services (`KpKitServices`) at load time; the plug-in hands back its callbacks
// through `KpOpenCall` when a device is opened with it.
//
// Calling contexts named below:
//   open/close   — inside the toolkit's device open or close, on the caller's thread;
//   message      — inside `KP_Call`, on the calling thread, under the interrupt lock;
//   interrupt    — on the toolkit's interrupt thread, under the interrupt lock;
//   int-control  — inside the toolkit's interrupt enable or disable, under the interrupt lock.
#pragma once

#include <cstdint>

extern "C" {

// Toolkit version a plug-in is built for; `KP_Init` refuses any other.
inline constexpr uint32_t kKpToolkitVersion = 1100;
// Layout version of `KpKitServices`; bumped whenever an entry is added or changed.
inline constexpr uint32_t kKpServicesVersion = 2;

inline constexpr uint32_t kKpStatusOk = 0;
inline constexpr uint32_t kKpStatusInvalidHandle = 0x2000001B;
inline constexpr uint32_t kKpStatusNoDevice = 0x20000001;
inline constexpr uint32_t kKpStatusBadSpace = 0x20000002;
inline constexpr uint32_t kKpStatusFailed = 0x20000003;

// One address space (bar) of an opened device. 32 bytes.
struct KpAddressSpace {
  uint64_t address;
  uint32_t length;
  uint32_t bar;
  uint32_t kind;  // 1 bus item, 2 I/O range, 3 memory range, 4 interrupt
  uint32_t reserved[3];
};

// The toolkit's record of an opened device, as the plug-in sees it. The plug-in makes
// its own copy at open (record and address-space table) and passes that copy back to
// every register service.
struct KpDevice {
  uint32_t size;                  // bytes of this record: the plug-in copies this many
  uint32_t addressSpaceCount;
  KpAddressSpace* addressSpaces;  // addressSpaceCount entries
  void* kitDevice;                // the toolkit's own handle; plug-ins never look inside
};

// Descriptor of a locked contiguous buffer. The address is the one the controller
// writes through and the one the plug-in reads through: both live in one process.
struct KpDma {
  uint64_t handle;  // non-zero while the buffer is locked
  void* address;    // 64-byte aligned, zeroed at lock
  uint32_t bytes;
  uint32_t options;
};

// One plug-in message as it reaches `KP_Call`.
struct KpCallRecord {
  uint32_t message;
  void* data;       // message-specific; null unless the message takes data
  uint32_t result;  // 32-bit result returned to the controller
};

// Services the toolkit offers a plug-in. Register services take the plug-in's copy of
// the device record and return a status the plug-in may ignore; a read that fails
// leaves 0 in *value.
struct KpKitServices {
  uint32_t version;  // kKpServicesVersion
  uint32_t size;     // sizeof(KpKitServices) of the toolkit that filled it

  // Opens and closes the toolkit's kernel library for the plug-in (a use count).
  // Context: open/close.
  uint32_t (*DriverOpen)();
  uint32_t (*DriverClose)();

  // 8- and 32-bit register access by (address space, byte offset).
  // Context: any — message, interrupt, int-control, open/close.
  uint32_t (*ReadAddr8)(const KpDevice* device, uint32_t space, uint64_t offset,
                        uint8_t* value);
  uint32_t (*ReadAddr32)(const KpDevice* device, uint32_t space, uint64_t offset,
                         uint32_t* value);
  uint32_t (*WriteAddr8)(const KpDevice* device, uint32_t space, uint64_t offset,
                         uint8_t value);
  uint32_t (*WriteAddr32)(const KpDevice* device, uint32_t space, uint64_t offset,
                          uint32_t value);

  // Lets a waiting interrupt entry (or message) run: releases the interrupt lock the
  // message runs under and takes it back before returning; returns at once when nobody
  // waits. A message that polls the card over a long window calls it between its reads,
  // and must expect the shared block and its own globals to have changed meanwhile.
  // Context: message.
  void (*LetInterruptsIn)();
};

// Plug-in callbacks, filled into `KpOpenCall` by the plug-in's open callback.
using KpCloseFn = void (*)(void* driverContext);
using KpCallFn = void (*)(void* driverContext, KpCallRecord* call);
// Returns non-zero when the interrupt was enabled; *interruptContext is passed to the
// three interrupt callbacks below. Context: int-control.
using KpIntEnableFn = int (*)(void* driverContext, KpCallRecord* call,
                              void** interruptContext);
using KpIntDisableFn = void (*)(void* interruptContext);  // Context: int-control.
// Runs at each card interrupt; sets *claimed when the interrupt is this device's and
// returns non-zero to ask for the deferred callback. Context: interrupt.
using KpIntAtIrqlFn = int (*)(void* interruptContext, int* claimed);
// Deferred part of an interrupt; a non-zero result passes the interrupt on to the
// controller's handler. Context: interrupt.
using KpIntAtDpcFn = uint32_t (*)(void* interruptContext, uint32_t count);

struct KpOpenCall {
  KpCloseFn close;
  KpCallFn call;
  KpIntEnableFn intEnable;
  KpIntDisableFn intDisable;
  KpIntAtIrqlFn intAtIrql;
  KpIntAtDpcFn intAtDpc;
};

// Open callback: fills `openCall`, builds the driver context from `openData` (the
// device record to copy) and returns non-zero on success. Context: open/close.
using KpOpenFn = int (*)(KpOpenCall* openCall, void* kitHandle, const KpDevice* openData,
                         void** driverContext);

// Handed to `KP_Init` once after the library is loaded.
struct KpInitRecord {
  uint32_t toolkitVersion;          // kKpToolkitVersion
  char driverName[12];              // filled by the plug-in, NUL-terminated
  KpOpenFn open;                    // filled by the plug-in
  const KpKitServices* services;    // the toolkit's service table; outlives the plug-in
};

// The plug-in's one exported entry, looked up by this name.
using KpInitFn = int (*)(KpInitRecord* init);
inline constexpr const char* kKpInitSymbol = "KP_Init";

}  // extern "C"
