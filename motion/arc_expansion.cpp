// Arcs written as chords into the temporary program.
#include "motion/arc_expansion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/levels/temp_program.h"
#include "motion/arc_planner.h"
#include "data/state/end_slowdown.h"
#include "data/state/next_line_peek.h"
#include "data/state/axis_positions.h"
#include "motion/feed_rate.h"
#include "motion/move_target.h"
#include "motion/segment_positions.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/c_numbers.h"

namespace {

// Only slots 0 to 5 are carried through an expansion: the others test, the coordinates added to
// each chord and the final reset of g_AxisSegmentEnd all stop there.
constexpr int kExpandedAxes = 6;
constexpr int kLineSize = 256;

float Degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// Takes both offsets out of a machine position, because the chords are written as ordinary
// absolute G1 lines in program coordinates.
float ProgramCoordinate(int slot, float position) { return position - g_LocalOffset[slot] - g_WorkOffset[slot]; }

// The current feed of an axis in units per minute.
float AxisFeed(int slot) { return static_cast<float>(g_AxisFeedRate[slot]) / g_StepsPerUnit[slot] * 60.0f; }

bool InPlane(int slot) { return slot == g_ArcPlane.first || slot == g_ArcPlane.second; }

// Builds one program line from several Add calls, each appending at the current end of the text.
// Nothing reaches the temporary program until Flush, which also empties the buffer for the next
// line.
class ChordWriter {
public:
    void Add(const char* format, auto... values) {
        const int used = static_cast<int>(std::strlen(line_));
        platform::FormatC(line_ + used, sizeof line_ - static_cast<std::size_t>(used), format, values...);
    }
    void Flush() {
        WriteTempLine(line_);
        line_[0] = '\0';
    }

private:
    char line_[kLineSize] = {};
};

}  // namespace

ArcDivision DivideArc(PlanePoint start, PlanePoint end, bool clockwise) {
    ArcDivision arc{};
    arc.radius = std::hypot(start.x, start.y);
    arc.startAngle = std::atan2(start.y, start.x);
    arc.endAngle = std::atan2(end.y, end.x);
    // Clockwise angles must fall and counterclockwise ones rise. Clockwise from 0 to 1.5708, the
    // start becomes 6.28318 and the sweep about 4.712. Equal angles also gain a turn, which makes
    // the whole circle.
    if (clockwise && arc.startAngle <= arc.endAngle) arc.startAngle += interp::kArcTurn;
    if (!clockwise && arc.endAngle <= arc.startAngle) arc.endAngle += interp::kArcTurn;
    arc.sweep = std::abs(arc.endAngle - arc.startAngle);
    const float wholeCircle = 2.0f * std::numbers::pi_v<float> * arc.radius / g_ArcSegmentLength;
    const float byDegree = std::trunc(Degrees(arc.sweep)) + 1.0f;
    int chords = static_cast<int>(std::min(wholeCircle, byDegree));
    // A chord spanning angle s departs from the arc by r(1 - cos(s/2)), so the widest allowed step
    // is 2 acos((r - tolerance) / r). With radius 1000, tolerance 0.01 and a sweep of 1 radian,
    // the step is about 0.00894 and gives 112 chords, more than the 58 of the degree rule. A zero
    // tolerance gives ratio 1 and skips this rule, which would otherwise divide by zero.
    const float ratio = (arc.radius - g_ArcChordTolerance) / arc.radius;
    // A radius within the tolerance needs no more chords than the other rules give.
    if (ratio > -1.0f && ratio < 1.0f) {
        const float step = 2.0f * std::acos(ratio);
        chords = std::max(chords, static_cast<int>(arc.sweep / step + 1.0f));
    }
    arc.chords = std::max(chords, 1);
    return arc;
}

int ChordBeforeEnd(const ArcDivision& arc, float distance) {
    const float length = arc.sweep * arc.radius;
    // For 100 chords over a length of 50, a distance of 5 gives 100 - 10 = chord 90.
    if (distance >= length) return 1;
    return arc.chords - static_cast<int>(static_cast<float>(arc.chords) * distance / length);
}

// Interpolates linearly between neighbouring table entries after wrapping the angle into one turn;
// DivideArc may have added a turn to it. Halfway through the second quarter, k is 1 and the weight
// 0.5, the mean of entries 1 and 2. The limit on k keeps entry k + 1 inside the table.
float ArcRadiusCorrection(float angle) {
    while (angle < 0.0f) angle += interp::kArcTurn;
    while (angle > interp::kArcTurn) angle -= interp::kArcTurn;
    int k = 0;
    while (k < app::kArcCorrectionCount - 2 && static_cast<float>(k + 1) * app::kArcQuarterTurn < angle) ++k;
    const float low = static_cast<float>(k) * app::kArcQuarterTurn;
    const float weight = (angle - low) / app::kArcQuarterTurn;
    return g_ArcRadiusCorrection[k] + (g_ArcRadiusCorrection[k + 1] - g_ArcRadiusCorrection[k]) * weight;
}

float (*g_ProbingArcFeed)() = nullptr;

