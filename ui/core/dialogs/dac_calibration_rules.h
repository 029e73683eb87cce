// The D/A calibration dialogs' rules without the toolkit: the buttons' texts, the raw
// output while calibrating, the points stored on OK and the automatic PWM walk.
#pragma once

#include <string>
#include <vector>

namespace uicore {

// "Set 0.5 Volts": point k (1 to 10) of the card D/A's map at full scale `fullScale`
// volts; point 10 shows full scale itself.
std::string DacPointLabel(int k, float fullScale);
// "13 Hz" or "600 RPM": point i (0 to 30) of the PWM map, by the maximum output frequency
// when it is set, else by the maximum speed.
std::string PwmPointLabel(int i, float maxHz, float maxSpeed);

// The card D/A driven with a raw code: a code is posted only when it differs from the
// one posted last; a refused post (no card D/A) puts the D/A code back.
class DacCalibrationOutput {
public:
    // True when the code was posted now.
    bool Output(int code);
    int LastPosted() const { return m_LastPosted; }

private:
    int m_LastPosted = -1;
};

// The PWM output driven with a map value (per mille): the duty recomputed and the card's
// PWM output reloaded at once. Nothing without a card link.
void OutputPwmMapValue(int value);

// OK's storing: every field must hold a value, else nothing is stored and false comes
// back. The live map takes the values and its file is rewritten (a file that cannot be
// written is left as it was, silently).
bool StoreDacPoints(const std::vector<std::string>& fields);
bool StorePwmPoints(const std::vector<std::string>& fields);

// The automatic calibration's work table: points 0 to 30 and a copy of point 30.
inline constexpr int kAutoPwmEntries = 32;
extern int g_AutoPwmPoints[kAutoPwmEntries];

// The walk through the 31 PWM points, one at a time.
class AutoPwmWalk {
public:
    static constexpr int kLastStep = 30;
    // The table starts as the live PWM map; step 0.
    void Start();
    // Stores `value` for the current point and moves on; false once the last point is
    // reached (Next is then disabled).
    bool Next(int value);
    // Stores `value` for the current point; at the last point its copy follows.
    void Done(int value);
    int Step() const { return m_Step; }

private:
    int m_Step = 0;
};

}  // namespace uicore
