// Defaults of the height controls, the bevel head, the gas console, the pendant and the
// serial devices, and the folders and programs.
#include <cstdint>
#include <cstring>
#include <string>

#include "files/settings_file/default_settings.h"
#include "files/settings_file/default_settings_parts.h"
#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_workmodes.h"

namespace {

// The live torch height record: its settings and the run state of the torch commands.
// Every field not named here starts at zero, the unnamed run-state words included; the
// corrections switch starts on, so a configured control corrects until L37 turns it off.
void SetThcDefaults() {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc = {};
    thc.AdcSamples = 20;
    thc.AdcScale = 1.0f;
    thc.ThcButtonShown = thc.AutoButtonShown = 1;
    thc.ThcOn = 1;
    thc.MinVoltage = 20.0f;
    thc.MaxVoltage = 350.0f;
    thc.Deadband = 0.1f;
    thc.FeedRate = 100.0f;
    thc.HeightFeed = app::kDefaultThcFeed;
    thc.EndDelay = thc.PierceDelay = 0.25f;
}

// The sensor range is fixed at 0 to 12 V; the rest waits for the laser height keys.
void SetLhcDefaults() {
    LhcSettings& lhc = g_LhcSettings;
    lhc = {};
    lhc.minVoltage = 0.0f;
    lhc.maxVoltage = 12.0f;
    lhc.deadband = 0.01f;
}

}  // namespace

void SetHeightControlDefaults() {
    SetThcDefaults();
    SetLhcDefaults();
    g_BevelHead = {0, 0, 0, 0.0f};
    g_AutoGasSettings.configured = 0;
    g_AutoGasCommand = g_AutoGasStatus = -1;
    g_AutoGasSettings.replyDelayMs = 1000;
}

void SetScreenAndFileDefaults() {
    g_WatchFolder = InProgramFolder("autorun");
    g_WatchFileFolder = InProgramFolder("found");
    g_HomeFolder = InProgramFolder("homes");
    g_BitmapFolder = InProgramFolder("bitmaps");
    // The desktop's opener stands in for the Windows editors.
    std::strcpy(g_EditorProgram, "xdg-open");
    std::strcpy(g_BitmapEditorProgram, "xdg-open");
    g_HelpFile = "Morvex.pdf";
    g_KeypadFolder = g_MpgFolder = g_ProgramFolder;
    g_KeypadComPort = g_KeypadOptionS = g_MpgComPort = g_MpgOptionS = 0;
    g_PendantType = 0;
    g_PendantDisplayMs = 500;
    g_PendantSecondMs = 200;
    g_PendantAxisCount = 4;
    g_PendantAxisLetters[0] = '\0';
    for (int place = 0; place < app::kPendantPlaces; ++place) {
        g_PendantAxisMap[place] = static_cast<std::uint8_t>(place);
    }
    g_PendantMappedCount = 0;
}
