// Contiguous buffer lock and unlock: the memory the controller shares with the plug-in.
//
// Controller and plug-in live in one process, so a "locked" buffer is plain memory that
// stays put until it is unlocked; the descriptor's address is what both sides use.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/cardkit/device.h"

namespace cardkit {
namespace {

constexpr size_t kBufferAlignment = 64;
std::atomic<uint64_t> g_NextDmaHandle{1};

}  // namespace

Status DmaContigBufLock(Device* handle, void** address, uint32_t options, uint32_t bytes,
                        KpDma** descriptor) {
  if (descriptor != nullptr) {
    *descriptor = nullptr;
  }
  if (address != nullptr) {
    *address = nullptr;
  }
  if (handle == nullptr) {
    return kKpStatusInvalidHandle;
  }
  if (address == nullptr || descriptor == nullptr || bytes == 0) {
    return kKpStatusFailed;
  }
  const size_t rounded = (static_cast<size_t>(bytes) + kBufferAlignment - 1) /
                         kBufferAlignment * kBufferAlignment;
  void* memory = std::aligned_alloc(kBufferAlignment, rounded);
  if (memory == nullptr) {
    return kKpStatusFailed;
  }
  std::memset(memory, 0, rounded);
  auto* dma = new (std::nothrow) KpDma{g_NextDmaHandle.fetch_add(1), memory, bytes, options};
  if (dma == nullptr) {
    std::free(memory);
    return kKpStatusFailed;
  }
  *address = memory;
  *descriptor = dma;
  return kKpStatusOk;
}

Status DmaBufUnlock(KpDma* descriptor) {
  if (descriptor == nullptr || descriptor->handle == 0) {
    return kKpStatusInvalidHandle;
  }
  std::free(descriptor->address);
  descriptor->handle = 0;
  descriptor->address = nullptr;
  delete descriptor;
  return kKpStatusOk;
}

}  // namespace cardkit
