// The screen's side of the USB pendant: what the pendant's input handlers ask of the
// view, done with the view's document, button panel and command history. The continuous
// jog, the view's per-axis jog flags and the spindle slider belong to the screen's jog
// and slider code, which hands them in as functions; without one that step does nothing.
#pragma once

#include <functional>

#include "devices/pendant_input.h"

class CncView;

class ViewPendant final : public PendantView {
public:
    explicit ViewPendant(CncView& view) : m_View(view) {}

    std::function<void(int axis, int direction)> jogContinuous;
    std::function<void()> clearJogFlags;
    std::function<void(int direction)> stepSpindleSlider;

    int JogMode() override;
    void PressJogModeButton(int button) override;
    void JogContinuous(int axis, int direction) override;
    void ClearJogFlags() override;
    void SubmitLine(const std::string& text, bool showLine) override;
    std::string NewestHistoryEntry() override;
    void PressScreenButton(int code) override;
    void StepSpindleSlider(int direction) override;
    void SendRunCommand() override;

private:
    CncView& m_View;
};