// Writes the whole program first, from the positions and feeds as they stand before the arc, then
// cancels the planned segment and runs the chords in its place.
void ExpandArc(float feed, float ratio) {
    if (g_ProbingArcFeed != nullptr) {
        const float probing = g_ProbingArcFeed();
        if (probing > 0.0f) feed = probing;
    }
    const int a0 = g_ArcPlane.first;
    const int a1 = g_ArcPlane.second;
    const PlanePoint start{g_AxisPosition[a0] - g_ArcCentre.x, g_AxisPosition[a1] - g_ArcCentre.y};
    const PlanePoint end{g_AxisSegmentEnd[a0] - g_ArcCentre.x, g_AxisSegmentEnd[a1] - g_ArcCentre.y};
    const ArcDivision arc = DivideArc(start, end, g_MoveKind == interp::kCodeG2);
    bool others[kExpandedAxes] = {};
    for (int slot = 0; slot < kExpandedAxes; ++slot) {
        others[slot] = !InPlane(slot) && g_AxisPosition[slot] != g_AxisSegmentEnd[slot];
    }
    const char l0 = g_AxisLetters[a0];
    const char l1 = g_AxisLetters[a1];
    const float feed0 = AxisFeed(a0);
    const float feed1 = AxisFeed(a1);
    const bool vectorLaser = Load(g_SharedMemory, shm::VectorLaserEnabled) != 0;
    // The last arc of a cut switches the torch off early; the arming is used up.
    int torchOffChord = 0;
    if (g_ActiveThcConfig.EarlyOffArmed != 0 && g_NextLineIsMotion == 0) {
        torchOffChord = ChordBeforeEnd(arc, g_ActiveThcConfig.EarlyOffLength);
        g_ActiveThcConfig.EarlyOffArmed = 0;
    }
    // Chord 0 stands for no slowdown, since the loop below starts at 1; torchOffChord uses 0 the
    // same way.
    const int slowChord = g_EndSlowOn != 0 ? ChordBeforeEnd(arc, g_EndSlowDistance) : 0;
    // A tangential knife with L30 A set plans its own corners along the chords.
    const bool cornerSpeed = g_KnifeActive == 0 || g_KnifeSettings.r == 0;

    RewindTempProgram();
    ChordWriter out;
    out.Add("F%.1f %c%c", static_cast<double>(feed), l0, l1);
    out.Flush();
    // Axes outside the plane advance in proportion to the chord number, so a helix climbs evenly
    // along the arc.
    const auto addOthers = [&](float share) {
        for (int slot = 0; slot < kExpandedAxes; ++slot) {
            if (!others[slot]) continue;
            const float value = g_AxisPosition[slot] + share * (g_AxisSegmentEnd[slot] - g_AxisPosition[slot]);
            out.Add("%c%.6f", g_AxisLetters[slot], static_cast<double>(ProgramCoordinate(slot, value)));
        }
    };
    // The last chord is left out here and written from g_AxisSegmentEnd itself, so neither
    // rounding nor the radius correction can shift the arc's end point.
    for (int i = 1; i < arc.chords; ++i) {
        if (i == 1) {
            if (cornerSpeed) {
                out.Add("G9 T3 F%.2f", static_cast<double>(ratio));
                out.Flush();
            }
            if (vectorLaser) {
                // With feed 600 and axis feeds 1200 and 1000 the factor is 0.60; it is set back to
                // 1 after the last chord.
                out.Add("L249.1 F%.2f", static_cast<double>(feed / std::min(feed0, feed1)));
                out.Flush();
            }
        }
        if (i == torchOffChord) {
            out.Add("M14C%d", g_ActiveThcConfig.TorchOutput);
            out.Flush();
        }
        if (i == slowChord) {
            // The percentage applies to the slower plane axis's own feed, not to the arc's `feed`:
            // 40 per cent of 1000 gives F400.0.
            out.Add("F%.1f %c%c", static_cast<double>(std::min(feed0, feed1) * g_EndSlowPercent / 100.0f), l0, l1);
            out.Flush();
        }
        const float share = static_cast<float>(i) / static_cast<float>(arc.chords);
        // The angle difference keeps its sign, negative when clockwise, so one formula serves both
        // directions.
        const float angle = arc.startAngle + share * (arc.endAngle - arc.startAngle);
        const float radius = arc.radius + ArcRadiusCorrection(angle);
        const float x = g_ArcCentre.x + radius * std::cos(angle);
        const float y = g_ArcCentre.y + radius * std::sin(angle);
        out.Add("L90 G1%c%.6f%c%.6f", l0, static_cast<double>(ProgramCoordinate(a0, x)), l1,
                static_cast<double>(ProgramCoordinate(a1, y)));
        addOthers(share);
        out.Flush();
    }
    if (cornerSpeed) {
        out.Add("%s", "G9 T1 F0");
        out.Flush();
    }
    out.Add("L90 G1%c%.6f%c%.6f", l0, static_cast<double>(ProgramCoordinate(a0, g_AxisSegmentEnd[a0])), l1,
            static_cast<double>(ProgramCoordinate(a1, g_AxisSegmentEnd[a1])));
    addOthers(1.0f);
    out.Flush();
    if (vectorLaser) {
        out.Add("%s", "L249.1 F1");
        out.Flush();
    }
    // The chords leave G1 as the motion code, so the arc's own code is put back for following
    // lines that give coordinates only.
    out.Add("%s", g_MoveKind == interp::kCodeG2 ? "G2" : "G3");
    out.Flush();
    // The plane axes may have had different feeds before the arc, so each gets its own back on a
    // separate line.
    out.Add("F%.1f%c", static_cast<double>(feed0), l0);
    out.Flush();
    out.Add("F%.1f%c", static_cast<double>(feed1), l1);
    out.Flush();
    out.Add("%s", "~M99");
    out.Flush();
    // Must follow the writing of the chords, which still reads the segment ends, and precede the
    // run.
    for (int slot = 0; slot < kExpandedAxes; ++slot) g_AxisSegmentEnd[slot] = g_AxisPosition[slot];
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 1);
}
