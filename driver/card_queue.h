// The card command queue: one-byte card commands, with up to two argument bytes, sent to
// the card through the byte lane and strobes of its output register.
//
// Producers (the engine at interrupt time, messages 16, 17, 34, 35, 36) and the senders
// (the engine at each pass, messages 16, 17, 34) all run under the interrupt lock, so the
// plain indexes need no lock of their own. The queue has no full check: a producer that
// runs 128 entries ahead of the sender overwrites unsent entries, so every producer sends
// (or lets the engine send) within a tick's worth of commands.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct CardCommandEntry {
  uint8_t flags;   // 0 empty; 1 code only; 3 code and value byte; 7 code, value and extra
  uint8_t code;
  uint32_t value;  // low byte is the value byte; for 253 the second byte is sent too
  uint8_t extra;   // second argument byte; for 253 the answer slot and its state instead
};
#pragma pack(pop)
static_assert(sizeof(CardCommandEntry) == 7);

inline constexpr int kCardQueueLength = 128;
inline constexpr uint16_t kCardQueueMask = 0x7F;

struct CardCommandQueue {
  CardCommandEntry entries[kCardQueueLength];
  uint16_t writeIndex;
  uint16_t readIndex;
};
extern CardCommandQueue g_KpCardQueue;

// Card command codes the plug-in sends itself.
inline constexpr uint8_t kCardCmdInterrupt = 225;  // value 1 starts, alone stops
inline constexpr uint8_t kCardCmdStepLines = 227;
inline constexpr uint8_t kCardCmdSetting228 = 228;
inline constexpr uint8_t kCardCmdVectorLaser = 233;
inline constexpr uint8_t kCardCmdInfoRead = 253;
inline constexpr uint8_t kCardCmdHalt = 254;

// Output register bits used while sending.
inline constexpr uint32_t kRunLine = 1u << 26;
inline constexpr uint32_t kStatusBusy = 1u << 16;
inline constexpr uint32_t kStatusAnswer = 1u << 17;

// Writes the entry at the write index and advances it: flags 1 for mode 0, 3 for mode 1,
// 7 for any higher mode. Never sends.
void KpQueueCardCommand(uint8_t code, int mode, uint32_t value, uint8_t extra);
// Sends every queued entry from the read index on, in order, up to the first empty one.
// Commands the card acknowledges (253 and above) wait for its handshake, at most 1,000
// status reads per phase. Returns 0.
int KpSendCardCommands();
// The entry at the read index is queued.
bool KpCardQueuePending();
// Marks every queued entry empty without sending it (demo mode: no card to send to).
void KpDropCardCommands();
// Empty queue, indexes 0: the state at load.
void KpClearCardQueue();
