// The plug-in's message protocol as both sides see it: the message numbers and the
// record message 1 fills. Header-only and standard library only, so the controller's
// card link and the plug-in build against the same numbers.
#pragma once

#include <cstdint>

// Plug-in message numbers, sent with the toolkit's plug-in call. Those not named here
// (0, 32, 33, above 36) are never sent and answer 0.
enum KpMessage : uint32_t {
  kKpIdentify = 1,                // data: KpVersionRecord
  kKpCheckVersion = 2,            // data: the controller's version text
  kKpSharedBlock = 3,             // data: KpDma of the shared block
  kKpMotionQueue = 4,             // data: KpDma of the segment ring
  kKpFreeSharedBlock = 5,
  kKpFreeMotionQueue = 6,
  kKpSetupDio48H = 7,
  kKpSetupDio24H = 8,
  kKpStartDemoMode = 9,
  kKpSimulateInterrupt = 10,
  kKpProgramStepTimers = 11,
  kKpLoadCounter0 = 12,
  kKpStartFrequencyCounters = 13,
  kKpReadFrequencyCounters = 14,
  kKpStartTimerOutput = 15,
  kKpResetCard = 16,              // result 2 identified, 0 failed
  kKpSendCardCommand = 17,        // command in CardCommandCode..CardCommandExtra
  kKpResetEngineState = 18,
  kKpRefreshOutputs = 19,
  kKpWritePort = 20,              // port and value in PortWriteIndex, PortWriteValue
  kKpReadInputs = 21,
  kKpShutdownCard = 22,
  kKpRasterBuffer0 = 23,          // data: KpDma
  kKpRasterBuffer1 = 24,          // data: KpDma
  kKpFreeRasterBuffers = 25,
  kKpPowerTable = 26,             // data: KpDma
  kKpFreePowerTable = 27,
  kKpStartFrequencyOutput = 28,
  kKpUpdateFrequencyOutput = 29,
  kKpStartPwmOutput = 30,
  kKpUpdatePwmOutput = 31,
  kKpStartCardInterrupt = 34,
  kKpVectorLaserOn = 35,          // result 0
  kKpVectorLaserOff = 36,         // result 0
};

// Filled by message 1. 104 bytes.
struct KpVersionRecord {
  int32_t version;
  char text[100];
};
static_assert(sizeof(KpVersionRecord) == 104);
