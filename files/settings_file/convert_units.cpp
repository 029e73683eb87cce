// ConvertUnits: the built-in inch defaults rescaled to the settings file's unit.
//
// Runs from the settings file's first key line, so only the defaults are converted; the
// file's own values that follow are already in its unit.
#include "files/settings_file/default_settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/settings/unit_scaling.h"
#include "data/settings/units.h"
#include "motion/compensation_maps.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

using app::Scale;

namespace {

// Covers all kMaxAxes entries rather than the configured count, since these are built-in defaults
// and the file's own values come later.
void ScaleAxisDefaults(float a) {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Scale(a, g_AxisFeedAccelSet[axis], g_AxisRapidAccelSet[axis], g_AxisFeedAccel[axis],
              g_AxisRapidAccel[axis], g_AxisSpeedLow[axis], g_AxisSpeedMedium[axis],
              g_AxisSpeedHigh[axis]);
        // Steps per unit go the opposite way to lengths: 2540 steps per inch divided by 25.4
        // become 100 steps per millimetre, so the same travel still takes the same number of
        // steps.
        g_StepsPerUnit[axis] /= a;
    }
}

void ScaleToolDefaults(float a) {
    for (HomePhase& phase : g_HomePhases) {
        // Only these four values of a phase are converted here; the homing targets are left alone,
        // whereas the live conversion in ScaleHoming rescales them too.
        Scale(a, phase.f, phase.t, phase.l, phase.r);
    }
    Scale(a, g_KnifeSettings.z, g_KnifeSettings.p, g_KnifeSettings.l, g_SawSafeHeight,
          g_ToolSenseSettings.f);
}

void ScaleMapDefaults(float a) {
    // Only the layout of the axis map is converted, not its cells; ScaleCompensationMaps handles
    // both for a live change of unit.
    g_AxisMap.splitLength *= a;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Scale(a, g_AxisMap.start[axis], g_AxisMap.end[axis], g_AxisMap.spacing[axis]);
    }
}

}  // namespace

// Both ConvertUnits and ConvertAllUnits come through here, so a field added to this list changes
// in both conversions and must not be scaled again by either caller. Feeds take the same factor as
// lengths, being lengths per time.
void app::ScaleScanSettings(float a) {
    Scale(a, g_ProbeSettings.h, g_ProbeSettings.f, g_ProbeSettings.p, g_ProbeSettings.r,
          g_ProbeSettings.l);
    FrameScanSettings& frame = g_FrameScanSettings;
    Scale(a, frame.offsetT, frame.offsetB, frame.maxWidth, frame.maxLength, frame.feedXY,
          frame.feedZ, frame.feedPositioning, frame.tolerance, frame.stuckClearance, frame.sliceX,
          frame.sliceZ, frame.maxNegativeMove, frame.stylusDiameter);
    OutlineScanSettings& outline = g_OutlineScanSettings;
    Scale(a, outline.feed, outline.initialYMove, outline.stylusDiameter);
    AutoDigitizeSettings& digitize = g_AutoDigitizeSettings;
    Scale(a, digitize.incrementI, digitize.incrementJ, digitize.length, digitize.width,
          digitize.depth, digitize.retract);
}

void app::ScaleLaserScanSettings(float a) {
    LaserScanState& scan = g_LaserScanState;
    Scale(a, scan.x, scan.y, scan.i, scan.j, scan.z, scan.e, scan.k, g_LaserScanSettings.overTravel);
    // Two of these integers are divided by the factor and the third is multiplied. The casts cut
    // off the fraction: with a factor of 25.4, a value of 100 in the first becomes 3, and a value
    // of 3 in the last becomes 76.
    scan.a = static_cast<int>(static_cast<float>(scan.a) / a);
    scan.b = static_cast<int>(static_cast<float>(scan.b) / a);
    scan.s = static_cast<int>(static_cast<float>(scan.s) * a);
}

void ConvertUnits(int unit) {
    // Inch defaults need no change. A factor of 0 must stop here too, before the unit is used as
    // an index into kUnitsPerMetre and before the divisions by the factor further on.
    if (unit == app::kUnitInch || UnitFactor(app::kUnitInch, unit) == 0.0f) {
        return;
    }
    // The unit is published only when the shared block exists; the defaults are rescaled either
    // way.
    if (g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::UnitsPerMetre, app::kUnitsPerMetre[unit]);
    }
    const float a = UnitFactor(app::kUnitInch, unit);
    Scale(a, g_TableMargin, g_CycleRetract, g_CyclePeck, g_ArcSettings[0], g_ArcSettings[1],
          g_ArcSegmentLength, g_CurveFeedLimits.l, g_CurveFeedLimits.s, g_CurveFeedLimits.m,
          g_TiltStepLength);
    app::ScaleScanSettings(a);
    g_FrameScanFileSettings.centerZIncrement *= a;
    ScaleAxisDefaults(a);
    g_RapidLock = 1;
    // The feeds are missing from ScaleAxisDefaults because they are set here, with the factor
    // passed along.
    SetDefaultFeeds(a);
    ScaleToolDefaults(a);
    ScaleMapDefaults(a);
    app::ScaleLaserScanSettings(a);
    Scale(a, g_CutCompOptions.e, g_CutCompOptions.tolerance[0], g_CutCompOptions.tolerance[1],
          g_MaxJogTravel, g_LookAheadMaxLength);
}
