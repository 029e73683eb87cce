// The settings start-up needs before the motion card is opened, taken from the settings
// file by PreReadMachineIni.
#pragma once

namespace app {
constexpr int kDefaultDio48Register = 2;
constexpr int kDefaultDio24Register = 4;
// Motion records in the segment ring: the default and the bounds a setting is held to.
constexpr int kMaxMotionQueueLength = 5000;
constexpr int kMinMotionQueueLength = 256;
constexpr char kDefaultAxisLetters[] = "XYZWUVAB";
}  // namespace app

// Demo mode as the settings file asks for it (non-zero: run without a card); start-up
// sets it when the operator chooses demo mode.
extern int g_DemoFlag;
// Register values handed to the card link for the 48-line and 24-line I/O boards.
extern int g_Dio48Register;
extern int g_Dio24Register;
// Length of the segment ring the settings ask for, in motion records; start-up
// allocates the ring with it (g_MotionQueueLength once the ring exists).
extern int g_MotionQueueSetting;

// Puts the start-up settings back to their defaults.
void ResetStartupSettings();
