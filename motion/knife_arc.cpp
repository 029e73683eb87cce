// The knife's arc expansion into the temporary program.
#include "motion/knife_arc.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "interp/motion_codes.h"
#include "motion/arc_expansion.h"
#include "motion/arc_planner.h"
#include "motion/feed_rate.h"
#include "motion/knife_geometry.h"
#include "motion/levels/temp_program.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "motion/state.h"
#include "platform/c_numbers.h"

namespace {

// Turns one arc into a generated program of straight cuts and runs it in place of the arc.
// Everything is worked out from the live axis state first: chord points in program coordinates,
// blade offsets per chord direction, and the axis feed rates to put back. The lines are then
// written in running order: lift, approach and turn, plunge, one cut per chord, lift, return to
// the programmed end, restore modes. Only after the last line is the original move emptied and the
// program run.
constexpr int kLineSize = 256;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kFullTurn = 360.0;

void WriteLine(const char* format, auto... values) {
    char line[kLineSize];
    platform::FormatC(line, sizeof line, format, values...);
    WriteTempLine(line);
}

// Takes both offsets off an axis position, as the generated words are program coordinates:
// position 120 with offsets 5 and 100 gives 15.
double ProgramCoordinate(int slot, double position) { return position - g_LocalOffset[slot] - g_WorkOffset[slot]; }

// Direction from `from` to `to` in degrees, 0 to below 360.
double Direction(KnifePoint from, KnifePoint to) {
    double degrees = std::atan2(to.y - from.y, to.x - from.x) * kDegreesPerRadian;
    // atan2 gives -180 to 180, so -90 becomes 270. A tiny negative angle can round to exactly 360
    // here, which the next test turns into 0.
    if (degrees < 0.0) degrees += kFullTurn;
    if (degrees >= kFullTurn) degrees -= kFullTurn;
    return degrees;
}

BladeOffsets GeometryAt(double degrees) { return BladeGeometry(degrees / kDegreesPerRadian, degrees); }

}  // namespace

