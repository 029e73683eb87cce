// The start-up settings and their defaults.
#include "data/settings/settings_startup.h"

// Holds the start-up settings with working defaults from process start, so they can be read before
// any reset. The initialisers and the reset repeat the same values and must be changed together.
int g_DemoFlag = 0;
int g_Dio48Register = app::kDefaultDio48Register;
int g_Dio24Register = app::kDefaultDio24Register;
int g_MotionQueueSetting = app::kMaxMotionQueueLength;

void ResetStartupSettings() {
    g_DemoFlag = 0;
    g_Dio48Register = app::kDefaultDio48Register;
    g_Dio24Register = app::kDefaultDio24Register;
    g_MotionQueueSetting = app::kMaxMotionQueueLength;
}
