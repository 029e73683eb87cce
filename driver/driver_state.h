// The plug-in's own globals: the toolkit's service table, the device it was opened on and
// the buffers the controller handed over. The plug-in serves one card.
//
// Every field here is written and read only inside the plug-in's callbacks, which the
// toolkit runs under the interrupt lock (messages, interrupt entry, interrupt enable and
// disable) or before any of those can run (init, open, close).
#pragma once

#include <cstdint>

#include "data/shared/shared_block.h"
#include "platform/cardkit/plugin_abi.h"

// Set by KP_Init; the toolkit keeps the table alive while the plug-in is loaded.
extern const KpKitServices* g_KpServices;
// The driver context made register-access device by message 1.
extern KpDevice* g_KpDevice;
// The shared block (message 3 to 5) and the segment ring (message 4 to 6).
extern AppDriverSharedMemory* g_KpShared;
extern void* g_KpRing;
// Bytes of the ring buffer as locked: the engine never reads past it, whatever RingLength says.
extern uint32_t g_KpRingBytes;
// Raster row buffers (messages 23, 24 to 25) and the raster power table (26 to 27).
extern uint8_t* g_KpRasterRow[2];
extern uint8_t* g_KpPowerTable;
// Their sizes as locked: the raster duties never read past them, whatever the indexes say.
extern uint32_t g_KpRasterRowBytes[2];
extern uint32_t g_KpPowerTableBytes;

// Back to the state at load: no device, no buffers, an empty card command queue.
void KpResetDriverState();
