// The per-axis settings: their one definition and their reset.
#include "data/settings/settings_axes.h"

#include "data/settings/settings_zero.h"

// Holds the per-axis values, indexed by axis slot, together with the single height-adjust record.
// Static storage starts them all at zero, and ResetAxisSettings brings that state back in three
// groups: motion, brakes, then corners with height adjust. A variable added here must also join
// one of those calls, or it keeps its old value through a reset.
int g_AxisStepChannel[app::kMaxAxes];
int g_AxisSecondChannel[app::kMaxAxes];
float g_AxisRapidAccel[app::kMaxAxes];
float g_AxisRapidAccelSet[app::kMaxAxes];
float g_AxisFeedAccel[app::kMaxAxes];
float g_AxisFeedAccelSet[app::kMaxAxes];
uint8_t g_AxisKinds[app::kMaxAxes];
int g_AxisUnitMode[app::kMaxAxes];
float g_AxisVelocity[app::kMaxAxes];
float g_AxisDefaultFeed[app::kMaxAxes];
float g_AxisSpeedLow[app::kMaxAxes];
float g_AxisSpeedMedium[app::kMaxAxes];
float g_AxisSpeedHigh[app::kMaxAxes];
float g_AxisAccelScale[app::kMaxAxes];
float g_AxisLaserVelocity[app::kMaxAxes];
int g_AxisJumpSpeed[app::kMaxAxes];

int g_AnyAxisBrake;
int g_AxisHasBrake[app::kMaxAxes];
int g_AxisBrakeOutput[app::kMaxAxes];
int g_AxisBrakeEngaged[app::kMaxAxes];
float g_AxisBrakeDelay[app::kMaxAxes];

float g_CornerFactor[app::kMaxAxes];
float g_CornerFactorBase[app::kMaxAxes];
int g_AxisCornerSpeed[app::kMaxAxes];
int g_AxisCornerSpeedBase[app::kMaxAxes];

HeightAdjustSettings g_HeightAdjust;

void ResetAxisSettings() {
    // Zero is not the mark for none in the two channel arrays: -1 is, so a reset leaves each axis
    // on step channel 0. In g_AxisKinds, however, zero does equal kAxisKindNone.
    ZeroSettings(g_AxisStepChannel, g_AxisSecondChannel, g_AxisRapidAccel, g_AxisRapidAccelSet,
                 g_AxisFeedAccel, g_AxisFeedAccelSet, g_AxisKinds, g_AxisUnitMode,
                 g_AxisVelocity, g_AxisDefaultFeed, g_AxisSpeedLow, g_AxisSpeedMedium,
                 g_AxisSpeedHigh, g_AxisAccelScale, g_AxisLaserVelocity, g_AxisJumpSpeed);
    ZeroSettings(g_AnyAxisBrake, g_AxisHasBrake, g_AxisBrakeOutput, g_AxisBrakeEngaged,
                 g_AxisBrakeDelay);
    // The inputs in g_HeightAdjust are 0-based with -1 for none, so they name input 0 until
    // defaults are stored.
    ZeroSettings(g_CornerFactor, g_CornerFactorBase, g_AxisCornerSpeed, g_AxisCornerSpeedBase,
                 g_HeightAdjust);
}
