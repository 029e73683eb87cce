// Defaults of the spindle and outputs, the height controls, the gas console, the A/D
// meter, the laser and probe settings, the pendant and the folders and programs.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "app/default_settings.h"
#include "app/default_settings_parts.h"
#include "app/settings.h"
#include "app/settings_devices.h"
#include "app/settings_folders.h"
#include "app/settings_laser.h"
#include "app/settings_outputs.h"
#include "app/settings_runtime.h"
#include "app/settings_workmodes.h"
#include "app/settings_zero.h"

namespace {

// Writes start values straight into the global settings, one function for each group of devices,
// with nothing returned. The groups do not depend on each other, but the folder defaults are built
// from g_ProgramFolder, which must be filled in first. Run after a settings file has been read,
// these functions would overwrite what it gave.
constexpr float kUnset = app::kUnsetFloat;

// A folder of the program folder, written as the settings file writes folders.
std::string ProgramSubfolder(const char* name) {
    // The folder is read at the call, so a later change of g_ProgramFolder does not reach a path
    // already built. The separator is added unconditionally: C:\CNC and homes give C:\CNC\homes.
    return std::string(g_ProgramFolder) + "\\" + name;
}

void SetThcDefaults() {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.ThcOn = thc.ThcEnabled = thc.ThcPanelWanted = 0;
    thc.AdcSamples = 20;
    thc.AdcScale = 1.0f;
    thc.ThcButtonShown = thc.AutoButtonShown = 1;
    thc.TargetVoltage = 0.0f;
    thc.MinVoltage = 20.0f;
    thc.MaxVoltage = 350.0f;
    thc.ThcLengthD = thc.ThcLengthL = 0.0f;
    thc.Deadband = 0.1f;
    // With no entries in use, the loops of DeriveHeightFeedPeriods and ScaleTorchHeightSettings
    // make no pass over the step tables.
    thc.StepCount = 0;
    thc.HeightFeed = app::kDefaultThcFeed;
    thc.TouchDistance = 0.0f;
    thc.ColdPierceDelay = thc.ColdTime = 0.0f;
    thc.EndDelay = thc.PierceDelay = 0.25f;
    thc.DisableTime = thc.DisableJump = 0.0f;
    FillSetting(thc.StepFeed, 0.0f);
    FillSetting(thc.StepThreshold, 0.0f);
}

void SetLhcDefaults() {
    LhcSettings& lhc = g_LhcSettings;
    // While configured is 0, DeriveHeightFeedPeriods skips the laser height control's table
    // altogether.
    lhc.configured = lhc.controlOn = lhc.readingOn = 0;
    lhc.targetVoltage = lhc.shownVoltage = 0.0f;
    lhc.minVoltage = 0.0f;
    lhc.maxVoltage = 12.0f;
    lhc.deadband = 0.01f;
    lhc.bandCount = 0;
    FillSetting(lhc.feeds, 0.0f);
    FillSetting(lhc.thresholds, 0.0f);
}

}  // namespace

void SetOutputDefaults() {
    g_SpindleMaxSpeed = app::kDefaultSpindleMaxSpeed;
    g_SpindleOptionH = 0.0f;
    g_ToolSpeedLimit = 0;
    g_SpindleOptionA = 100;
    g_PwmFrequency = app::kDefaultPwmFrequency;
    g_PwmOptionI = 0;
    g_PwmHigh = 1.0f;
    g_PwmLow = 0.0f;
    g_FreqOutputLow = 0.0f;
    g_FreqOutputHigh = 100000.0f;
    g_FreqOutputInitial = -1.0f;
    g_DacConfigured = 0;
    g_DacDelay = 10;
    g_DacFullScale = 10.0f;
    g_DacInitial = 0.0f;
    g_DacType = app::kDacCard;
    g_PwmDacConfigured = 0;
    g_PwmDacFullScale = 10.0f;
    g_PwmDacInitial = 0.0f;
    g_AdMonitor.type = 0;
    g_AdMonitor.x = g_AdMonitor.y = g_AdMonitor.l = g_AdMonitor.h = kUnset;
    g_AdMonitor.lowLimit = g_AdMonitor.highLimit = kUnset;
    g_AdMonitor.rawLowLimit = g_AdMonitor.rawHighLimit = kUnset;
    g_LaserPowerPercent = 100.0f;
    g_LaserFeedFraction = 100.0f;
    // The -1 here and in g_AutoAux.enabled is nonzero, so a plain truth test would take it for on;
    // compare the value itself.
    g_FeedTimer.mode = -1;
    g_AutoAux.enabled = -1;
    g_AutoAux.fileJobsOnly = 1;
    g_AutoAux.whileJogging = 0;
    g_AutoAux.verticalMoves = 0;
}

void SetHeightControlDefaults() {
    SetThcDefaults();
    SetLhcDefaults();
    g_BevelHead = {0, 0, 0, 0.0f};
    g_AutoGasSettings.configured = 0;
    g_AutoGasSettings.replyDelayMs = 1000;
    g_AutoGasCommand = g_AutoGasStatus = -1;
}

void SetProbeAndScanDefaults() {
    // The direction has to be 1 or -1, so it cannot be left out here: a member not named in the
    // braces becomes 0.
    g_ProbeSettings = {.h = 0.005f, .f = 30.0f, .p = 30.0f, .r = 1000.0f, .l = 0.003f,
                       .optionU = 3, .direction = -1};
    g_FrameScanLock = 0;
    LaserScanSettings& scan = g_LaserScanSettings;
    scan.overTravel = 0.0f;
    scan.overTravelFactor = 1.0f;
    scan.overTravelPoints = 0;
    scan.scanAxis = 0;
    scan.rotaryAxis = 0;
    scan.x = 520;
    scan.y = 415;
    scan.postProcess = 1;
    scan.strictCount = 1;
    scan.restoreAcquisition = 0;
    scan.d = 0;
    scan.counterKind = 0;
    scan.triggerFlag = 0;
}

void SetScreenAndFileDefaults() {
    g_WatchFolder = ProgramSubfolder("autorun");
    g_WatchFileFolder = ProgramSubfolder("found");
    g_HomeFolder = ProgramSubfolder("homes");
    g_BitmapFolder = ProgramSubfolder("bitmaps");
    // strcpy checks no length: the array needs 12 bytes for this name with its terminator, and the
    // next one 11.
    std::strcpy(g_EditorProgram, "notepad.exe");
    std::strcpy(g_BitmapEditorProgram, "pbrush.exe");
    g_HelpFile = "Morvex.pdf";
    g_KeypadFolder = g_MpgFolder = g_ProgramFolder;
    g_KeypadComPort = g_KeypadOptionS = g_MpgComPort = g_MpgOptionS = 0;
    g_PendantType = 0;
    g_PendantDisplayMs = 500;
    g_PendantSecondMs = 200;
    g_PendantAxisCount = 4;
    // Empty letters make BuildPendantAxisMap hand out the axes in order: with 4 places and 3 axes,
    // places 0 to 2 take axes 0 to 2 and place 3 gets kPendantNoAxis.
    g_PendantAxisLetters[0] = '\0';
    for (int place = 0; place < app::kPendantPlaces; ++place) {
        // Every place is filled, not just the 4 counted above, because BuildPendantAxisMap
        // rewrites only the counted places.
        g_PendantAxisMap[place] = static_cast<std::uint8_t>(place);
    }
    g_PendantMappedCount = 0;
}
