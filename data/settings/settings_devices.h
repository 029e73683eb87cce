// Settings of the devices that run on worker threads: the USB pendant, the serial remote
// control and keypad terminal, the outside control library, the gas console, torch and
// laser height control and the A/D monitor meter.
//
// The structures are the ones the device threads read. Zero at process start;
// SetDefaultSettings and the settings file give the values.
#pragma once

#include <cstdint>
#include <string>

#include "data/settings/settings.h"

namespace app {
// Display places of the USB pendant, and the map entry of a place with no axis.
constexpr int kPendantPlaces = 5;
constexpr std::uint8_t kPendantNoAxis = 255;
// A serial device letter that was not given, as an integer.
constexpr int kUnsetDeviceValue = 100000000;
// The keypad terminal's code texts: at most 9 bytes each.
constexpr int kKeypadTextSize = 10;
// Height control feed tables: entries in all.
constexpr int kHeightFeedEntries = 4;
// Lowest height control deadbands, volts.
constexpr float kMinThcDeadband = 0.1f;
constexpr float kMinLhcDeadband = 0.001f;
// Torch feed of the move to the cutting height when "THC=" F is not given.
constexpr float kDefaultThcFeed = 20.0f;
// Samples the card A/D is read at per second ("THCDIV=").
constexpr int kAdSampleRate = 500;
}  // namespace app

// ---- USB pendant ("XHC=")
extern int g_PendantType;  // 0 none, 1 first library, 2 second library
extern int g_PendantDisplayMs;
extern int g_PendantSecondMs;
extern char g_PendantAxisLetters[app::kPendantPlaces + 1];
extern int g_PendantAxisCount;
// Axis slot per pendant place (kPendantNoAxis none), built after the last line.
extern std::uint8_t g_PendantAxisMap[app::kPendantPlaces];
extern int g_PendantMappedCount;

// ---- Serial remote control ("MPG=", "MPGDIR=") and keypad terminal ("KEYPAD=",
// "KEYPADDIR="); the first of the two with a port wins.
extern int g_MpgComPort;
extern int g_MpgBaud;
extern int g_MpgOptionS;
extern std::string g_MpgFolder;
extern int g_KeypadComPort;
extern int g_KeypadBaud;
extern int g_KeypadType;
extern int g_KeypadOptionS;
extern std::string g_KeypadFolder;

// The terminal's code texts, chosen by its type (NUL-terminated bytes).
struct KeypadTexts {
    char clearScreen[app::kKeypadTextSize];
    char cursorPosition[app::kKeypadTextSize];
    char initialise[app::kKeypadTextSize];
    char identityAnswer[app::kKeypadTextSize];
    char afterIdentification[app::kKeypadTextSize];
};
extern KeypadTexts g_KeypadTexts;

// ---- Outside control library ("COMDLL=", "MOBILEDLL=")
class CComDll {
public:
    // Mode 1 from "COMDLL=", 2 from "MOBILEDLL="; the last call wins. The link
    // (devices/control_library_link.h) loads the library they name.
    void SetControlDllPath(const char* path, int mode);
    const std::string& Path() const { return path_; }
    // 0 none (the program folder's library, signed on but never polled).
    int Mode() const { return mode_; }
    // The library could not be loaded: the link stays off.
    void ClearMode() { mode_ = 0; }
    void Reset();

private:
    std::string path_;
    int mode_ = 0;  // 0 none
};
extern CComDll g_ComDll;

// ---- Gas console ("AUTOGAS=")
struct AutoGasSettings {
    int configured;
    int dialect;       // T: 1 to 3
    int comPort;       // C
    int baud;          // B
    int processN;      // N
    int processG;      // G
    int replyDelayMs;  // D
    int startWaitMs;   // W
};
extern AutoGasSettings g_AutoGasSettings;

