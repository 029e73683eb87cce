// Calibration tables of the D/A outputs and the laser power ratio.
//
// Zero at process start; SetDefaultSettings gives the values.
#pragma once

namespace app {
constexpr int kDacCalibrationEntries = 12;
constexpr int kPwmDacCalibrationEntries = 31;
}  // namespace app

// Output steps of the card D/A per calibration point, and whether the table is used.
extern int g_DacCalibration[app::kDacCalibrationEntries];
extern int g_DacTableOn;
// The same for the PWM output used as a D/A, and the word kept after its table.
extern int g_PwmDacCalibration[app::kPwmDacCalibrationEntries];
extern int g_PwmDacTableWord;
extern int g_PwmDacTableOn;
extern float g_LaserPowerRatio;

// Puts every value of this header back to zero.
void ResetConverterSettings();
