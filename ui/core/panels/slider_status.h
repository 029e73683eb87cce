// The 100 ms refresh of the panel's sliders: a value a program set moves the slider, a
// value the operator dragged to becomes the spindle speed, the D/A output, the laser
// power or the pump output's rate (Max) and burst (Rev), and each slider's read-out shows
// its status text. Screen thread.
#pragma once

#include <string>

namespace uicore {

// Slider slots.
inline constexpr int kSpindleSlider = 0;
inline constexpr int kDacSlider = 1;
inline constexpr int kLaserSlider = 2;
inline constexpr int kPumpMaxSlider = 3;
inline constexpr int kPumpRevSlider = 4;

// The panel's sliders as the refresh sees them.
class SliderScreen {
public:
    virtual ~SliderScreen() = default;
    virtual bool Built(int slot) const = 0;
    // The slot's value: where the operator's last drag ended, or where the refresh put it.
    virtual float Value(int slot) const = 0;
    // Sets the slot's value and moves its slider there.
    virtual void Move(int slot, float value) = 0;
    virtual void SetStatusText(int slot, const std::string& text) = 0;
    // SubmitCommand, handled before this returns.
    virtual void SubmitCommand(const std::string& text, int direct, int showLines) = 0;
};

class SliderStatus {
public:
    // UpdateSliderStatus: spindle, D/A, laser, Max and Rev sliders in that order.
    void Update(SliderScreen& screen);

private:
    void UpdateSpindle(SliderScreen& screen);
    void UpdateDac(SliderScreen& screen);
    void UpdateLaser(SliderScreen& screen);
    void UpdatePumpMax(SliderScreen& screen);
    void UpdatePumpRev(SliderScreen& screen);

    int m_SpindleSpeed = -1;
    int m_SpindleLimit = -1;
    float m_SpindleSlider = -1.0f;
    float m_DacValue = -1.0f;
    float m_DacSlider = -1.0f;
    float m_LaserPercent = -1.0f;
    // The pump sliders start at 0, as their slots do: the start-up's pulse rate stands
    // until the operator or a program moves one.
    float m_PumpMax = 0.0f;
    float m_PumpRev = 0.0f;
};

}  // namespace uicore
