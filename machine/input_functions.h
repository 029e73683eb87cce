// The input monitor's reading of the operator's inputs: the signal inputs turned into
// one action each time one is pressed, and the jog, axis-select and override inputs.
#pragma once

#include "data/settings/settings.h"

// Input monitor actions of a signal input (0 none).
namespace machine {
constexpr int kInputActionPause = 1;
constexpr int kInputActionResume = 2;
constexpr int kInputActionRunL201 = 3;
constexpr int kInputActionRunL202 = 4;
constexpr int kInputActionRun = 5;
constexpr int kInputActionContinueDwell = 6;
}  // namespace machine

// The code of the signal input being held (0 none), whether it became current in the
// last poll (1) and was acted on (2), and per signal entry whether it is a held
// pause-and-hold input (code 104), which keeps a resume refused.
extern int g_CurrentInputFunction;
extern int g_InputFunctionEdge;
extern int g_PauseFunctionHeld[app::kInputEntryCount];
// The axis-select input's last state, inverted (1 while it reads inactive).
extern int g_JogSelectState;

// One poll of the signal inputs: the action (machine::kInputAction..., 0 none) of the
// input that became active in this poll, for the run status the machine is in. A held
// input acts once; another acts only after every signal input has been released.
int PollInputFunctions();
// Whether any pause-and-hold input is held.
bool AnyPauseFunctionHeld();

// The jog inputs: 1 plus, 0 minus, -1 neither (or both, or a continuous jog runs).
int ReadJogDirectionInputs();
// The axis-select input: 1 when its state changed since the last call, 0 unchanged,
// -1 while a continuous jog runs or no select input is assigned.
int PollJogAxisSelectInput();
// The override inputs: 1 up, 0 down, -1 neither.
int ReadOverrideInputs();

void ResetInputFunctions();
