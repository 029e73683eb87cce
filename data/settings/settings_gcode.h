// Interpreter settings: modal defaults, arcs and arc feeds, look-ahead, canned cycles,
// tapping, program characters and cutter compensation options.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values.
#pragma once

namespace app {
constexpr int kArcCorrectionCount = 9;
constexpr int kArcAngleCount = 9;
// A quarter turn as the arc tables hold it (not the exact 0.7853982).
constexpr float kArcQuarterTurn = 0.7853975f;
constexpr int kMaxCurveFeedEntries = 20;
constexpr int kMinCurveFeedEntries = 3;
constexpr int kSkipCharsSize = 256;
// The smallest arc tolerance and minimum radius.
constexpr float kMinArcSetting = 0.0001f;
}  // namespace app

// 'Z' absolute (G90) or '[' incremental (G91); 0 when the file names none.
extern char g_DistanceModeSetting;
extern int g_ArrayType;

// Arcs.
extern float g_ArcAngles[app::kArcAngleCount];
extern float g_ArcRadiusCorrection[app::kArcCorrectionCount];
extern float g_ArcChordTolerance;
// Radius tolerance and minimum radius.
extern float g_ArcSettings[2];
extern int g_ArcAlwaysExpand;
// Length of the steps by which circles are drawn and expanded.
extern float g_ArcSegmentLength;
extern int g_ArcCentreMode;
extern int g_ArcModal;
extern int g_ArcSwitch;

// Curve feeds: the table ("ARCFEED=": radius and feed in units per second) and the
// limits of the automatic mode ("AUTOARCFEED=").
extern float g_CurveFeedRadius[app::kMaxCurveFeedEntries];
extern float g_CurveFeedRate[app::kMaxCurveFeedEntries];
extern int g_CurveFeedCount;
extern int g_CurveFeedLimitMode;
struct CurveFeedLimits {
    float f;      // largest centripetal term
    float fNext;  // the float stored after it
    float s;      // smallest radius
    float m;      // lowest feed
    float l;      // radius from which no limit applies
    float a;      // blend value
};
extern CurveFeedLimits g_CurveFeedLimits;

// Look-ahead.
extern int g_LookAheadEnabled;
extern int g_LookAheadMinCount;
extern float g_LookAheadMaxLength;
extern float g_LookAheadDeviation;

// Canned cycles and tapping.
extern float g_CycleDwell;
extern float g_CyclePeckDepth;
extern float g_CycleRetract;
extern float g_CyclePeck;
extern int g_CycleOptionH;
extern float g_CycleOptionW;
extern float g_CycleDwellMs;
extern int g_TapAxisOption;
extern float g_TapPitch;
extern int g_TapDirection;

// Program characters.
extern int g_CommaToDecimal;
extern char g_SkipChars[app::kSkipCharsSize];
extern int g_SkipCount;

// Options of the cutter compensation ("CUTCOMP=" T, D, E) and its two tolerances.
struct CutCompOptions {
    int t;
    int d;
    float e;
    float tolerance[2];
};
extern CutCompOptions g_CutCompOptions;

// Puts every setting of this header back to zero.
void ResetGcodeSettings();