// ---- Torch height control: the live material configuration, which carries the
// "THC..." settings and the run state of the torch commands and the control loop.
struct ThcMaterialRecord {
    char Name[20];
    char Amps[20];
    char Psi[20];
    char TipImage[260];
    std::int64_t TorchOnTime;
    std::int64_t TorchOffTime;
    std::int64_t ThcDelay;
    std::int64_t CutHeightDelay;
    int ThcEnabled;      // "THC=" given
    int ThcPanelWanted;  // "THC=" given
    int ThcOn;
    int TorchOn;
    int AutoOn;
    int AdoptRequest;
    int SlowStartActive;
    float SlowStartPercent;
    float SavedFeedOverride;
    float SlowStartSeconds;
    int EarlyOffArmed;
    float EarlyOffLength;
    int TorchOutput;  // "THC=" O
    int ArcInput;     // "THC=" I
    int PierceHeightOn;
    int CutHeightOn;
    int ElevationOn;
    int Mode;
    float ThcLengthD;     // "THC=" D
    float TargetVoltage;  // "THC=" V
    float ArcVoltage;
    float PreviousArcVoltage;
    float FeedRate;
    float MinVoltage;  // "THCLIM=" L
    float MaxVoltage;  // "THCLIM=" H
    float ColdTime;         // "THC=" C
    float ColdPierceDelay;  // "THC=" W
    float PierceDelay;      // "THC=" S
    float EndDelay;         // "THC=" E
    float SlowStartTime;
    float SlowFeedPercent;
    float EarlyOffDistance;
    float PierceHeight;
    float CutHeight;
    float ElevationHeight;
    float ThcLengthL;  // "THC=" L
    float Deadband;    // "THC=" T
    float StepFeed[app::kHeightFeedEntries];       // "THC=" F, "THCVEL=" F
    float StepThreshold[app::kHeightFeedEntries];  // "THCVEL=" V
    int StepPeriod[app::kHeightFeedEntries];
    int StepCount;
    float DisableJump;  // "THCDISAB=" V
    float DisableTime;  // "THCDISAB=" T
    float CutHeightDelaySeconds;
    float ThcActiveDelay;
    float HeightFeed;     // "THC=" F
    float AdcScale;       // "THCDIV=" M
    float TouchDistance;  // "THC=" U
    int AutoButtonShown;  // "THCAUTO="
    int ThcButtonShown;   // "THCBTN="
    int PlasmaGas;
    int ShieldGas;
    int PlasmaPreflow;
    int ShieldPreflow;
    int PlasmaCutflow;
    int ShieldCutflow;
    int AdcSamples;  // "THCDIV=" B
};
static_assert(sizeof(ThcMaterialRecord) == 616);
extern ThcMaterialRecord g_ActiveThcConfig;

// ---- Laser height control ("LHC=", "LHCVEL=", "LHCDISAB=")
struct LhcSettings {
    int configured;
    int controlOn;
    int readingOn;
    float targetVoltage;
    float shownVoltage;
    float minVoltage;
    float maxVoltage;
    float deadband;
    float feeds[app::kHeightFeedEntries];
    float thresholds[app::kHeightFeedEntries];
    int stepPeriods[app::kHeightFeedEntries];
    int bandCount;
    float suspendJump;
    float suspendTime;
};
extern LhcSettings g_LhcSettings;

// ---- A/D monitor meter ("AD="); floats hold 1e8 when unset.
struct AdMonitorSettings {
    int port;  // C
    int type;  // T: 0 off, 1 scaled, 2 raw volts
    float l;   // type 1: two raw readings of the scale ...
    float h;
    float x;   // ... and the values shown for them
    float y;
    float scale;
    float offset;
    float lowLimit;  // A, in shown units
    float highLimit;  // B
    float rawLowLimit;
    float rawHighLimit;
    float rawReading;
    float shownReading;
    int panel;
};
extern AdMonitorSettings g_AdMonitor;

// Puts every setting of this header back to its start value.
void ResetDeviceSettings();
