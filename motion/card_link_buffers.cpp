// The buffers the card link locks and hands to the plug-in: the shared block, the segment
// ring, the raster row buffers and the power table.
//
// A buffer is handed over by message with its descriptor and taken back by message
// before it is unlocked, so the plug-in never reads memory that is gone. A buffer the
// plug-in refuses is unlocked at once: nobody else would hand it back.
#include <cstring>
#include <limits>

#include "motion/card_link.h"
#include "motion/raster_power_table.h"
#include "motion/shared/controller_access.h"
#include "motion/shared/shared_fields.h"
#include "motion/state.h"

uint8_t* g_RasterBuffers[2] = {nullptr, nullptr};
uint8_t* g_PowerTable = nullptr;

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

int CDriverMessage::AllocSharedMemory() {
    if (!IsOpen() || m_SharedDma != nullptr) {
        return 0;
    }
    m_SharedDma = LockBuffer(m_Device.handle, sizeof(AppDriverSharedMemory));
    if (m_SharedDma == nullptr) {
        return 0;
    }
    g_SharedMemory = static_cast<AppDriverSharedMemory*>(m_SharedDma->address);
    const uint32_t result = Send(kKpSharedBlock, m_SharedDma);
    if (result != 1) {
        Unlock(m_SharedDma, g_SharedMemory);
    }
    return static_cast<int>(result);
}

int CDriverMessage::AllocMotionQueue() {
    if (!IsOpen() || m_RingDma != nullptr || g_MotionQueueLength <= 0) {
        return 0;
    }
    const auto bytes = static_cast<uint32_t>(g_MotionQueueLength) * sizeof(MotionRecord);
    m_RingDma = LockBuffer(m_Device.handle, static_cast<uint32_t>(bytes));
    if (m_RingDma == nullptr) {
        return 0;
    }
    g_MotionRecords = static_cast<MotionRecord*>(m_RingDma->address);
    const uint32_t result = Send(kKpMotionQueue, m_RingDma);
    if (result != 1) {
        Unlock(m_RingDma, g_MotionRecords);
    }
    return static_cast<int>(result);
}

int CDriverMessage::FreeSharedMemory() {
    if (!IsOpen()) {
        return 0;
    }
    const uint32_t result = Send(kKpFreeSharedBlock);
    Unlock(m_SharedDma, g_SharedMemory);
    return static_cast<int>(result);
}

int CDriverMessage::FreeMotionQueue() {
    if (!IsOpen()) {
        return 0;
    }
    const uint32_t result = Send(kKpFreeMotionQueue);
    Unlock(m_RingDma, g_MotionRecords);
    return static_cast<int>(result);
}

void CDriverMessage::UnlockRasterBuffers() {
    Unlock(m_RasterDma[0], g_RasterBuffers[0]);
    Unlock(m_RasterDma[1], g_RasterBuffers[1]);
}

void CDriverMessage::UnlockPowerTable() { Unlock(m_PowerTableDma, g_PowerTable); }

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
    const uint32_t result = Send(kKpFreePowerTable);
    UnlockPowerTable();
    return static_cast<int>(result);
}

void CDriverMessage::ReleaseAll() {
    if (m_Device.handle != nullptr) {
        Brenlok_DeviceClose(m_Device);
    }
    Unlock(m_SharedDma, g_SharedMemory);
    Unlock(m_RingDma, g_MotionRecords);
    UnlockPowerTable();
    UnlockRasterBuffers();
    if (m_DriverOpen) {
        Brenlok_LibUninit();
        m_DriverOpen = false;
    }
    m_NoCard = false;
    m_VectorLaser = -1;
}
