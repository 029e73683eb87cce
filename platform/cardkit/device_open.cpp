// Device open and close: loads the named plug-in with dlopen, hands it the service table
// and the device record, and takes it all down again at close.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/cardkit/device.h"
#include "platform/cardsim/sim_card.h"

namespace cardkit {
namespace {

// The folder of the running program, from /proc/self/exe; empty when unreadable.
std::string ProgramFolder() {
  char path[4096];
  // readlink writes no terminator, so the string below is built from the returned count.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) {
    return {};
  }
  std::string text(path, static_cast<size_t>(n));
  const size_t slash = text.rfind('/');
  // The slash itself is left off, "/opt/app/run" giving "/opt/app", because LoadPlugin puts its
  // own between folder and file.
  return slash == std::string::npos ? std::string{} : text.substr(0, slash);
}

// "Brenlok" is the library libbrenlok.so.
std::string PluginFileName(const char* pluginName) {
  std::string name = "lib";
  for (const char* c = pluginName; *c != '\0'; ++c) {
    // The cast matters: tolower is undefined for a negative char other than EOF.
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return name + ".so";
}

// Compares without regard to case. The plug-in fills a fixed field of 12 characters, so its length
// is measured within the field, and a name that leaves no room for the terminator is refused
// rather than read past the end.
bool SameName(const char* asked, const char (&given)[12]) {
  const size_t length = strnlen(given, sizeof(given));
  if (length == sizeof(given) || length != std::strlen(asked)) {
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(asked[i])) !=
        std::tolower(static_cast<unsigned char>(given[i]))) {
      return false;
    }
  }
  return true;
}

// A plug-in name is a plain file name stem: no path may sneak into the dlopen.
bool ValidPluginName(const char* name) {
  // Eleven characters is the longest name that still fits, with its terminator, the field SameName
  // compares against.
  if (name == nullptr || *name == '\0' || std::strlen(name) >= 12) {
    return false;
  }
  for (const char* c = name; *c != '\0'; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') {
      return false;
    }
  }
  return true;
}

void Unload(Device* device) {
  if (device->library != nullptr) {
    dlclose(device->library);
    device->library = nullptr;
  }
}

// Loads the plug-in and runs its init and open callbacks on a device whose record is
// filled. On failure nothing stays loaded.
Status LoadPlugin(Device* device, const char* pluginName, const std::string& folder) {
  const std::string path = (folder.empty() ? ProgramFolder() : folder) + "/" +
                           PluginFileName(pluginName);
  // RTLD_NOW resolves every function at load, so a plug-in with a missing symbol fails here and
  // not in the middle of a later callback. RTLD_LOCAL keeps its symbols from being used to resolve
  // those of other libraries.
  device->library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (device->library == nullptr) {
    std::fprintf(stderr, "card toolkit: cannot load %s: %s\n", path.c_str(), dlerror());
    return kKpStatusFailed;
  }
  auto init = reinterpret_cast<KpInitFn>(dlsym(device->library, kKpInitSymbol));
  KpInitRecord record{kKpToolkitVersion, {}, nullptr, &KitServices()};
  // The tests run in order: init must exist before it is called, and the open callback and driver
  // name are looked at only after it has reported success with a nonzero result.
  if (init == nullptr || init(&record) == 0 || record.open == nullptr ||
      !SameName(pluginName, record.driverName)) {
    Unload(device);
    return kKpStatusFailed;
  }
  // A result of 0 means the open was refused, so the library is unloaded without calling its close
  // callback.
  if (record.open(&device->callbacks, device, &device->record, &device->driverContext) ==
      0) {
    Unload(device);
    return kKpStatusFailed;
  }
  // Messages to the plug-in need this callback. By now its open has succeeded, so it is closed
  // first, while its code is still loaded.
  if (device->callbacks.call == nullptr) {
    if (device->callbacks.close != nullptr) {
      device->callbacks.close(device->driverContext);
    }
    Unload(device);
    return kKpStatusFailed;
  }
  return kKpStatusOk;
}

// Takes the lock of the card in `slot`: kStatusCardInUse while another open file holds
// it. A lock file that cannot be made at all takes no lock; the open goes on.
Status LockCard(Device& device, const PciSlot& slot, const std::string& folder) {
  if (folder.empty()) {
    return kKpStatusOk;
  }
  char name[64];
  // Bus, slot and function are printed in hexadecimal at a minimum width, so domain 0, bus 3, slot
  // 10, function 0 gives "/morvex-card-0000-03-0a-0.lock".
  std::snprintf(name, sizeof(name), "/morvex-card-%04x-%02x-%02x-%x.lock", slot.domain,
                slot.bus, slot.slot, slot.function);
  const std::string path = folder + name;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    // flock works on a read-only descriptor too, so a file this user may not write can still carry
    // the lock.
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // another user's lock file
  }
  if (fd < 0) {
    return kKpStatusOk;
  }
  // LOCK_NB makes a held lock fail at once instead of waiting for the other program to close the
  // card.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno. Any failure other than a held lock lets the open
    // go on unlocked.
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? kStatusCardInUse : kKpStatusOk;
  }
  device.lockFd = fd;
  return kKpStatusOk;
}

