// The driver toolkit as the controller's card link sees it: driver open and close, the
// PCI scan, device open with a plug-in, locked buffers, plug-in messages and interrupts.
//
// The toolkit is the only road between the controller and a card plug-in: the plug-in
// is a shared library loaded with dlopen and reached only through its callbacks, and the
// card behind it is reached only through the register services the toolkit hands the
// plug-in. With no card fitted the scan finds nothing; when MORVEX_SIMCARD is set it finds
// the simulated card, which then stands behind every register access.
//
// Threads: every call may be made from any thread. Plug-in messages and the plug-in's
// interrupt entry run under the interrupt lock, so they never overlap.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/cardkit/plugin_abi.h"

namespace cardsim {
class SimCard;
}

namespace cardkit {

using Status = uint32_t;  // kKpStatusOk or one of the kKpStatus codes of plugin_abi.h

// A PCI open of a card that another program holds open (see OpenOptions::lockFolder).
inline constexpr Status kStatusCardInUse = 0x2000000F;

inline constexpr uint32_t kMotionCardVendor = 0x10E8;
inline constexpr uint32_t kMotionCardDevice = 0x80D8;

struct PciSlot {
  uint32_t domain = 0;
  uint32_t bus = 0;
  uint32_t slot = 0;
  uint32_t function = 0;
};

struct PciId {
  uint32_t vendor = 0;
  uint32_t device = 0;
};

inline constexpr int kMaxScanDevices = 100;
struct PciScanResult {
  uint32_t deviceCount = 0;
  PciId ids[kMaxScanDevices];
  PciSlot slots[kMaxScanDevices];
};

enum ItemKind : uint32_t {
  kItemBus = 1,
  kItemIo = 2,
  kItemMemory = 3,
  kItemInterrupt = 4,
};
inline constexpr uint32_t kBusIsa = 1;
inline constexpr uint32_t kBusPci = 5;

struct ResourceItem {
  uint32_t kind = 0;  // ItemKind
  uint32_t notSharable = 0;
  uint64_t address = 0;  // I/O or memory ranges
  uint32_t length = 0;
  uint32_t bar = 0;      // the address space number register accesses name
  uint32_t busType = 0;  // bus items
  uint32_t irq = 0;      // interrupt items
};

inline constexpr int kMaxResourceItems = 20;
struct CardDescription {
  PciSlot slot;
  uint32_t itemCount = 0;
  ResourceItem items[kMaxResourceItems];
};

// An opened device; owned by the toolkit from open to close.
struct Device;

// The kernel library's use count: every DriverOpen wants a DriverClose. DriverClose
// without an open fails.
Status DriverOpen();
Status DriverClose();

// Finds the cards with the given ids. Fails without an open driver; finding none is a
// success with a count of 0.
Status PciScanDevices(uint32_t vendor, uint32_t device, PciScanResult* result);
// Fills the resources of the card in description->slot.
Status PciGetDeviceInfo(CardDescription* description);

struct OpenOptions {
  // Folder the plug-in is loaded from; empty means the folder of the running program.
  std::string pluginFolder;
  // When false the simulated card's clock follows wall time while the device is open;
  // tests set it and advance the card clock themselves.
  bool cardClockByHand = false;
  // Folder of the lock files that keep a card to one program at a time: a PCI open takes
  // the card's lock (one file per slot) for as long as the device stays open, and fails
  // with kStatusCardInUse while another program holds it. Empty: no lock is taken.
  std::string lockFolder;
};

// Opens the card in the description with the named plug-in ("Brenlok" loads
// libbrenlok.so). A PCI open needs a card found by the scan in that slot; an ISA open
// stands on the description alone, with no card behind its registers (reads 0, writes
// go nowhere). On failure *handle is null and nothing stays loaded.
Status PciDeviceOpen(Device** handle, const CardDescription& description,
                     const char* pluginName, const OpenOptions& options = {});
Status IsaDeviceOpen(Device** handle, const CardDescription& description,
                     const char* pluginName, const OpenOptions& options = {});
// Disables interrupts if they are on, closes the plug-in, unloads it and frees the
// device. Buffers still locked stay valid until unlocked.
Status DeviceClose(Device* handle);

// A zeroed, 64-byte aligned buffer of at least `bytes`; *address and the descriptor's
// address are the same pointer, which the plug-in uses as it is.
Status DmaContigBufLock(Device* handle, void** address, uint32_t options, uint32_t bytes,
                        KpDma** descriptor);
Status DmaBufUnlock(KpDma* descriptor);

// Sends plug-in message `message` with `data`; *result gets the plug-in's result.
// Runs under the interrupt lock.
Status CallKerPlug(Device* handle, uint32_t message, void* data, uint32_t* result);

// Interrupt counters handed to the controller's handler.
struct IntResult {
  uint64_t count = 0;  // interrupts taken since enable
  uint64_t lost = 0;   // interrupts that arrived while the previous one was served
  bool stopped = false;
};
using IntHandler = std::function<void(const IntResult&)>;

// Calls the plug-in's interrupt-enable callback and starts the interrupt thread, which
// runs the plug-in's interrupt entry at every card interrupt (under the interrupt lock)
// and the handler when the plug-in passes the interrupt on (and once more, stopped, at
// disable). The handler runs on the interrupt thread and must not enable or disable
// interrupts itself. Fails when the device has no card, interrupts are already enabled
// or the plug-in refuses.
Status IntEnable(Device* handle, IntHandler handler = {});
// Stops and joins the interrupt thread, then calls the plug-in's disable callback.
Status IntDisable(Device* handle);
bool IntIsEnabled(Device* handle);
// Interrupts served by the plug-in's interrupt entry since the last enable.
uint64_t IntCount(Device* handle);

// The simulated card the scan found, or null. It stays the same card across opens
// until ResetToolkit.
cardsim::SimCard* SimulatedCard();

// Every register access the plug-in makes, as it crosses the toolkit (for diagnostics
// and tests), refused ones included. Called on the accessing thread; must not call back
// into the toolkit.
struct RegisterAccess {
  bool write = false;
  int width = 4;  // 1 or 4 bytes
  uint32_t space = 0;
  uint64_t offset = 0;
  uint32_t value = 0;
  Status status = kKpStatusOk;  // kKpStatusBadSpace: no such address space on the device
};
using RegisterObserver = std::function<void(const RegisterAccess&)>;
void SetRegisterObserver(Device* handle, RegisterObserver observer);

// Back to the start-up state: driver closed, no card found, no add-on board. Fails while
// a device is open.
Status ResetToolkit();

// An add-on board the scan finds besides the motion card, described by `description` (its
// slot and resources), so that tests can put I/O boards in the machine. No card stands
// behind its registers. Fails for a slot already taken; ResetToolkit removes the board.
Status AddPciBoard(const PciId& id, const CardDescription& description);

}  // namespace cardkit
