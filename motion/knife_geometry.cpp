// The tilted blade's offsets from the knife axis.
#include "motion/knife_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/axis_positions.h"
#include "interp/state.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/state.h"

namespace {

// Supplies the geometry that the knife's moves share. One part gives a line's start and end in
// program coordinates from the axis positions, offsets and command words; the other turns a travel
// direction into blade offsets from the knife settings. Nothing here changes shared state, so
// results hold only until positions or settings change.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kTinyAngle = 0.00001;
// The cosine of 90 degrees in radians is not exactly 0: below this a blade lies flat.
constexpr double kFlatCosine = 1e-9;

bool Unknown(float value) { return value == interp::kUnsetValue; }

}  // namespace

KnifePoint KnifeStartPoint() {
    return {static_cast<double>(g_AxisPosition[0]) - g_WorkOffset[0] - g_LocalOffset[0],
            static_cast<double>(g_AxisPosition[1]) - g_WorkOffset[1] - g_LocalOffset[1]};
}

bool KnifeLineIncremental() {
    // A one-line mode wins over the modal one, and 0 means that the line has none.
    if (g_DistanceModeOnce != 0) return g_DistanceModeOnce == app::kDistanceIncremental;
    return g_DistanceMode == app::kDistanceIncremental;
}

KnifePoint KnifeEndPoint(KnifePoint start) {
    const float x = g_CommandValues[0];
    const float y = g_CommandValues[1];
    // From start (10, 5) with X 3 and no Y, this gives (13, 5); the absolute branch gives (3, 5).
    if (KnifeLineIncremental()) return {start.x + (Unknown(x) ? 0.0 : x), start.y + (Unknown(y) ? 0.0 : y)};
    return {Unknown(x) ? start.x : x, Unknown(y) ? start.y : y};
}

BladeOffsets BladeGeometry(double radians, double degrees) {
    const double x = g_KnifeGeometry.x;
    const double y = static_cast<double>(g_KnifeGeometry.y) + g_KnifeOffsetY2;
    const double radius = std::sqrt(x * x + y * y);
    double phi = radius != 0.0 ? std::atan2(y, x) : 0.0;
    if (std::fabs(phi) < kTinyAngle) phi = 0.0;
    // The sign of the tilt mirrors both the tip offset and the lift travel; a tilt of 0 counts as
    // positive.
    const double side = g_KnifeGeometry.a >= 0.0f ? 1.0 : -1.0;
    BladeOffsets out{};
    // With tip X 2, Y total 0 and a positive tilt, direction 90 gives a tip offset of (0, 2) and
    // an opposite one of (0, -2).
    out.tipX = side * radius * std::cos(phi + radians);
    out.tipY = side * radius * std::sin(phi + radians);
    out.oppositeX = side * radius * std::cos(phi + radians + std::numbers::pi);
    out.oppositeY = side * radius * std::sin(phi + radians + std::numbers::pi);
    const double height = std::fabs(static_cast<double>(g_KnifeSettings.z) - g_KnifeSettings.p);
    const double cosine = std::cos(g_KnifeGeometry.a * kRadiansPerDegree);
    double travel = 0.0;
    if (std::fabs(cosine) > kFlatCosine) {
        // The slant is the hypotenuse over the lift height: height 10 at tilt 45 gives about
        // 14.14, and so a travel of 10.
        const double slant = height / cosine;
        // Rounding can leave the difference a hair below 0 for an upright blade.
        travel = side * std::sqrt(std::max(0.0, slant * slant - height * height));
    }
    // Callers subtract liftX and add liftY, which makes the shift perpendicular to the direction:
    // travel 10 at direction 0 moves Y by +10, at 90 it moves X by -10.
    out.liftX = travel * std::sin(degrees * kRadiansPerDegree);
    out.liftY = travel * std::cos(degrees * kRadiansPerDegree);
    return out;
}
