// The arc, look-ahead and canned-cycle keys: arc modes and corrections, the curve feed
// table and its automatic limits, arc tolerances, look-ahead, drilling and tapping.
#include <algorithm>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/units.h"

namespace {

// Letters B to H of "ARCTYPE=" fill corrections 1 to 7; A fills 0 and 8.
constexpr char kCorrectionLetters[] = "ABCDEFGH";

// NaN fails the comparison too and becomes 0.
float NotNegative(float value) { return value > 0.0f ? value : 0.0f; }

// Holds arc tolerances at the lower bound; zero, negative and NaN values end up there as well.
float ArcSetting(float value) { return value > app::kMinArcSetting ? value : app::kMinArcSetting; }

}  // namespace

void IniNMode(MachineIniReader& reader) {
    if (reader.intValue == 90) {
        // The setting is a character whose ASCII code is the G number: 'Z' is 90 and '[' is 91.
        g_DistanceModeSetting = 'Z';
    } else if (reader.intValue == 91) {
        g_DistanceModeSetting = '[';
    } else {
        reader.Refuse();
    }
}

void IniArrayType(MachineIniReader& reader) { g_ArrayType = reader.intValue; }

void IniG2Modal(MachineIniReader& reader) { g_ArcModal = reader.intValue; }

void IniArcs(MachineIniReader& reader) {
    const IniArguments args(reader, "MA");
    g_ArcModal = args.Int('M', g_ArcModal);
    g_ArcCentreMode = args.Int('A', g_ArcCentreMode);
}

void IniArcType(MachineIniReader& reader) {
    const IniArguments args(reader, "ABCDEFGHMIOT");
    for (int k = 0; kCorrectionLetters[k] != '\0'; ++k) {
        // The letter's place in the list is the index of its correction; a letter that was not
        // given writes back the current value.
        g_ArcRadiusCorrection[k] = args.Float(kCorrectionLetters[k], g_ArcRadiusCorrection[k]);
    }
    // Runs after the loop so that the last entry takes the A value just read.
    g_ArcRadiusCorrection[app::kArcCorrectionCount - 1] = g_ArcRadiusCorrection[0];
    g_ArcChordTolerance = args.Float('I', g_ArcChordTolerance);
    g_ArcModal = args.Int('M', g_ArcModal);
    g_ArcAlwaysExpand = args.Int('O', g_ArcAlwaysExpand);
}

void IniArcFeed(MachineIniReader& reader) {
    // Tested before anything is written, so a line beyond the table's end changes neither the mode
    // nor the entries.
    if (g_CurveFeedCount >= app::kMaxCurveFeedEntries) return reader.Refuse();
    // Selects the table in place of the automatic limits even if the letters below turn out to be
    // incomplete; FinishCurveFeeds switches back when too few entries were collected.
    g_CurveFeedLimitMode = 0;
    const IniArguments args(reader, "RF");
    if (!args.Has('R') || !args.Has('F')) return reader.Refuse();
    g_CurveFeedRadius[g_CurveFeedCount] = args.Float('R', 0.0f);
    // The file gives feeds per minute and the table holds them per second: F1200 is stored as 20.
    g_CurveFeedRate[g_CurveFeedCount] = args.Float('F', 0.0f) / 60.0f;
    ++g_CurveFeedCount;
}

void IniAutoArcFeed(MachineIniReader& reader) {
    const IniArguments args(reader, "FSLMA");
    if (args.Has('F')) {
        float f = args.Float('F', 0.0f);
        // F is taken as an inch figure and brought to the machine unit: 100 becomes 254 in
        // centimetres and 2540 in millimetres, and stays 100 in other units. The letters below are
        // stored as given.
        if (g_MachineUnit == app::kUnitCentimetre) f *= 2.54f;
        if (g_MachineUnit == app::kUnitMillimetre) f *= 25.4f;
        g_CurveFeedLimits.f = f;
    }
    g_CurveFeedLimits.s = args.Float('S', g_CurveFeedLimits.s);
    g_CurveFeedLimits.l = args.Float('L', g_CurveFeedLimits.l);
    g_CurveFeedLimits.m = args.Float('M', g_CurveFeedLimits.m);
    g_CurveFeedLimits.a = args.Float('A', g_CurveFeedLimits.a);
}

void IniArcErr(MachineIniReader& reader) { g_ArcSettings[0] = ArcSetting(reader.floatValue); }

void IniArcMin(MachineIniReader& reader) { g_ArcSettings[1] = ArcSetting(reader.floatValue); }

void IniG08(MachineIniReader& reader) {
    const IniArguments args(reader, "ELNT");
    g_LookAheadEnabled = args.Int('E', g_LookAheadEnabled);
    g_LookAheadMaxLength = args.Float('L', g_LookAheadMaxLength);
    g_LookAheadMinCount = args.Int('N', g_LookAheadMinCount);
    g_LookAheadDeviation = args.Float('T', g_LookAheadDeviation);
    reader.recognised = true;
}

void IniG81Set(MachineIniReader& reader) {
    const IniArguments args(reader, "DRLHW");
    // Has is tested first so that a missing letter leaves the setting alone instead of reading as
    // 0.
    if (args.Has('D')) g_CycleDwell = NotNegative(args.Float('D', 0.0f));
    if (args.Has('R')) g_CycleRetract = NotNegative(args.Float('R', 0.0f));
    if (args.Has('L')) g_CyclePeck = NotNegative(args.Float('L', 0.0f));
    g_CycleOptionH = args.Int('H', g_CycleOptionH);
    g_CycleOptionW = args.Float('W', g_CycleOptionW);
}

void IniG81Dwell(MachineIniReader& reader) { g_CycleDwell = reader.floatValue; }

void IniG84Set(MachineIniReader& reader) {
    const IniArguments args(reader, "APO");
    g_TapAxisOption = args.Int('A', g_TapAxisOption);
    g_TapPitch = args.Float('P', g_TapPitch);
    g_TapDirection = args.Int('O', g_TapDirection);
    // Also runs when O was not given, so a stored value other than 1 or -1 is brought to 1 by the
    // first such line.
    if (g_TapDirection != 1 && g_TapDirection != -1) g_TapDirection = 1;
}
