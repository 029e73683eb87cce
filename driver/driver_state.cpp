// Definitions of the plug-in's globals and their reset to the state at load.
#include "driver/driver_state.h"

#include "driver/card_queue.h"
#include "driver/timer_messages.h"

// Holds the plug-in's globals, all null or zero until the callbacks fill them.
const KpKitServices* g_KpServices = nullptr;
KpDevice* g_KpDevice = nullptr;
AppDriverSharedMemory* g_KpShared = nullptr;
void* g_KpRing = nullptr;
uint32_t g_KpRingBytes = 0;
uint8_t* g_KpRasterRow[2] = {nullptr, nullptr};
uint8_t* g_KpPowerTable = nullptr;
uint32_t g_KpRasterRowBytes[2] = {0, 0};
uint32_t g_KpPowerTableBytes = 0;

// Forgets the buffers without freeing them, and clears each size with its pointer so no stale
// length remains. The service table is kept, as it belongs to the loaded plug-in.
void KpResetDriverState() {
  g_KpDevice = nullptr;
  g_KpShared = nullptr;
  g_KpRing = nullptr;
  g_KpRingBytes = 0;
  g_KpRasterRow[0] = nullptr;
  g_KpRasterRow[1] = nullptr;
  g_KpPowerTable = nullptr;
  g_KpRasterRowBytes[0] = g_KpRasterRowBytes[1] = 0;
  g_KpPowerTableBytes = 0;
  KpClearCardQueue();
  KpResetTimerMessages();
}
