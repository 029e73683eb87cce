// Driver open and close, the PCI scan and device information: what the toolkit knows of
// the cards in the machine.
//
// No real card is ever driven here: the scan finds the simulated card when the
// environment asks for one, and nothing otherwise, so start-up offers demo mode. Add-on
// boards exist only where a test has put them.
#include <cstring>

#include "platform/cardkit/device.h"
#include "platform/cardsim/sim_card.h"

namespace cardkit {
namespace {

// Where the simulated card sits and what it answers with.
constexpr PciSlot kSimCardSlot{0, 3, 0, 0};
constexpr uint64_t kSimBar0Address = 0xD000;
constexpr uint64_t kSimBar1Address = 0xD100;
constexpr uint32_t kSimBarLength = 64;
constexpr uint32_t kSimIrq = 11;

bool SameSlot(const PciSlot& a, const PciSlot& b) {
  return a.domain == b.domain && a.bus == b.bus && a.slot == b.slot &&
         a.function == b.function;
}

}  // namespace

// Toolkit-wide state; the functions below touch it only while holding its mutex.
CardKit g_CardKit;

Status DriverOpen() {
  std::lock_guard lock(g_CardKit.mutex);
  ++g_CardKit.driverOpenCount;
  return kKpStatusOk;
}

// Opens are counted, so one user's close leaves the driver open for the others. A close without an
// open is refused, which keeps the count from passing below 0.
Status DriverClose() {
  std::lock_guard lock(g_CardKit.mutex);
  if (g_CardKit.driverOpenCount == 0) {
    return kKpStatusInvalidHandle;
  }
  --g_CardKit.driverOpenCount;
  return kKpStatusOk;
}

// Needs an open driver. The motion card's ids are answered by the simulated card alone, other ids
// by the added boards. Finding nothing is still kKpStatusOk with deviceCount 0, so callers must
// check the count; matches past kMaxScanDevices are left out.
Status PciScanDevices(uint32_t vendor, uint32_t device, PciScanResult* result) {
  if (result == nullptr) {
    return kKpStatusFailed;
  }
  std::lock_guard lock(g_CardKit.mutex);
  if (g_CardKit.driverOpenCount == 0) {
    return kKpStatusInvalidHandle;
  }
  result->deviceCount = 0;
  if (vendor != kMotionCardVendor || device != kMotionCardDevice) {
    for (const CardKit::Board& board : g_CardKit.boards) {
      if (board.id.vendor == vendor && board.id.device == device &&
          result->deviceCount < kMaxScanDevices) {
        result->ids[result->deviceCount] = board.id;
        result->slots[result->deviceCount] = board.description.slot;
        ++result->deviceCount;
      }
    }
    return kKpStatusOk;
  }
  // Made on the first scan for its ids, then kept, so later scans find the same card. If the
  // environment asked for none, the next scan tries again.
  if (!g_CardKit.simCard) {
    g_CardKit.simCard = cardsim::MakeSimCardFromEnvironment();
  }
  if (g_CardKit.simCard) {
    result->deviceCount = 1;
    result->ids[0] = {vendor, device};
    result->slots[0] = kSimCardSlot;
  }
  return kKpStatusOk;
}

// The caller's slot selects the card; the other fields are written on success and left alone on
// failure. Before a scan has made the simulated card, its slot gives kKpStatusNoDevice.
Status PciGetDeviceInfo(CardDescription* description) {
  if (description == nullptr) {
    return kKpStatusFailed;
  }
  std::lock_guard lock(g_CardKit.mutex);
  for (const CardKit::Board& board : g_CardKit.boards) {
    if (SameSlot(board.description.slot, description->slot)) {
      *description = board.description;
      return kKpStatusOk;
    }
  }
  if (!g_CardKit.simCard || !SameSlot(description->slot, kSimCardSlot)) {
    return kKpStatusNoDevice;
  }
  // Saved first because the reset below clears the slot the caller passed in.
  const PciSlot slot = description->slot;
  *description = CardDescription{};
  description->slot = slot;
  ResourceItem& bar0 = description->items[0];
  bar0.kind = kItemIo;
  bar0.address = kSimBar0Address;
  bar0.length = kSimBarLength;
  bar0.bar = 0;
  ResourceItem& bar1 = description->items[1];
  bar1.kind = kItemIo;
  bar1.address = kSimBar1Address;
  bar1.length = kSimBarLength;
  bar1.bar = 1;
  ResourceItem& irq = description->items[2];
  irq.kind = kItemInterrupt;
  irq.irq = kSimIrq;
  description->itemCount = 3;
  return kKpStatusOk;
}

bool IsSimCardSlot(const PciSlot& slot) { return SameSlot(slot, kSimCardSlot); }

// Null until a scan has made the card; the pointer must not be kept past ResetToolkit, which drops
// it.
cardsim::SimCard* SimulatedCard() {
  std::lock_guard lock(g_CardKit.mutex);
  return g_CardKit.simCard.get();
}

// Refused while a device is open. Afterwards a scan needs a new DriverOpen and makes a fresh card.
Status ResetToolkit() {
  std::lock_guard lock(g_CardKit.mutex);
  if (g_CardKit.devicesOpen != 0) {
    return kKpStatusFailed;
  }
  g_CardKit.driverOpenCount = 0;
  g_CardKit.simCard.reset();
  g_CardKit.boards.clear();
  return kKpStatusOk;
}

Status AddPciBoard(const PciId& id, const CardDescription& description) {
  std::lock_guard lock(g_CardKit.mutex);
  // The simulated card's slot is reserved even when no such card exists. With duplicates refused
  // too, a slot names at most one board, so PciGetDeviceInfo can stop at its first match.
  bool taken = SameSlot(description.slot, kSimCardSlot) ||
               description.itemCount > kMaxResourceItems;
  for (const CardKit::Board& board : g_CardKit.boards) {
    taken = taken || SameSlot(board.description.slot, description.slot);
  }
  if (taken) {
    return kKpStatusFailed;
  }
  g_CardKit.boards.push_back({id, description});
  return kKpStatusOk;
}

}  // namespace cardkit
