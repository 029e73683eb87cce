// Signal inputs, jog and override inputs over the debounced input states.
#include "machine/input_functions.h"

#include <algorithm>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/state/job_mode.h"
#include "data/state/run_state.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

// Turns held inputs into single actions and into jog and override directions. PollInputFunctions
// latches one function code from the signal entries, maps it through ActionFor with the current
// run status and returns the action once; the latch opens only when no active entry matches any
// more. The direction and axis-select readers share only InputState with it. The functions return
// what was asked for and leave carrying it out to the caller.
int g_CurrentInputFunction = 0;
int g_InputFunctionEdge = 0;
int g_PauseFunctionHeld[app::kInputEntryCount];
int g_JogSelectState = 0;

namespace {

constexpr int kPauseOrResume = 101;
constexpr int kPause = 102;
constexpr int kResume = 103;
constexpr int kPauseAndHold = 104;
constexpr int kRun = 110;
constexpr int kRunL201 = 201;
constexpr int kRunL202 = 202;

constexpr int kStatusRunning = 1;
constexpr int kStatusPaused = 3;
constexpr int kStatusRamping = 4;
constexpr int kStatusDwellWait = 5;

constexpr int kInputCount = 64;

// The debounced state of a 0-based input; an input that is not assigned reads -1.
int InputState(int input) {
    if (g_SharedMemory == nullptr || input < 0 || input >= kInputCount) return -1;
    return LockedLoad(g_SharedMemory, shm::InputState, input);
}

int ActionFor(int code, int status) {
    const bool running = status == kStatusRunning;
    switch (code) {
        case kPauseOrResume:
            // The toggle pauses only a running machine, whereas the plain pause functions below
            // also act while the status is ramping.
            if (running) return machine::kInputActionPause;
            if (status == kStatusPaused) return machine::kInputActionResume;
            return status == kStatusDwellWait ? machine::kInputActionContinueDwell : 0;
        case kPause:
        case kPauseAndHold: return running || status == kStatusRamping ? machine::kInputActionPause : 0;
        case kResume:
            if (status == kStatusPaused) return machine::kInputActionResume;
            return status == kStatusDwellWait ? machine::kInputActionContinueDwell : 0;
        case kRun: return machine::kInputActionRun;
        case kRunL201: return machine::kInputActionRunL201;
        case kRunL202: return machine::kInputActionRunL202;
        default: return 0;
    }
}

// Of two direction inputs, the one that alone reads active: 1 the first, 0 the second,
// -1 neither or both. One not assigned leaves the other to decide alone.
int DirectionOf(int firstInput, int secondInput) {
    const int first = InputState(firstInput);
    const int second = InputState(secondInput);
    // Testing for "not 1" instead of 0 lets an unassigned input, which reads -1, count as
    // inactive.
    if (first == 1 && second != 1) return 1;
    if (second == 1 && first != 1) return 0;
    return -1;
}

}  // namespace

int PollInputFunctions() {
    g_InputFunctionEdge = 0;
    bool matched = false;
    for (int i = 0; i < g_SignalEntryCount && i < app::kInputEntryCount; ++i) {
        const SignalEntry& entry = g_SignalEntries[i];
        if (entry.active == 0) continue;
        if (InputState(entry.inputNumber) != entry.flag) {
            g_PauseFunctionHeld[i] = 0;
            continue;
        }
        matched = true;
        // One function at a time: if a second input closes while the first is held, it is ignored,
        // even after the first opens, until a poll finds no match at all.
        if (g_CurrentInputFunction != 0) continue;
        if (entry.functionCode == kPauseAndHold) {
            // Skipped before the latch is taken, so the input is tried again on each poll and, if
            // still held when the jog ends, counts as a new edge then.
            if (g_JogInProgress != 0) continue;
            g_PauseFunctionHeld[i] = 1;
        }
        g_CurrentInputFunction = entry.functionCode;
        g_InputFunctionEdge = 1;
    }
    // Clearing only without a match is what makes a held input act once instead of on every poll.
    if (!matched) g_CurrentInputFunction = 0;
    if (g_InputFunctionEdge != 1) return 0;
    // The edge is used up even when the action is 0: a resume input closed while the machine runs
    // does nothing, and does not resume a later pause until it has been released and closed again.
    const int action = ActionFor(g_CurrentInputFunction, GetRunStatus());
    g_InputFunctionEdge = 2;
    return action;
}

bool AnyPauseFunctionHeld() {
    return std::any_of(std::begin(g_PauseFunctionHeld), std::end(g_PauseFunctionHeld),
                       [](int held) { return held != 0; });
}

int ReadJogDirectionInputs() {
    if (g_JogContinuous.load() != 0) return -1;
    return DirectionOf(g_HeightAdjust.upInput, g_HeightAdjust.downInput);
}

int PollJogAxisSelectInput() {
    // The stored state is not updated during a continuous jog, so a switch turned meanwhile is
    // reported by the first poll afterwards.
    if (g_JogContinuous.load() != 0) return -1;
    const int state = InputState(g_HeightAdjust.selectInput);
    if (state < 0) return -1;
    // The stored value is the inverse of the input. After a reset it is 0, which stands for an
    // input reading 1, so a first poll that reads 0 returns 1 as a change and the next one returns
    // 0.
    const int inverted = state == 0 ? 1 : 0;
    const bool changed = inverted != g_JogSelectState;
    g_JogSelectState = inverted;
    return changed ? 1 : 0;
}

int ReadOverrideInputs() { return DirectionOf(g_OverrideUpInput, g_OverrideDownInput); }

void ResetInputFunctions() {
    g_CurrentInputFunction = 0;
    g_InputFunctionEdge = 0;
    std::fill(std::begin(g_PauseFunctionHeld), std::end(g_PauseFunctionHeld), 0);
    g_JogSelectState = 0;
}
