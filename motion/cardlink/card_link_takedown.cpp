// The exit's card take-down, in reverse of the bring-up, and the card link's start state.
#include "motion/cardlink/card_link.h"
#include "motion/state.h"

CardStartFlags g_CardStartFlags;

namespace {

// The card's interrupt stop, sent again while the plug-in refuses it; a card link that
// never accepts it is given up on so the exit goes on.
void StopCardInterrupts() {
    for (int attempt = 0; attempt < motion::kCardStopTries; ++attempt) {
        if (g_DriverLink.SendCardCommand(motion::kCardCommandInterrupt, 0, 0, 0) != 0) {
            return;
        }
    }
}

}  // namespace

// The plug-in stops touching the block and the ring once the interrupt is off and they
// are handed back, so they are freed last.
void TakeDownCard() {
    CardStartFlags& flags = g_CardStartFlags;
    if (flags.cardRegistersSet != 0) {
        g_DriverLink.ShutdownCard();
        flags.cardRegistersSet = 0;
    }
    if (flags.chipStarted != 0) {
        StopCardInterrupts();
        flags.chipStarted = 0;
    }
    if (flags.interruptEnabled != 0) {
        g_DriverLink.DisableInterrupt();
        flags.interruptEnabled = 0;
    }
    if (flags.sharedMemoryAllocated != 0) {
        g_DriverLink.FreeSharedMemory();
        flags.sharedMemoryAllocated = 0;
    }
    if (flags.motionQueueAllocated != 0) {
        g_DriverLink.FreeMotionQueue();
        flags.motionQueueAllocated = 0;
    }
}

int CloseCardLink() {
    const int closed = g_DriverLink.Close();
    g_SharedMemory = nullptr;
    return closed;
}

void ResetCardLinkState() {
    g_DriverLink.ReleaseAll();
    g_DriverLink.SetToolkitOptions({});
    g_DriverLink.SetMessageTrace(nullptr);
    g_CardStartFlags = {};
}
