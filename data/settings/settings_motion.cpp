// The card timing and motion settings: their one definition and their reset.
#include "data/settings/settings_motion.h"

#include <algorithm>

#include "data/settings/settings_zero.h"

// Stores the card timing, motion and feed override settings, and turns the override percentage and
// its maximum into the word the driver takes. The percentage and its changed flag are atomic
// because several threads use them; the other values are plain and have no locking here. After a
// reset the word is 0 until a maximum is set again.
int g_LoopsPerInterrupt;
int g_Dio48Ports[2];
int g_Dio24Port;
int g_ContinueDelay;
int g_HoldAllAxes;
int g_MaxStepRate;
int g_MaxStepRateLaser;
uint8_t g_BacklashEnabled;
int g_VectorScaleMode;
int g_PlannerVariant;
float g_MatchThreshold;
float g_MaxJogTravel;
float g_MaxTargetValue;
int g_RapidJogOption;
int g_RapidLock;
int g_RapidMode;
float g_AuxPerFeed;
int g_AxisWords[app::kMaxAxes];
int g_DefaultSlowLoops;
int g_SlowLoopsAlt;
int g_SlowLoopsNext;
int g_CornerLow;
int g_CornerHigh;
float g_CornerAngle;
RotaryWrapSettings g_RotaryWrap;

int g_OverrideEnabled;
int g_OverrideSwitch;
int g_OverrideUpInput;
int g_OverrideDownInput;
int g_OverrideMinPercent;
int g_OverrideLowPercent;
int g_OverrideMaxPercent;
int g_OverrideHighPercent;
std::atomic<int> g_OverridePercent{0};
int g_OverrideCentrePercent;
int g_OverrideThirdPercent;
int g_OverrideInputMode;
int g_OverrideInputWords[3];
std::atomic<int> g_OverrideChanged{0};

uint16_t FeedOverrideWord() {
    // A maximum of zero would divide by zero and a negative one would flip the sign, so both end
    // here.
    if (g_OverrideMaxPercent <= 0) return 0;
    // The casts keep the division in floating point; with integers, a percentage between 0 and the
    // maximum would give 0. The cap holds the word at 65469 once the percentage reaches the
    // maximum.
    const float fraction = std::min(static_cast<float>(g_OverridePercent) /
                                        static_cast<float>(g_OverrideMaxPercent),
                                    0.999f);
    // The cast drops the fraction: 100 of a maximum of 200 gives 0.5, then 32767.5, and the word
    // is 32767.
    return static_cast<uint16_t>(fraction * 65535.0f);
}

void ResetMotionSettings() {
    ZeroSettings(g_LoopsPerInterrupt, g_Dio48Ports, g_Dio24Port, g_ContinueDelay, g_HoldAllAxes,
                 g_MaxStepRate, g_MaxStepRateLaser, g_BacklashEnabled, g_VectorScaleMode,
                 g_PlannerVariant, g_MatchThreshold, g_MaxJogTravel, g_MaxTargetValue,
                 g_RapidJogOption, g_RapidLock, g_RapidMode, g_AuxPerFeed, g_AxisWords);
    ZeroSettings(g_DefaultSlowLoops, g_SlowLoopsAlt, g_SlowLoopsNext, g_CornerLow, g_CornerHigh,
                 g_CornerAngle, g_RotaryWrap);
    ZeroSettings(g_OverrideEnabled, g_OverrideSwitch, g_OverrideUpInput, g_OverrideDownInput,
                 g_OverrideMinPercent, g_OverrideLowPercent, g_OverrideMaxPercent,
                 g_OverrideHighPercent, g_OverrideCentrePercent, g_OverrideThirdPercent,
                 g_OverrideInputMode, g_OverrideInputWords);
    // The atomics are stored one by one, apart from the plain values. The maximum is already 0
    // here, so the word is 0 whatever percentage is still held; clearing the flag last drops a
    // change not yet taken up.
    g_OverridePercent = 0;
    g_OverrideChanged = 0;
}