void UnlockCard(Device& device) {
  if (device.lockFd >= 0) {
    // Closing the descriptor gives up the lock. The file stays in the folder: if it were removed,
    // two programs could each lock a different file under the same name.
    close(device.lockFd);
    device.lockFd = -1;
  }
}

// Checks the request, counts the device, takes the card's lock, builds the record and loads the
// plug-in. Each failure undoes the steps before it, and the caller's handle is set only at the
// end.
Status Open(Device** handle, const CardDescription& description, const char* pluginName,
            const OpenOptions& options, bool pci) {
  if (handle == nullptr) {
    return kKpStatusFailed;
  }
  *handle = nullptr;
  if (!ValidPluginName(pluginName) || description.itemCount > kMaxResourceItems) {
    return kKpStatusFailed;
  }
  auto device = std::make_unique<Device>();
  {
    // The card pointer is taken and the device counted under one hold of the mutex, so
    // ResetToolkit, which fails while a device is open, cannot drop the card in between. The mutex
    // is released before the slower file and library work.
    std::lock_guard lock(g_CardKit.mutex);
    if (g_CardKit.driverOpenCount == 0) {
      return kKpStatusInvalidHandle;
    }
    if (pci) {
      if (!g_CardKit.simCard || !IsSimCardSlot(description.slot)) {
        return kKpStatusNoDevice;
      }
      device->card = g_CardKit.simCard.get();
    }
    ++g_CardKit.devicesOpen;
  }
  // Taken before the plug-in is loaded, so its callbacks never run on a card whose lock another
  // program holds.
  const Status locked = pci ? LockCard(*device, description.slot, options.lockFolder) : kKpStatusOk;
  if (locked != kKpStatusOk) {
    std::lock_guard lock(g_CardKit.mutex);
    --g_CardKit.devicesOpen;
    return locked;
  }
  for (uint32_t i = 0; i < description.itemCount; ++i) {
    const ResourceItem& item = description.items[i];
    // Bus and interrupt items have no registers: a description with one bus, one I/O, one memory
    // and one interrupt item gives two spaces.
    if (item.kind == kItemIo || item.kind == kItemMemory) {
      device->spaces.push_back(KpAddressSpace{item.address, item.length, item.bar,
                                              item.kind, {}});
    }
  }
  device->record.size = sizeof(KpDevice);
  device->record.addressSpaceCount = static_cast<uint32_t>(device->spaces.size());
  // Taken only once the list is complete, because adding a space later could move the vector's
  // storage and leave this pointer dangling.
  device->record.addressSpaces = device->spaces.data();
  device->record.kitDevice = device.get();
  const Status status = LoadPlugin(device.get(), pluginName, options.pluginFolder);
  if (status != kKpStatusOk) {
    UnlockCard(*device);
    std::lock_guard lock(g_CardKit.mutex);
    --g_CardKit.devicesOpen;
    return status;
  }
  // Started last, so no failure path above has a clock thread to stop.
  if (device->card != nullptr && !options.cardClockByHand) {
    device->card->StartClockThread();
    device->cardClockStarted = true;
  }
  *handle = device.release();
  return kKpStatusOk;
}

}  // namespace

Status PciDeviceOpen(Device** handle, const CardDescription& description,
                     const char* pluginName, const OpenOptions& options) {
  return Open(handle, description, pluginName, options, true);
}

Status IsaDeviceOpen(Device** handle, const CardDescription& description,
                     const char* pluginName, const OpenOptions& options) {
  return Open(handle, description, pluginName, options, false);
}

// Takes things down in a fixed order. The interrupt thread runs plug-in code, so it stops first;
// the close callback lives in the library, so it runs before the unload. The card's lock goes
// after the clock has stopped, so another program gets the card only when this one has finished
// with it.
Status DeviceClose(Device* handle) {
  if (handle == nullptr) {
    return kKpStatusInvalidHandle;
  }
  // Takes ownership back from the caller, so the device is freed on return and the handle must not
  // be used again.
  std::unique_ptr<Device> device(handle);
  StopInterrupts(*device);
  if (device->callbacks.close != nullptr) {
    device->callbacks.close(device->driverContext);
  }
  Unload(device.get());
  if (device->cardClockStarted) {
    device->card->StopClockThread();
  }
  UnlockCard(*device);
  std::lock_guard lock(g_CardKit.mutex);
  --g_CardKit.devicesOpen;
  return kKpStatusOk;
}

}  // namespace cardkit
