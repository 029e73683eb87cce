// The D/A calibration dialogs' rules.
#include "ui/core/dialogs/dac_calibration_rules.h"

#include <cstdio>
#include <cstdlib>

#include "data/settings/settings_converters.h"
#include "data/texts/texts.h"
#include "machine/dac_maps.h"
#include "machine/spindle_output.h"
#include "motion/cardlink/card_link.h"
#include "motion/state.h"
#include "platform/c_numbers.h"

namespace uicore {
namespace {

// Labels the calibration points, drives the outputs with trial values and stores the accepted
// points. The automatic walk works on its own table, which starts as a copy of the live PWM map;
// the live maps are written here only by the two store functions, once every field is filled.
constexpr int kDacSteps = 10;
constexpr float kPwmSteps = 30.0f;

// Reads the leading whole number: "12.7" gives 12, and a text without digits gives 0.
int FieldValue(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

bool AllFilled(const std::vector<std::string>& fields, std::size_t count) {
    if (fields.size() != count) return false;
    for (const std::string& field : fields) {
        if (field.empty()) return false;
    }
    return true;
}

}  // namespace

int g_AutoPwmPoints[kAutoPwmEntries] = {};

std::string DacPointLabel(int k, float fullScale) {
    // At full scale 5, point 1 is 1 * 5 / 10 = 0.5 volts; point 10 takes full scale directly.
    const float volts = k >= kDacSteps ? fullScale : static_cast<float>(k) * fullScale / kDacSteps;
    char text[128];
    platform::FormatC(text, sizeof text, "%s %.1f %s", TranslateText("Set"), volts, TranslateText("Volts"));
    return text;
}

std::string PwmPointLabel(int i, float maxHz, float maxSpeed) {
    const bool byFrequency = maxHz != 0.0f;
    // With 400 Hz, point 1 is 400 / 30 = 13.3 and shows 13 Hz; with no frequency and speed 18000
    // it shows 600 RPM.
    const float value = (byFrequency ? maxHz : maxSpeed) / kPwmSteps * static_cast<float>(i);
    char text[128];
    platform::FormatC(text, sizeof text, "%.0f %s", value, TranslateText(byFrequency ? "Hz" : "RPM"));
    return text;
}

bool DacCalibrationOutput::Output(int code) {
    if (code == m_LastPosted) return false;
    const int before = g_DacCode;
    g_DacCode = code;
    if (PostDacValue(1) == 0) {
        // Goes back to the last code posted, or to the code found on entry if none was. The last
        // posted code is unchanged, so the same code can be tried again.
        g_DacCode = m_LastPosted >= 0 ? m_LastPosted : before;
        return false;
    }
    m_LastPosted = code;
    return true;
}

void OutputPwmMapValue(int value) {
    g_PwmMapValue = value;
    if (g_SharedMemory == nullptr) return;
    SpindlePercentToDac();
    g_DriverLink.UpdatePwmOutput();
}

bool StoreDacPoints(const std::vector<std::string>& fields) {
    if (!AllFilled(fields, machine::kDacMapPoints)) return false;
    for (int k = 0; k < machine::kDacMapPoints; ++k) g_DacCalibration[k] = FieldValue(fields[k]);
    // The entry after the last point repeats it.
    g_DacCalibration[machine::kDacMapPoints] = g_DacCalibration[machine::kDacMapPoints - 1];
    SaveDacMap();
    return true;
}

bool StorePwmPoints(const std::vector<std::string>& fields) {
    if (!AllFilled(fields, machine::kPwmDacMapPoints)) return false;
    for (int i = 0; i < machine::kPwmDacMapPoints; ++i) g_PwmDacCalibration[i] = FieldValue(fields[i]);
    g_PwmDacTableWord = g_PwmDacCalibration[machine::kPwmDacMapPoints - 1];
    SavePwmDacMap();
    return true;
}

void AutoPwmWalk::Start() {
    for (int i = 0; i < machine::kPwmDacMapPoints; ++i) g_AutoPwmPoints[i] = g_PwmDacCalibration[i];
    g_AutoPwmPoints[kLastStep + 1] = g_AutoPwmPoints[kLastStep];
    m_Step = 0;
}

bool AutoPwmWalk::Next(int value) {
    // The last point is not stored here: at step 29 the value is stored, the step becomes 30 and
    // false comes back, leaving point 30 to Done.
    if (m_Step >= kLastStep) return false;
    g_AutoPwmPoints[m_Step] = value;
    ++m_Step;
    return m_Step < kLastStep;
}

void AutoPwmWalk::Done(int value) {
    // Done may come before the last step; the points not reached then keep the values Start
    // copied.
    g_AutoPwmPoints[m_Step] = value;
    if (m_Step == kLastStep) g_AutoPwmPoints[kLastStep + 1] = g_AutoPwmPoints[kLastStep];
}

}  // namespace uicore
