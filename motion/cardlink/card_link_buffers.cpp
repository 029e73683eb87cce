// The buffers the card link locks and hands to the plug-in: the shared block, the segment
// ring, the raster row buffers and the power table.
//
// A buffer is handed over by message with its descriptor and taken back by message
// before it is unlocked, so the plug-in never reads memory that is gone. A buffer the
// plug-in refuses is unlocked at once: nobody else would hand it back.
#include <algorithm>
#include <cstring>
#include <limits>

#include "motion/cardlink/card_link.h"
#include "motion/raster_power_table.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

uint8_t* g_RasterBuffers[2] = {nullptr, nullptr};
uint8_t* g_PowerTable = nullptr;
void (*g_CloseBitmapHook)() = nullptr;

namespace {

constexpr uint32_t kBufferOptions = 8;

// A zeroed contiguous buffer, or null when the toolkit gave no descriptor or a zero handle.
KpDma* LockBuffer(cardkit::Device* device, uint32_t bytes) {
    void* address = nullptr;
    KpDma* dma = nullptr;
    cardkit::DmaContigBufLock(device, &address, kBufferOptions, bytes, &dma);
    if (dma == nullptr || dma->handle == 0 || dma->address == nullptr) {
        return nullptr;
    }
    std::memset(dma->address, 0, bytes);
    return dma;
}

// Unlocks the buffer and clears the controller's pointer to it.
template <class T>
void Unlock(KpDma*& dma, T*& user) {
    if (dma == nullptr) {
        return;
    }
    if (static_cast<void*>(user) == dma->address) {
        user = nullptr;
    }
    cardkit::DmaBufUnlock(dma);
    dma = nullptr;
}

}  // namespace

// Locks `bytes`, points `user` at them and hands them over with `message`.
template <class T>
int CDriverMessage::HandOver(KpDma*& dma, T*& user, uint32_t bytes, uint32_t message) {
    if (!IsOpen() || dma != nullptr || bytes == 0) {
        return 0;
    }
    dma = LockBuffer(m_Device.handle, bytes);
    if (dma == nullptr) {
        return 0;
    }
    user = static_cast<T*>(dma->address);
    const uint32_t result = Send(message, dma);
    if (result != 1) {
        Unlock(dma, user);
    }
    return static_cast<int>(result);
}

// Takes the buffer back with `message`, then unlocks it.
template <class T>
int CDriverMessage::TakeBack(KpDma*& dma, T*& user, uint32_t message) {
    if (!IsOpen()) {
        return 0;
    }
    const uint32_t result = Send(message);
    Unlock(dma, user);
    return static_cast<int>(result);
}

int CDriverMessage::AllocSharedMemory() {
    return HandOver(m_SharedDma, g_SharedMemory, sizeof(AppDriverSharedMemory), kKpSharedBlock);
}

int CDriverMessage::AllocMotionQueue() {
    const uint64_t bytes = static_cast<uint64_t>(std::max(g_MotionQueueLength, 0)) *
                           sizeof(MotionRecord);
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        return 0;
    }
    return HandOver(m_RingDma, g_MotionRecords, static_cast<uint32_t>(bytes), kKpMotionQueue);
}

int CDriverMessage::FreeSharedMemory() {
    return TakeBack(m_SharedDma, g_SharedMemory, kKpFreeSharedBlock);
}

int CDriverMessage::FreeMotionQueue() {
    return TakeBack(m_RingDma, g_MotionRecords, kKpFreeMotionQueue);
}

void CDriverMessage::UnlockRasterBuffers() {
    Unlock(m_RasterDma[0], g_RasterBuffers[0]);
    Unlock(m_RasterDma[1], g_RasterBuffers[1]);
}

int CDriverMessage::AllocRasterBuffers(int bytes) {
    FreeRasterBuffers();
    if (g_SharedMemory != nullptr) {
        RunUnderInterruptLock([] {
            Store(g_SharedMemory, shm::RasterBufferFull, 0, 0);
            Store(g_SharedMemory, shm::RasterBufferFull, 1, 0);
        });
    }
    if (!IsOpen() || bytes <= 0) {
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        m_RasterDma[i] = LockBuffer(m_Device.handle, static_cast<uint32_t>(bytes));
        if (m_RasterDma[i] == nullptr) {
            UnlockRasterBuffers();
            return 0;
        }
        g_RasterBuffers[i] = static_cast<uint8_t*>(m_RasterDma[i]->address);
    }
    const uint32_t first = Send(kKpRasterBuffer0, m_RasterDma[0]);
    if (first != 1) {
        return static_cast<int>(first);
    }
    return static_cast<int>(Send(kKpRasterBuffer1, m_RasterDma[1]));
}

int CDriverMessage::FreeRasterBuffers() {
    if (!IsOpen() || m_RasterDma[0] == nullptr || m_RasterDma[1] == nullptr) {
        return 0;
    }
    const uint32_t result = Send(kKpFreeRasterBuffers);
    UnlockRasterBuffers();
    return static_cast<int>(result);
}

// The table is filled before it is handed over, so the plug-in never sees it half made.
int CDriverMessage::AllocPowerTable() {
    FreePowerTable();
    const AppDriverSharedMemory* block = g_SharedMemory;
    if (!IsOpen() || block == nullptr) {
        return 0;
    }
    const int32_t last = Load(block, shm::PowerTableLast);
    const int64_t bytes = (static_cast<int64_t>(last) + 1) * sizeof(PowerTableEntry);
    if (last < 0 || bytes > std::numeric_limits<uint32_t>::max()) {
        return 0;
    }
    m_PowerTableDma = LockBuffer(m_Device.handle, static_cast<uint32_t>(bytes));
    if (m_PowerTableDma == nullptr) {
        return 0;
    }
    g_PowerTable = static_cast<uint8_t*>(m_PowerTableDma->address);
    FillPowerTable(g_PowerTable, last, Load(block, shm::RasterPixelsPerStep),
                   Load(block, shm::RasterKind), Load(block, shm::PowerTableOrder));
    return static_cast<int>(Send(kKpPowerTable, m_PowerTableDma));
}

int CDriverMessage::FreePowerTable() {
    if (!IsOpen() || m_PowerTableDma == nullptr) {
        return 0;
    }
    return TakeBack(m_PowerTableDma, g_PowerTable, kKpFreePowerTable);
}

void CDriverMessage::ReleaseAll() {
    if (m_Device.handle != nullptr) {
        Brenlok_DeviceClose(m_Device);
    }
    Unlock(m_SharedDma, g_SharedMemory);
    Unlock(m_RingDma, g_MotionRecords);
    Unlock(m_PowerTableDma, g_PowerTable);
    UnlockRasterBuffers();
    if (m_DriverOpen) {
        Brenlok_LibUninit();
        m_DriverOpen = false;
    }
    m_NoCard = false;
    m_VectorLaser = -1;
}
