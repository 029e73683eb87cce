// CheckInputActions over the enable and signal entries of the settings file.
#include "machine/input_actions.h"

#include <cstring>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/state/job_mode.h"
#include "data/state/run_state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

// Turns the debounced input states into one stop request in shared memory. CheckInputActions walks
// the enable entries first and the signal entries after them, and stores what it raises together
// with the 1-based number of the entry, which InputActionName later turns into text. A request
// once raised is returned unchanged by later calls until something clears it; a preview or a
// follow-up job does so here. The trigger numbers outlive the request until ResetInputActions.
int g_InputStopTrigger = 0;
int g_InputFunctionTrigger = 0;

namespace {

// Stop condition kinds.
constexpr int kStopNow = 1;
constexpr int kStopAtNextPoint = 2;
constexpr int kPause = 3;
constexpr int kStopUnlessJogging = 4;
// Input functions that stop the machine.
constexpr int kStartInterlock = 100;
constexpr int kPauseAndHold = 104;

constexpr int kRunStatusPausing = 2;
constexpr int kRunStatusPaused = 3;

int Request() { return LockedLoad(g_SharedMemory, shm::InputStopRequest); }
void SetRequest(int request) { LockedStore(g_SharedMemory, shm::InputStopRequest, request); }

// An enable input trips when it reads 0, so the known flag is needed too: a state word that is 0
// only because the input has not settled yet must not stop the machine.
bool InputKnownAndOff(int input) {
    return LockedLoad(g_SharedMemory, shm::InputStateKnown, input) == 1 &&
           LockedLoad(g_SharedMemory, shm::InputState, input) == 0;
}

bool MachinePaused() {
    const int status = GetRunStatus();
    return status == kRunStatusPausing || status == kRunStatusPaused;
}

// The request a tripped condition raises now, 0 when it raises none.
int ConditionRequest(const EnableEntry& entry, int current) {
    // Only kind 1 replaces a request raised earlier in the pass. A kind 2 entry followed by a kind
    // 1 entry ends with request 1 and the second entry as trigger; in the reverse order the kind 2
    // entry yields 0 and changes nothing.
    switch (entry.kind) {
        case kStopNow: return kStopNow;
        case kStopAtNextPoint: return current == 0 ? kStopAtNextPoint : 0;
        case kPause: return current == 0 && !MachinePaused() && g_JogContinuous.load() == 0 ? kPause : 0;
        // Kind 4 is raised as request 2, so the value 4 never reaches the shared request word.
        case kStopUnlessJogging: return current == 0 && g_JogInProgress == 0 ? kStopAtNextPoint : 0;
        default: return 0;
    }
}

// True when an axis that needed no homing before does now.
bool MarkAxesForHoming(const char* axes) {
    bool marked = false;
    for (int axis = 0; axis < GetAxisCount() && axis < app::kMaxAxes; ++axis) {
        if (g_AxisLetters[axis] != ' ' && std::strchr(axes, g_AxisLetters[axis]) != nullptr) {
            // The flag is read before it is set. A condition that stays tripped therefore returns
            // true once, and the idle poll does not redraw the screen each time.
            marked = marked || g_HomingPending[axis] == 0;
            g_HomingPending[axis] = 1;
        }
    }
    return marked;
}

}  // namespace

int CheckInputActions(int forStart, int act) {
    if (g_SharedMemory == nullptr) return 0;
    if (g_PreviewMode.load() != 0 || g_FollowUpJob.load() != 0) {
        SetRequest(0);
        return 0;
    }
    if (Request() != 0) return Request();
    const EnableEntry* remembered = nullptr;
    for (int i = 0; i < g_EnableEntryCount; ++i) {
        const EnableEntry& entry = g_EnableEntries[i];
        if (entry.active == 0 || !InputKnownAndOff(entry.inputNumber)) continue;
        const int request = ConditionRequest(entry, Request());
        if (request == 0) continue;
        // A pause leaves the homing flags alone.
        if (entry.kind != kPause) remembered = &entry;
        if (act != 0) {
            SetRequest(request);
            g_InputStopTrigger = i + 1;
        }
    }
    // MarkAxesForHoming stands before the act test so that the flags are set in both modes; only
    // the redraw is limited to act 0.
    if (remembered != nullptr && remembered->axes[0] != '\0' && MarkAxesForHoming(remembered->axes) && act == 0) {
        // Idle: the screen shows the axes that now need homing.
        WriteDisplayAxisStates();
        PublishDisplayPosition();
    }
    if (act == 0) return 0;
    if (Request() != 0) return Request();
    for (int i = 0; i < g_SignalEntryCount; ++i) {
        const SignalEntry& entry = g_SignalEntries[i];
        if (entry.active == 0 || LockedLoad(g_SharedMemory, shm::InputState, entry.inputNumber) != 1) continue;
        // A held pause-and-hold input refuses a start but not a jog, while the start interlock
        // raises its request in either case.
        const bool holdRefuses = entry.functionCode == kPauseAndHold && forStart != 0 && g_JogInProgress == 0;
        if (entry.functionCode == kStartInterlock || holdRefuses) {
            SetRequest(kStopNow);
            g_InputFunctionTrigger = i + 1;
        }
    }
    return Request();
}

std::string InputActionName() {
    if (g_InputStopTrigger > 0 && g_InputStopTrigger <= g_EnableEntryCount) {
        return g_EnableEntries[g_InputStopTrigger - 1].label;
    }
    if (g_InputFunctionTrigger > 0 && g_InputFunctionTrigger <= g_SignalEntryCount) {
        return g_SignalEntries[g_InputFunctionTrigger - 1].label;
    }
    return {};
}

void ResetInputActions() {
    g_InputStopTrigger = 0;
    g_InputFunctionTrigger = 0;
}