void ExpandKnifeArc(float feed) {
    const int a0 = g_ArcPlane.first;
    const int a1 = g_ArcPlane.second;
    const int liftSlot = g_KnifeSettings.v;
    const int knifeSlot = g_KnifeSettings.n;
    // Both slots index g_AxisLetters below, so a setting outside the axis range leaves before
    // anything is written or changed.
    if (liftSlot < 0 || liftSlot >= app::kMaxAxes || knifeSlot < 0 || knifeSlot >= app::kMaxAxes) return;
    const PlanePoint start{g_AxisPosition[a0] - g_ArcCentre.x, g_AxisPosition[a1] - g_ArcCentre.y};
    const PlanePoint end{g_AxisSegmentEnd[a0] - g_ArcCentre.x, g_AxisSegmentEnd[a1] - g_ArcCentre.y};
    const ArcDivision arc = DivideArc(start, end, g_MoveKind == interp::kCodeG2);
    const KnifePoint centre{ProgramCoordinate(a0, g_ArcCentre.x), ProgramCoordinate(a1, g_ArcCentre.y)};
    const KnifePoint first{ProgramCoordinate(a0, g_AxisPosition[a0]), ProgramCoordinate(a1, g_AxisPosition[a1])};
    const KnifePoint last{ProgramCoordinate(a0, g_AxisSegmentEnd[a0]), ProgramCoordinate(a1, g_AxisSegmentEnd[a1])};
    const auto chordPoint = [&](int i) {
        // The last point is the programmed end itself, so neither rounding nor the radius
        // correction can shift it.
        if (i >= arc.chords) return last;
        const float share = static_cast<float>(i) / static_cast<float>(arc.chords);
        const float angle = arc.startAngle + share * (arc.endAngle - arc.startAngle);
        // The radius is computed anew for each point because the correction depends on the angle.
        const double radius = arc.radius + ArcRadiusCorrection(angle);
        return KnifePoint{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
    };
    const char l0 = g_AxisLetters[a0];
    const char l1 = g_AxisLetters[a1];
    const char x = g_AxisLetters[0];
    const char y = g_AxisLetters[1];
    const char lift = g_AxisLetters[liftSlot];
    const char knife = g_AxisLetters[knifeSlot];
    const double up = g_KnifeSettings.z;
    const double down = g_KnifeSettings.p;
    // Steps per second back to units per minute: 2000 steps at 100 steps per unit give 1200. Read
    // now, because the program's own F line comes before the lines that restore these rates.
    const float feed0 = static_cast<float>(g_AxisFeedRate[a0]) / g_StepsPerUnit[a0] * 60.0f;
    const float feed1 = static_cast<float>(g_AxisFeedRate[a1]) / g_StepsPerUnit[a1] * 60.0f;

    RewindTempProgram();
    WriteLine("F%.1f %c%c", static_cast<double>(feed), l0, l1);
    // With a single chord this is already the direction to the end, and the loop below writes
    // nothing.
    const double d1 = Direction(first, chordPoint(1));
    BladeOffsets blade = GeometryAt(d1);
    WriteLine("L90 G0 %c%.6f", lift, up);
    WriteLine("L90 G0 %c%.6f %c%.6f %c%.6f", x, first.x - blade.liftX + blade.tipX, y,
              first.y + blade.liftY + blade.tipY, knife, d1);
    WriteLine("L90 G1 %c%.6f %c%.6f %c%.6f", x, first.x + blade.tipX, y, first.y + blade.tipY, lift, down);
    double knifeAngle = d1;
    double previous = d1;
    KnifePoint from = first;
    for (int i = 1; i < arc.chords; ++i) {
        const KnifePoint point = chordPoint(i);
        const double direction = Direction(from, point);
        int sign = 0;
        knifeAngle += AngleDifference(static_cast<float>(previous), static_cast<float>(direction), sign);
        previous = direction;
        // The offsets use the plain direction, not the accumulated angle; sine and cosine repeat
        // every turn, so whole turns make no difference.
        blade = GeometryAt(direction);
        WriteLine("L90 G1%c%.6f%c%.6f%c%.6f", l0, point.x + blade.tipX, l1, point.y + blade.tipY, knife, knifeAngle);
        from = point;
    }
    const double lastDirection = Direction(from, last);
    double endAngle = lastDirection;
    if (knifeAngle > kFullTurn) endAngle += kFullTurn;
    if (knifeAngle < 0.0) endAngle -= kFullTurn;
    blade = GeometryAt(lastDirection);
    WriteLine("L90 G1%c%.6f%c%.6f%c%.6f", l0, last.x + blade.tipX, l1, last.y + blade.tipY, knife, endAngle);
    WriteLine("L90 G0 %c%.6f %c%.6f %c%.6f", x, last.x - blade.liftX + blade.tipX, y, last.y + blade.liftY + blade.tipY,
              lift, up);
    // Drops the tip offset, so the axes finish on the arc's programmed end.
    WriteLine("L90 G0 %c%.6f %c%.6f", x, last.x, y, last.y);
    WriteLine("%s", "L28.1");
    WriteLine("%s", g_MoveKind == interp::kCodeG2 ? "G2" : "G3");
    WriteLine("F%.1f%c", static_cast<double>(feed0), l0);
    WriteLine("F%.1f%c", static_cast<double>(feed1), l1);
    WriteLine("%s", "~M99");
    // With end equal to position the planned move has no travel left. This must follow the writing
    // above, which still needs the real end.
    g_AxisSegmentEnd[a0] = g_AxisPosition[a0];
    g_AxisSegmentEnd[a1] = g_AxisPosition[a1];
    g_AxisSegmentEnd[knifeSlot] = g_AxisPosition[knifeSlot];
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 1);
}
