// Card reset and identify, and the interval-timer waits.
//
// The card's 8254 counter 1 is the only clock the plug-in has at reset time: every wait
// here counts it down, and every loop has a read limit, so a card that stops answering
// ends a wait instead of hanging the caller.
#include "driver/card_reset.h"

#include "driver/card_queue.h"
#include "driver/card_registers.h"
#include "driver/driver_state.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int kTimerReadLimit = 2'000'000;
constexpr int kBootReadLimit = 1'000'000;
constexpr int kResetTries = 4;
constexpr int kIdentityChecks = 100;
constexpr uint32_t kKeepOutputLines = 0xF800FFFF;
constexpr int kIdentityFirstBit = 80;
constexpr int kIdentityLastBit = 159;

// Latches counter 1 and reads its count, low byte then high byte.
uint16_t ReadCounter1() {
  KpWrite32(Load(g_KpShared, shm::TimerCtl), 0x40);
  const CardRegisterRef counter = Load(g_KpShared, shm::Counter1);
  const uint8_t low = KpReadLowByte(counter);
  const uint8_t high = KpReadLowByte(counter);
  return static_cast<uint16_t>(low | high << 8);
}

void PulseResetLine() {
  KpWriteOutputRegister(KpReadOutputRegister() & ~kRunLine);
  KpWaitTimerCounts(20'000);
  KpWriteOutputRegister(KpReadOutputRegister() | kRunLine);
  for (int reads = 0; reads < kBootReadLimit && (KpReadStatus() & kStatusBusy) != 0; ++reads) {
  }
}

// Reads information-memory bits 80 to 159 (the identity text) one bit at a time. The
// answer slot 1 reads 2 while the read runs and 1 after its last bit.
void ReadIdentity() {
  Store(g_KpShared, shm::CardAnswerState, 1, uint8_t{0});
  for (int bit = kIdentityFirstBit; bit <= kIdentityLastBit; ++bit) {
    KpQueueCardCommand(kCardCmdInfoRead, 1, static_cast<uint32_t>(bit),
                       bit < kIdentityLastBit ? 0x21 : 0x11);
    KpSendCardCommands();
  }
}

bool IdentityRead() {
  if (Load(g_KpShared, shm::CardAnswerState, 1) == 1) {
    return true;
  }
  for (int check = 0; check < kIdentityChecks; ++check) {
    KpWaitTimerCounts(5'000);
    if (Load(g_KpShared, shm::CardAnswerState, 1) == 1) {
      return true;
    }
  }
  return false;
}

bool Identified() {
  return Load(g_KpShared, shm::CardVersionText, 0) == 'P' &&
         Load(g_KpShared, shm::CardVersionText, 1) == 'I' &&
         Load(g_KpShared, shm::CardVersionText, 2) == 'C';
}

// The fast card takes its step lines uninverted and both polarity bytes from the
// direction mask.
void ApplyCardKind() {
  if (Load(g_KpShared, shm::CardVersionText, 7) != 'Q') {
    Store(g_KpShared, shm::FastClock, 0);
    return;
  }
  Store(g_KpShared, shm::FastClock, 1);
  Store(g_KpShared, shm::StepInvertMask, 0);
  const auto polarity = static_cast<uint8_t>(Load(g_KpShared, shm::DirInvertMask));
  Store(g_KpShared, shm::PolarityByte, polarity);
  Store(g_KpShared, shm::PolarityByteCopy, polarity);
}

}  // namespace

int KpCheckTimerRunning() {
  KpMaskCardInterrupt();
  KpWrite32(Load(g_KpShared, shm::TimerCtl), 0x72);
  const CardRegisterRef counter = Load(g_KpShared, shm::Counter1);
  KpWrite32(counter, 0xFF);
  KpWrite32(counter, 0xFF);
  const uint16_t first = ReadCounter1();
  for (int reads = 0; reads < kTimerReadLimit; ++reads) {
    if (ReadCounter1() != first) {
      return 1;
    }
  }
  return 0;
}

void KpWaitTimerCounts(int n) {
  if (n <= 0) {
    return;
  }
  uint16_t previous = ReadCounter1();
  int64_t elapsed = 0;
  for (int reads = 0; elapsed < n && reads < kTimerReadLimit; ++reads) {
    const uint16_t now = ReadCounter1();
    if (now < previous) {
      elapsed += previous - now;
    } else if (now > previous) {
      elapsed += 65'535 + previous - now;
    }
    previous = now;
  }
}

int KpResetCard() {
  KpCheckTimerRunning();
  KpWriteOutputRegister((KpReadOutputRegister() & kKeepOutputLines) | kRunLine);
  KpWaitTimerCounts(10'000);
  bool identified = false;
  for (int attempt = 0; attempt < kResetTries && !identified; ++attempt) {
    PulseResetLine();
    ReadIdentity();
    identified = IdentityRead() && Identified();
  }
  if (!identified) {
    return 0;
  }
  ApplyCardKind();
  KpQueueCardCommand(kCardCmdStepLines, 1,
                     static_cast<uint8_t>(Load(g_KpShared, shm::StepInvertMask)), 0);
  KpQueueCardCommand(kCardCmdSetting228, 1,
                     static_cast<uint8_t>(Load(g_KpShared, shm::StepPulseTicks)), 0);
  KpSendCardCommands();
  return 2;
}
