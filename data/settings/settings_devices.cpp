// Device settings: definition and reset.
#include "data/settings/settings_devices.h"

#include "data/settings/settings_zero.h"

// Keeps the settings of the pendant, serial devices, control library, gas console, height controls
// and A/D meter. ResetDeviceSettings zeroes the plain data, but clears the std::string folders and
// g_ComDll through their own methods, because overwriting a string object's bytes would corrupt
// it.
int g_PendantType;
int g_PendantDisplayMs;
int g_PendantSecondMs;
char g_PendantAxisLetters[app::kPendantPlaces + 1];
int g_PendantAxisCount;
std::uint8_t g_PendantAxisMap[app::kPendantPlaces];
int g_PendantMappedCount;

int g_MpgComPort;
int g_MpgBaud;
int g_MpgOptionS;
std::string g_MpgFolder;
int g_KeypadComPort;
int g_KeypadBaud;
int g_KeypadType;
int g_KeypadOptionS;
std::string g_KeypadFolder;
KeypadTexts g_KeypadTexts;

CComDll g_ComDll;
AutoGasSettings g_AutoGasSettings;
ThcMaterialRecord g_ActiveThcConfig;
LhcSettings g_LhcSettings;
AdMonitorSettings g_AdMonitor;

void CComDll::SetControlDllPath(const char* path, int mode) {
    // Assigning a null pointer to a std::string is undefined, so null is stored as an empty path.
    path_ = path != nullptr ? path : "";
    mode_ = mode;
}

void CComDll::Reset() {
    // Unlike ClearMode, which keeps the path, this drops both.
    path_.clear();
    mode_ = 0;
}

void ResetDeviceSettings() {
    ZeroSettings(g_PendantType, g_PendantDisplayMs, g_PendantSecondMs, g_PendantAxisLetters,
                 g_PendantAxisCount, g_PendantAxisMap, g_PendantMappedCount);
    ZeroSettings(g_MpgComPort, g_MpgBaud, g_MpgOptionS, g_KeypadComPort, g_KeypadBaud,
                 g_KeypadType, g_KeypadOptionS, g_KeypadTexts);
    g_MpgFolder.clear();
    g_KeypadFolder.clear();
    g_ComDll.Reset();
    // The torch record mixes settings with run state, so TorchOn and ArcVoltage are zeroed too.
    // The meter's floats become 0, not the 1e8 that marks them unset.
    ZeroSettings(g_AutoGasSettings, g_ActiveThcConfig, g_LhcSettings, g_AdMonitor);
}
