// The pendant's input on the screen's thread: each input message turned into the mode,
// wheel jogs, override and spindle steps and key actions, and the pendant thread's
// requests (start or stop a continuous jog, run queued wheel steps). What only the screen
// can do (its jog mode buttons, sliders, command history, run command) it does through
// PendantView; everything here runs on the screen's thread.
#pragma once

#include <cstdint>
#include <string>

class PendantView {
public:
    virtual ~PendantView() = default;
    virtual int JogMode() = 0;                       // the screen's jog mode, 1 to 7
    virtual void PressJogModeButton(int button) = 0;
    // Submits a continuous jog of `axis` toward its limit in `direction` and marks the
    // axis jogging in the view's jog flags.
    virtual void JogContinuous(int axis, int direction) = 0;
    virtual void ClearJogFlags() = 0;
    // SubmitCommand as a direct line, shown as the current line or not.
    virtual void SubmitLine(const std::string& text, bool showLine) = 0;
    virtual std::string NewestHistoryEntry() = 0;
    // A screen button code pressed and released on the button panel.
    virtual void PressScreenButton(int code) = 0;
    // The spindle slider moved one step in `direction`, within its range.
    virtual void StepSpindleSlider(int direction) = 0;
    virtual void SendRunCommand() = 0;
};

// WM_PENDANT_INPUT of the first library (wParam 256 or 257) and of the second.
void OnPendantInputType1(PendantView& view, std::uintptr_t wParam, std::intptr_t lParam);
void OnPendantInputType2(PendantView& view, std::uintptr_t wParam, std::intptr_t lParam);
// The one the running library type wants; does nothing without a pendant thread.
void OnPendantInput(PendantView& view, std::uintptr_t wParam, std::intptr_t lParam);
// UM_PENDANT from the pendant thread.
void OnPendant(PendantView& view, std::intptr_t wParam, std::intptr_t lParam);

// The view's dispatch of a posted message: WM_PENDANT_INPUT (1201) and UM_PENDANT are
// handled (true); the idle message 1202 is taken and ignored; others are left (false).
bool HandlePendantMessage(PendantView& view, std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);

// The feed override one percent up or down within its limits, written to the driver.
void StepPendantFeedOverride(int direction);
