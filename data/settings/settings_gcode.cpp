// Interpreter settings: one definition and the reset.
#include "data/settings/settings_gcode.h"

#include "data/settings/settings_zero.h"

// Stores the interpreter's options for distance mode, arcs, curve feeds, look-ahead, cycles,
// tapping, text handling and cutter compensation. ResetGcodeSettings zeroes them group by group in
// the order of the definitions, which makes a forgotten variable easier to spot. Everything here
// goes through ZeroSettings, so a member that owns memory, such as a std::string, would need
// separate clearing.
char g_DistanceModeSetting;
int g_ArrayType;

float g_ArcAngles[app::kArcAngleCount];
float g_ArcRadiusCorrection[app::kArcCorrectionCount];
float g_ArcChordTolerance;
float g_ArcSettings[2];
int g_ArcAlwaysExpand;
float g_ArcSegmentLength;
int g_ArcCentreMode;
int g_ArcModal;
int g_ArcSwitch;

float g_CurveFeedRadius[app::kMaxCurveFeedEntries];
float g_CurveFeedRate[app::kMaxCurveFeedEntries];
int g_CurveFeedCount;
int g_CurveFeedLimitMode;
CurveFeedLimits g_CurveFeedLimits;

int g_LookAheadEnabled;
int g_LookAheadMinCount;
float g_LookAheadMaxLength;
float g_LookAheadDeviation;

float g_CycleDwell;
float g_CyclePeckDepth;
float g_CycleRetract;
float g_CyclePeck;
int g_CycleOptionH;
float g_CycleOptionW;
float g_CycleDwellMs;
int g_TapAxisOption;
float g_TapPitch;
int g_TapDirection;

int g_CommaToDecimal;
char g_SkipChars[app::kSkipCharsSize];
int g_SkipCount;

CutCompOptions g_CutCompOptions;

void ResetGcodeSettings() {
    // The distance mode is a char, so it becomes the NUL character and not the digit '0', whose
    // code is 48.
    ZeroSettings(g_DistanceModeSetting, g_ArrayType);
    ZeroSettings(g_ArcAngles, g_ArcRadiusCorrection, g_ArcChordTolerance, g_ArcSettings,
                 g_ArcAlwaysExpand, g_ArcSegmentLength, g_ArcCentreMode, g_ArcModal, g_ArcSwitch);
    // Both curve feed arrays are zeroed along with g_CurveFeedCount, so no old count is left over
    // blank entries.
    ZeroSettings(g_CurveFeedRadius, g_CurveFeedRate, g_CurveFeedCount, g_CurveFeedLimitMode,
                 g_CurveFeedLimits);
    ZeroSettings(g_LookAheadEnabled, g_LookAheadMinCount, g_LookAheadMaxLength,
                 g_LookAheadDeviation);
    ZeroSettings(g_CycleDwell, g_CyclePeckDepth, g_CycleRetract, g_CyclePeck, g_CycleOptionH,
                 g_CycleOptionW, g_CycleDwellMs, g_TapAxisOption, g_TapPitch, g_TapDirection);
    // The skip characters and their count are likewise reset together, which keeps the two in
    // step.
    ZeroSettings(g_CommaToDecimal, g_SkipChars, g_SkipCount, g_CutCompOptions);
}
