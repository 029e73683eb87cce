// The card command queue and its byte protocol on the output register.
#include "driver/card_queue.h"

#include <cstring>

#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "data/shared/shared_fields.h"

CardCommandQueue g_KpCardQueue{};

namespace {

constexpr int kHandshakeReads = 1000;

// The answer bits of card command 253 span the card answer fields from CardAnswer0 up to
// the answer slots: bit address v lands in byte v / 8 of this range.
constexpr size_t kAnswerBitsOffset = offsetof(AppDriverSharedMemory, CardAnswer0);
constexpr size_t kAnswerBitsBytes =
    offsetof(AppDriverSharedMemory, CardAnswerState) - kAnswerBitsOffset;
static_assert(kAnswerBitsOffset == 11694 && kAnswerBitsBytes == 51);
inline constexpr SharedField<uint8_t[kAnswerBitsBytes], kAnswerBitsOffset> kCardAnswerBits{};
constexpr size_t kAnswerSlots = std::extent_v<decltype(AppDriverSharedMemory::CardAnswerState)>;

// One byte on the lane: strobe raised with the byte, then dropped with the byte still
// there; the run line stays set throughout.
void SendByte(uint8_t byte, uint32_t strobe) {
  const uint32_t lane = static_cast<uint32_t>(Load(g_KpShared, shm::OutputRegister)) |
                        (static_cast<uint32_t>(byte) << 16);
  KpWriteOutputRegister(lane | ((4u + strobe) << 24));
  KpWriteOutputRegister(lane | (4u << 24));
}

struct Handshake {
  bool acknowledged;  // the acknowledge bit rose within the reads allowed
  uint32_t kept;      // the last status word that still had the busy bit set
};

// The handshake of an acknowledged command: the kept word's answer bit is the card's
// answer, worth anything only when the card acknowledged.
Handshake AwaitAcknowledge() {
  uint32_t word = KpReadStatus();
  for (int reads = 1; (word & kStatusAnswer) == 0 && reads < kHandshakeReads; ++reads) {
    word = KpReadStatus();
  }
  const bool acknowledged = (word & kStatusAnswer) != 0;
  uint32_t kept = word | kStatusBusy;
  uint32_t current = kept;
  for (int reads = 0; (current & kStatusBusy) != 0 && reads < kHandshakeReads; ++reads) {
    kept = current;
    current = KpReadStatus();
  }
  return {acknowledged, kept};
}

// Stores a 253 answer: the bit at address v, and the state of the answer slot named by
// the extra byte. Addresses beyond the answer bytes and slot numbers beyond the slots
// are dropped rather than written over the fields that follow.
void StoreAnswer(uint32_t address, uint8_t extra, uint32_t kept) {
  const size_t byte = address >> 3;
  if (byte < kAnswerBitsBytes) {
    const uint8_t bit = static_cast<uint8_t>(1u << (address & 7));
    uint8_t bits = Load(g_KpShared, kCardAnswerBits, byte);
    bits = (kept & kStatusAnswer) != 0 ? (bits | bit) : (bits & ~bit);
    Store(g_KpShared, kCardAnswerBits, byte, bits);
  }
  const size_t slot = extra & 0x0F;
  if (slot < kAnswerSlots) {
    Store(g_KpShared, shm::CardAnswerState, slot, static_cast<uint8_t>((extra >> 4) & 3));
  }
}

void SendEntry(const CardCommandEntry& entry) {
  if (entry.code == kCardCmdInfoRead) {
    SendByte(static_cast<uint8_t>(entry.value), 1);
    SendByte(static_cast<uint8_t>(entry.value >> 8), 2);
  } else {
    if ((entry.flags & 2) != 0) {
      SendByte(static_cast<uint8_t>(entry.value), 1);
    }
    if ((entry.flags & 4) != 0) {
      SendByte(entry.extra, 2);
    }
  }
  SendByte(entry.code, 3);
  if (entry.code >= kCardCmdInfoRead) {
    const Handshake handshake = AwaitAcknowledge();
    // A read the card never acknowledged has no answer: the bit and the slot keep what
    // they held, so a waiting screen times out rather than show an old answer as new.
    if (entry.code == kCardCmdInfoRead && handshake.acknowledged) {
      StoreAnswer(entry.value & 0xFFFF, entry.extra, handshake.kept);
    }
  }
}

}  // namespace

void KpQueueCardCommand(uint8_t code, int mode, uint32_t value, uint8_t extra) {
  CardCommandEntry& entry = g_KpCardQueue.entries[g_KpCardQueue.writeIndex];
  entry.code = code;
  entry.value = value;
  entry.extra = extra;
  entry.flags = mode == 0 ? 1 : mode == 1 ? 3 : 7;
  g_KpCardQueue.writeIndex = (g_KpCardQueue.writeIndex + 1) & kCardQueueMask;
}

int KpSendCardCommands() {
  while (KpCardQueuePending()) {
    CardCommandEntry& entry = g_KpCardQueue.entries[g_KpCardQueue.readIndex];
    SendEntry(entry);
    entry.flags = 0;
    g_KpCardQueue.readIndex = (g_KpCardQueue.readIndex + 1) & kCardQueueMask;
  }
  return 0;
}

bool KpCardQueuePending() { return g_KpCardQueue.entries[g_KpCardQueue.readIndex].flags != 0; }

void KpDropCardCommands() {
  while (KpCardQueuePending()) {
    g_KpCardQueue.entries[g_KpCardQueue.readIndex].flags = 0;
    g_KpCardQueue.readIndex = (g_KpCardQueue.readIndex + 1) & kCardQueueMask;
  }
}

void KpClearCardQueue() { std::memset(&g_KpCardQueue, 0, sizeof(g_KpCardQueue)); }
