// D/A calibration tables and the laser power ratio: definition and reset.
#include "data/settings/settings_converters.h"

#include "data/settings/settings_zero.h"

int g_DacCalibration[app::kDacCalibrationEntries];
int g_DacTableOn;
int g_PwmDacCalibration[app::kPwmDacCalibrationEntries];
int g_PwmDacTableWord;
int g_PwmDacTableOn;
float g_LaserPowerRatio;

void ResetConverterSettings() {
    ZeroSettings(g_DacCalibration, g_DacTableOn, g_PwmDacCalibration, g_PwmDacTableWord,
                 g_PwmDacTableOn, g_LaserPowerRatio);
}
