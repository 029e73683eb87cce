// The screen's jogs: UM_JOG_START and UM_JOG_STOP from the axis buttons, the keyboard,
// the pendants and the control library become program lines run on the job thread, a
// step ("L91 L311") in the step modes and a move toward the nearest limit ("L90 L310")
// in the continuous modes. Every axis held together moves by the same travel and stops
// with the first to reach its limit.
//
// Screen thread only.
#pragma once

#include <cstdint>
#include <string>

namespace uicore {

// UM_JOG_STOP's axis half that releases every axis.
inline constexpr int kJogAllAxes = 9999;
inline constexpr int kJogAxisSlots = 8;
// "No target" of an axis that cannot or need not move.
inline constexpr float kNoJogTarget = 1e8f;

// The axes held for a continuous jog and their directions (1 plus, 0 minus).
extern int g_JogHeld[kJogAxisSlots];
extern int g_JogHeldDirection[kJogAxisSlots];

// What the jog handlers need of the view.
class JogScreen {
public:
    virtual ~JogScreen() = default;
    // SubmitCommand(text, direct, showLines 0): the run command, handled before this returns.
    virtual void SubmitJogLine(const std::string& text) = 0;
    virtual void FocusView() = 0;
};

// The jog word of UM_JOG_START and UM_JOG_STOP: axis in the low half, direction high.
inline std::intptr_t JogWord(int axis, int direction) { return direction * 65536 + axis; }

void OnJogStart(JogScreen& screen, std::intptr_t wParam);
void OnJogStop(JogScreen& screen, std::intptr_t wParam);
// The application lost the focus: a running screen jog is stopped (true), else false.
bool OnAppDeactivated(JogScreen& screen);

// The target of a continuous jog of `axis` in `direction`: the nearest limit less
// ADJTRANS=, or ±MAXTRANS= without one. An axis already at its limit reports the limit's
// notice with its letter and gets kNoJogTarget.
float ContinuousJogTarget(int axis, int direction);
// The held axes' continuous jog, submitted when at least one can move; false otherwise.
bool JogContinuousCommand(JogScreen& screen);
// A step of the current jog step in `direction`, only while the machine is idle.
void JogStepCommand(JogScreen& screen, int axis, int direction);

bool AnyJogAxisHeld();
// The axis's program position: machine position less local and work offsets.
float ProgramPosition(int axis);

void ResetJogControl();

}  // namespace uicore
