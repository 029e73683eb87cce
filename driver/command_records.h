// Command records (kind 9): small commands the controller puts into the ring so that they
// happen exactly at their place in the motion.
#pragma once

#include <cstdint>

// Card command sent for command 14 (the card's loop parameter).
inline constexpr uint8_t kCardCmdParameter232 = 232;

// Pulse-distance laser state set by command 9.
extern int32_t KpPulseDistance;
extern int32_t KpPulseTravel;
extern int32_t KpPulseLength;

// The record's command, from KpStepRecord in its first tick.
void KpExecuteCommandRecord(void* record);
