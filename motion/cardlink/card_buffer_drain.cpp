// The card's buffer-empty question and the wait on it.
//
// The card answers it as one bit of its information memory (bit address 0, in the first
// region, which the card otherwise leaves free), read with card command 253 through the
// card command message like any other information bit. That bit is this system's own
// addition to the card: the plug-in and its messages are unchanged.
#include "motion/cardlink/card_buffer_drain.h"

#include "data/state/run_state.h"
#include "motion/cardlink/card_link.h"
#include "motion/motion_queue.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr uint16_t kBufferEmptyBit = 0;
// Mode 2: the value's two bytes reach the card; the extra byte names answer slot 0 and
// marks it done (0x10) once the card has answered.
constexpr uint8_t kInfoReadMode = 2;
constexpr int kAnswerSlot = 0;
constexpr uint8_t kAnswerSlotDone = 0x10 | kAnswerSlot;

}  // namespace

int CDriverMessage::QueryCardBufferEmpty() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || !IsOpen() || Load(block, shm::DemoMode) != 0) {
        return -1;
    }
    // The plug-in fills the slot only when the card acknowledged: a slot still 0 after
    // the message means no answer, never an old one.
    Store(block, shm::CardAnswerState, kAnswerSlot, uint8_t{0});
    if (SendCardCommand(motion::kCardCommandInfoRead, kInfoReadMode, kBufferEmptyBit, kAnswerSlotDone) == 0 ||
        Load(block, shm::CardAnswerState, kAnswerSlot) != 1) {
        return -1;
    }
    const uint8_t bits = Load(block, shm::CardAnswer0, kBufferEmptyBit / 8);
    return (bits >> (kBufferEmptyBit % 8) & 1) != 0 ? 1 : 0;
}

bool WaitCardBufferEmpty() {
    for (int look = 0; look < motion::kCardDrainLooks; ++look) {
        if (RunStoppedOrClosing()) return false;
        if (g_DriverLink.QueryCardBufferEmpty() != 0) return true;
        g_MotionQueuePause();
    }
    return true;
}
