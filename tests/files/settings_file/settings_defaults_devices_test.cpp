// The default settings of the outputs, the height controls and devices, the probes and
// the laser scanner, and the folders and programs, as start-up leaves them before the
// settings file is read. Each table row is a value worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_workmodes.h"
#include "data/shared/controller_access.h"
#include "settings_fixture.h"

namespace {

using settingstest::SettingsTest;

// Rows are filled by position: name, value found, value expected. The value is copied when the
// table is built, so a row shows the setting as it was at that moment.
struct FloatRow {
    const char* name;
    float value;
    float expected;
};
// Also carries flags and single characters, which widen to int; a wrong letter is therefore
// printed as its character code.
struct IntRow {
    const char* name;
    int value;
    int expected;
};

// The checks are EXPECT, not ASSERT, so a wrong row does not hide the ones after it. The row name
// is needed in the message because every failure points at the same two lines in here.
void ExpectRows(std::initializer_list<FloatRow> floats, std::initializer_list<IntRow> ints) {
    // Allows a few units in the last place, since defaults such as 0.005 have no exact float form.
    for (const FloatRow& row : floats) EXPECT_FLOAT_EQ(row.value, row.expected) << row.name;
    for (const IntRow& row : ints) EXPECT_EQ(row.value, row.expected) << row.name;
}

// The value an A/D setting holds until the settings file gives one. It keeps "not given" apart
// from a real 0.
constexpr float kUnsetDevice = app::kUnsetFloat;

// Nothing is read from a settings file here, so the rows show what the fixture's start-up alone
// leaves. Changing a default changes how a machine behaves whose file omits the key.
TEST_F(SettingsTest, SpindleAndOutputDefaults) {
    // The rows mix program settings with words of the shared block, and the two sides have to
    // agree: the PWM frequency of 75 goes with the block's full scale of 53333, so a new default
    // frequency needs a new full scale too. Several switches start at -1 rather than 0, among them
    // the feed timer mode and the automatic output. Both converter tables are switched on although
    // neither converter is configured.
    ExpectRows(
        {
            {"spindle max speed", g_SpindleMaxSpeed, 18000.0f},
            {"spindle H", g_SpindleOptionH, 0.0f},
            {"PWM frequency", g_PwmFrequency, 75.0f},
            {"PWM high", g_PwmHigh, 1.0f},
            {"PWM low", g_PwmLow, 0.0f},
            {"frequency low", g_FreqOutputLow, 0.0f},
            {"frequency high", g_FreqOutputHigh, 100000.0f},
            {"frequency initial", g_FreqOutputInitial, -1.0f},
            {"D/A full scale", g_DacFullScale, 10.0f},
            {"D/A initial", g_DacInitial, 0.0f},
            {"PWM D/A full scale", g_PwmDacFullScale, 10.0f},
            {"PWM D/A initial", g_PwmDacInitial, 0.0f},
            {"A/D T1 raw low", g_AdMonitor.l, kUnsetDevice},
            {"A/D T1 raw high", g_AdMonitor.h, kUnsetDevice},
            {"A/D shown low", g_AdMonitor.x, kUnsetDevice},
            {"A/D shown high", g_AdMonitor.y, kUnsetDevice},
            {"A/D limit A", g_AdMonitor.lowLimit, kUnsetDevice},
            {"A/D limit B", g_AdMonitor.highLimit, kUnsetDevice},
            {"A/D raw limit A", g_AdMonitor.rawLowLimit, kUnsetDevice},
            {"A/D raw limit B", g_AdMonitor.rawHighLimit, kUnsetDevice},
            {"laser power ratio", g_LaserPowerRatio, 1.0f},
            {"laser power", g_LaserPowerPercent, 100.0f},
            // A share of the full power count: the whole count, as "LASER=" without D.
            {"laser feed fraction", g_LaserFeedFraction, 1.0f},
        },
        {
            {"tool speed limit", g_ToolSpeedLimit, 0},
            {"spindle letter", g_SpindleLetter, 'S'},
            {"spindle A", g_SpindleOptionA, 100},
            {"PWM I", g_PwmOptionI, 0},
            {"D/A configured", g_DacConfigured, 0},
            {"D/A delay", g_DacDelay, 10},
            {"D/A type", g_DacType, 1},
            {"D/A table switch", g_DacTableOn, 1},
            {"PWM D/A configured", g_PwmDacConfigured, 0},
            {"PWM D/A table entry 30", g_PwmDacCalibration[30], 1000},
            {"PWM D/A table switch", g_PwmDacTableOn, 1},
            {"A/D type", g_AdMonitor.type, 0},
            {"feed timer mode", g_FeedTimer.mode, -1},
            {"auto output I", g_AutoAux.enabled, -1},
            {"auto output M", g_AutoAux.fileJobsOnly, 1},
            {"auto output K", g_AutoAux.whileJogging, 0},
            {"auto output V", g_AutoAux.verticalMoves, 0},
            {"block PWM full scale", Load(Block(), shm::PwmFullScale), 53333},
            {"block frequency output", Load(Block(), shm::FreqOutputEnabled), 0},
            {"block timer flag", LockedLoad(Block(), shm::TimerOutputFlag), -1},
            {"block toggle period", Load(Block(), shm::TogglePeriod), 100},
        });
}

// Neither height control, nor the bevel head, nor the gas console is configured until the file
// asks for it, yet their limits and delays already hold working values. A file that only turns one
// on therefore runs with the numbers below.
TEST_F(SettingsTest, HeightControlAndGasConsoleDefaults) {
    // References, not copies, so the rows read the live settings. The THC values come from the
    // active material record, not from a settings structure of their own as the LHC values do.
    const ThcMaterialRecord& thc = g_ActiveThcConfig;
    const LhcSettings& lhc = g_LhcSettings;
    // The THC limits of 20 to 350 and the LHC limits of 0 to 12 are on different scales, and so
    // are the deadbands, 0.1 against 0.01; a default cannot be carried from one control to the
    // other. The corrections switch starts at 1 while the configured flag is 0, so the switch
    // alone does not show that the control is in use. The gas console's command and status start
    // at -1, which leaves 0 free as a value of its own.
    ExpectRows(
        {
            {"THCDIV M", thc.AdcScale, 1.0f},
            {"THC target", thc.TargetVoltage, 0.0f},
            {"THCLIM L", thc.MinVoltage, 20.0f},
            {"THCLIM H", thc.MaxVoltage, 350.0f},
            {"THC D", thc.ThcLengthD, 0.0f},
            {"THC L", thc.ThcLengthL, 0.0f},
            {"THC deadband", thc.Deadband, 0.1f},
            {"THC cutting feed", thc.FeedRate, 100.0f},
            {"THC base feed", thc.HeightFeed, 20.0f},
            {"THC touch distance", thc.TouchDistance, 0.0f},
            {"THC cold pierce", thc.ColdPierceDelay, 0.0f},
            {"THC cold time", thc.ColdTime, 0.0f},
            {"THC end delay", thc.EndDelay, 0.25f},
            {"THC pierce delay", thc.PierceDelay, 0.25f},
            {"THCDISAB V", thc.DisableJump, 0.0f},
            {"LHC low limit", lhc.minVoltage, 0.0f},
            {"LHC high limit", lhc.maxVoltage, 12.0f},
            {"LHC deadband", lhc.deadband, 0.01f},
            {"LHC target", lhc.targetVoltage, 0.0f},
        },
        {
            {"THC configured", thc.ThcEnabled, 0},
            {"THC panel", thc.ThcPanelWanted, 0},
            {"THCDIV B", thc.AdcSamples, 20},
            {"THCBTN", thc.ThcButtonShown, 1},
            {"THCAUTO", thc.AutoButtonShown, 1},
            // The three state words: corrections on, torch off, automatic sensing off.
            {"THC corrections", thc.ThcOn, 1},
            {"THC torch", thc.TorchOn, 0},
            {"THC automatic", thc.AutoOn, 0},
            {"THC feed entries", thc.StepCount, 0},
            {"LHC configured", lhc.configured, 0},
            {"LHC feed entries", lhc.bandCount, 0},
            {"bevel head", g_BevelHead.configured, 0},
            {"gas console configured", g_AutoGasSettings.configured, 0},
            {"gas console command", g_AutoGasCommand, -1},
            {"gas console status", g_AutoGasStatus, -1},
            {"gas console reply delay", g_AutoGasSettings.replyDelayMs, 1000},
        });
}

// The row names give the key and letter of the settings file, which is the quickest way from a
// failing row to the option that sets it.
TEST_F(SettingsTest, ProbeAndLaserScannerDefaults) {
    const LaserScanSettings& scan = g_LaserScanSettings;
    // Not every option rests at 0: the scan direction starts at -1, the over-travel factor at 1,
    // and post-processing and the strict count are on. Clearing these structures to zero would
    // therefore not restore the defaults.
    ExpectRows(
        {
            {"SCAN H", g_ProbeSettings.h, 0.005f},
            {"SCAN F", g_ProbeSettings.f, 30.0f},
            {"SCAN P", g_ProbeSettings.p, 30.0f},
            {"SCAN R", g_ProbeSettings.r, 1000.0f},
            {"SCAN L", g_ProbeSettings.l, 0.003f},
            {"LASERSCAN M", scan.overTravel, 0.0f},
            {"LASERSCAN U", scan.overTravelFactor, 1.0f},
        },
        {
            {"SCAN U", g_ProbeSettings.optionU, 3},
            {"SCAN O", g_ProbeSettings.direction, -1},
            {"FSLOCK", g_FrameScanLock, 0},
            {"LASERSCAN W", scan.overTravelPoints, 0},
            {"LASERSCAN A", scan.scanAxis, 0},
            {"LASERSCAN R", scan.rotaryAxis, 0},
            {"LASERSCAN X", scan.x, 520},
            {"LASERSCAN Y", scan.y, 415},
            {"LASERSCAN F", scan.postProcess, 1},
            {"LASERSCAN V", scan.strictCount, 1},
            {"LASERSCAN L", scan.restoreAcquisition, 0},
            {"LASERSCAN D", scan.d, 0},
            {"LASERSCAN T", scan.counterKind, 0},
            {"LASERSCAN P", scan.triggerFlag, 0},
        });
}

// Covers the pendant, the keypad and pulse generator ports, and the folders and programs. The
// integer rows go through the shared table check, while the texts need a table of their own.
TEST_F(SettingsTest, PendantFolderAndProgramDefaults) {
    // The empty first list means there are no float rows. The letter row looks only at the first
    // character: a terminator there makes the whole letter string empty.
    ExpectRows({},
               {
                   {"XHC T", g_PendantType, 0},
                   {"XHC D", g_PendantDisplayMs, 500},
                   {"XHC S", g_PendantSecondMs, 200},
                   {"pendant places", g_PendantAxisCount, 4},
                   {"pendant letters", g_PendantAxisLetters[0], '\0'},
                   {"pendant mapped", g_PendantMappedCount, 0},
                   {"KEYPAD C", g_KeypadComPort, 0},
                   {"MPG C", g_MpgComPort, 0},
               });
    // By default each place drives the axis with its own number. The loop runs over the whole map,
    // not just the 4 places counted above, so raising the count finds valid entries.
    for (int place = 0; place < app::kPendantPlaces; ++place) {
        EXPECT_EQ(g_PendantAxisMap[place], place) << place;
    }
    // The program folder depends on where the test runs, so the expected paths are built from it
    // instead of being written out.
    const std::string folder = g_ProgramFolder;
    // Holds std::string on both sides, so the comparison is between texts and not between the
    // addresses of character arrays.
    struct TextRow {
        const char* name;
        std::string value;
        std::string expected;
    };
    // Four folders are subfolders of the program folder, while the keypad and pulse generator
    // folders are the program folder itself, with nothing appended. Both editors default to
    // xdg-open, the Linux desktop command that opens a file with the user's preferred program. The
    // help file is a bare name without a folder.
    const TextRow texts[] = {
        {"AUTODIR", g_WatchFolder, folder + "\\autorun"},
        {"AUTOFDIR", g_WatchFileFolder, folder + "\\found"},
        {"HOMEDIR", g_HomeFolder, folder + "\\homes"},
        {"BITMAPDIR", g_BitmapFolder, folder + "\\bitmaps"},
        {"EDITOR", g_EditorProgram, "xdg-open"},
        {"BMPEDITOR", g_BitmapEditorProgram, "xdg-open"},
        {"HELPFILE", g_HelpFile, "Morvex.pdf"},
        {"KEYPADDIR", g_KeypadFolder, folder},
        {"MPGDIR", g_MpgFolder, folder},
    };
    for (const TextRow& row : texts) EXPECT_EQ(row.value, row.expected) << row.name;
}

}  // namespace
