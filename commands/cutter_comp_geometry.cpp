// The compensation's geometry: a move offset by the radius, neighbouring moves trimmed
// or extended to meet (or given a joining move), and moves the offset turns backwards.
//
// Everything works in the plane of axis slots 0 and 1. A positive radius offsets to the
// right of the direction of travel, a negative one to the left.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/state/machine_busy.h"
#include "commands/cutter_comp.h"

namespace {

// Stored in the Length and Angle of an arc. JoinStraights and CheckTrim read those two fields but
// see straight moves only, because JoinEntries sends every pair with an arc elsewhere.
constexpr float kUnset = 1e8f;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// The meeting point of two straight moves may lie this far outside their box and still
// trim them.
constexpr double kTrimSlack = 0.001;
// Straight moves whose directions differ by less than this many degrees simply continue.
constexpr double kContinueDegrees = 1.0;
// Parallel moves within this many degrees of one direction run the same way.
constexpr double kSameWayDegrees = 0.01;
constexpr double kReversedDegrees = 90.0;

struct Point {
    double x;
    double y;
};

bool IsStraight(int kind) { return kind == cutcomp::kRapid || kind == cutcomp::kFeed; }
bool IsArc(int kind) { return kind == cutcomp::kClockwise || kind == cutcomp::kCounterClockwise; }
bool IsMove(int kind) { return IsStraight(kind) || IsArc(kind); }

Point StartOf(const CutPathEntry& e) { return {e.Start[0], e.Start[1]}; }
Point EndOf(const CutPathEntry& e) { return {e.End[0], e.End[1]}; }
Point CentreOf(const CutPathEntry& e) { return {e.CentreX, e.CentreY}; }
double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Moves only the plane position. Length and Angle keep what OffsetEntry stored, so after a trim
// they still describe the untrimmed move.
void SetStart(CutPathEntry& e, Point p) {
    e.Start[0] = static_cast<float>(p.x);
    e.Start[1] = static_cast<float>(p.y);
}

void SetEnd(CutPathEntry& e, Point p) {
    e.End[0] = static_cast<float>(p.x);
    e.End[1] = static_cast<float>(p.y);
}

// Direction from `a` to `b` in degrees, 0 to below 360.
double DirectionDegrees(Point a, Point b) {
    // atan2 gives -180 to 180, so straight down comes out as -90 and becomes 270. Two equal points
    // give 0.
    double angle = std::atan2(b.y - a.y, b.x - a.x) * kDegreesPerRadian;
    if (angle < 0.0) angle += 360.0;
    return angle;
}

// The difference of two directions the short way round, 0 to 180: 359 and 1 differ by 2.
double AngleBetween(double a, double b) {
    double difference = std::fmod(std::abs(a - b), 360.0);
    if (difference > 180.0) difference = 360.0 - difference;
    return difference;
}

}  // namespace

// Works from the programmed ends and overwrites slots 0 and 1 of Start and End, so any earlier
// trim of the entry is lost and it has to be joined again afterwards. The other axes are left
// alone.
void CCutComp::OffsetEntry(CutPathEntry& entry) const {
    const double r = m_Radius;
    const Point progStart{entry.ProgStart[0], entry.ProgStart[1]};
    const Point progEnd{entry.ProgEnd[0], entry.ProgEnd[1]};
    if (IsArc(entry.Kind)) {
        const Point centre = CentreOf(entry);
        const double radius = Distance(centre, progStart);
        // The centre of a clockwise arc lies to the right of travel, so a positive radius shrinks
        // it and grows a counter-clockwise one. With an arc radius of 5 and an offset of 2,
        // clockwise gives 3 and counter-clockwise 7. At zero or below, no arc remains.
        const double offsetRadius = entry.Kind == cutcomp::kClockwise ? radius - r : radius + r;
        if (offsetRadius > 0.0) {
            const double a0 = std::atan2(progStart.y - centre.y, progStart.x - centre.x);
            const double a1 = std::atan2(progEnd.y - centre.y, progEnd.x - centre.x);
            SetStart(entry, {centre.x + offsetRadius * std::cos(a0), centre.y + offsetRadius * std::sin(a0)});
            SetEnd(entry, {centre.x + offsetRadius * std::cos(a1), centre.y + offsetRadius * std::sin(a1)});
            entry.Length = kUnset;
            entry.Angle = kUnset;
            return;
        }
        // The offset swallows the arc: what is left is a straight cut to its offset end.
        entry.Kind = cutcomp::kFeed;
    }
    const double dx = progEnd.x - progStart.x;
    const double dy = progEnd.y - progStart.y;
    const double length = std::hypot(dx, dy);
    // (dy, -dx) is the direction turned a quarter to the right. A move along +X with radius 2
    // shifts by (0, -2), and with radius -2 by (0, 2). A move of no length has no direction, so it
    // is shifted along X instead of dividing by zero.
    const Point offset = length == 0.0 ? Point{r, 0.0} : Point{r * dy / length, -r * dx / length};
    SetStart(entry, {progStart.x + offset.x, progStart.y + offset.y});
    SetEnd(entry, {progEnd.x + offset.x, progEnd.y + offset.y});
    entry.Length = static_cast<float>(Distance(StartOf(entry), EndOf(entry)));
    entry.Angle = static_cast<float>(DirectionDegrees(StartOf(entry), EndOf(entry)));
}

// Clears the join left by an earlier pairing before anything else, since DropReversed joins a move
// a second time with a new neighbour. Returns 0 if either entry is not a move, and 1 otherwise,
// even when the two could not be trimmed and a joining move was chosen.
int CCutComp::JoinEntries(CutPathEntry& prev, CutPathEntry& next) const {
    prev.JoinKind = cutcomp::kJoinNone;
    if (!IsMove(prev.Kind) || !IsMove(next.Kind)) return 0;
    if (IsStraight(prev.Kind) && IsStraight(next.Kind)) {
        JoinStraights(prev, next);
    } else if (IsArc(prev.Kind) && IsArc(next.Kind)) {
        JoinArcs(prev, next);
    } else {
        JoinStraightAndArc(prev, next);
    }
    return 1;
}

// Intersects the two offset lines and moves both ends to the meeting point, which shortens an
// inside corner and lengthens an outside one. If CheckTrim finds that point too far off, the ends
// stay where they are and prev.JoinKind asks for a joining arc.
void CCutComp::JoinStraights(CutPathEntry& prev, CutPathEntry& next) const {
    const Point ps = StartOf(prev);
    const Point ns = StartOf(next);
    const Point d1{prev.End[0] - ps.x, prev.End[1] - ps.y};
    const Point d2{next.End[0] - ns.x, next.End[1] - ns.y};
    const double cross = d1.x * d2.y - d2.x * d1.y;
    if (cross != 0.0) {
        // t is the position along prev, 0 at its start and 1 at its end. For programmed moves
        // (0,0) to (10,0) to (10,10) with radius 2, the offset lines are y = -2 and x = 12, t is
        // 1.2 and they meet at (12,-2). Radius -2 gives t = 0.8 and (8,2).
        const double t = (-d2.x * (ns.y - ps.y) + d2.y * (ns.x - ps.x)) / cross;
        const double meeting[2] = {ps.x + t * d1.x, ps.y + t * d1.y};
        const int trim = CheckTrim(prev, next, meeting);
        if (trim == 0) {
            SetEnd(prev, {meeting[0], meeting[1]});
            SetStart(next, {meeting[0], meeting[1]});
        } else if (AngleBetween(prev.Angle, next.Angle) >= kContinueDegrees) {
            prev.JoinKind = trim;
        } else {
            // Nearly equal directions can meet far away, so the small step between the lines is
            // absorbed by starting next where prev ends.
            SetStart(next, EndOf(prev));
        }
        return;
    }
    // A zero cross product means parallel directions, or a move of no length. Turn comes out as
    // 180 when both run the same way and as 0 or 360 when next doubles back.
    double reverse = next.Angle + 180.0;
    if (reverse > 360.0) reverse -= 360.0;
    double turn = reverse - prev.Angle;
    if (turn < 0.0) turn += 360.0;
    if (m_Radius < 0.0f) turn = 360.0 - turn;
    const double gap = Distance(EndOf(prev), ns);
    if (gap < m_Tolerance || std::abs(180.0 - turn) < kSameWayDegrees) {
        SetStart(next, EndOf(prev));
    } else if (gap <= m_ReverseJoinLimit) {
        prev.JoinKind = cutcomp::kJoinStraight;
    } else {
        // Doubling back leaves the offset ends two radii apart. With a positive radius the path is
        // on the right, so the way round the programmed corner is counter-clockwise: for a +X move
        // ending at (10,0) with radius 2, from (10,-2) through (12,0) to (10,2).
        prev.JoinKind = m_Radius < 0.0f ? cutcomp::kJoinClockwise : cutcomp::kJoinCounterClockwise;
    }
}

// Meets the straight move's infinite line with the arc's circle, in coordinates about the arc
// centre. One routine serves both orders, as A and B are chosen so that B is at the junction.
void CCutComp::JoinStraightAndArc(CutPathEntry& prev, CutPathEntry& next) const {
    const bool prevStraight = IsStraight(prev.Kind);
    const CutPathEntry& arc = prevStraight ? next : prev;
    const Point c = CentreOf(arc);
    double ra = Distance(StartOf(arc), c);
    // Must be read before the start is moved. A whole circle is recognised by its equal ends, and
    // the last step of the method moves its end along with the new start so that it stays whole.
    const bool full = prevStraight && next.Start[0] == next.End[0] && next.Start[1] == next.End[1];
    // B is the straight move's end at the junction, A its other end, both about C.
    const Point a = prevStraight ? Point{prev.Start[0] - c.x, prev.Start[1] - c.y}
                                 : Point{next.End[0] - c.x, next.End[1] - c.y};
    const Point b = prevStraight ? Point{prev.End[0] - c.x, prev.End[1] - c.y}
                                 : Point{next.Start[0] - c.x, next.Start[1] - c.y};
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dr2 = dx * dx + dy * dy;
    const double d = b.x * a.y - a.x * b.y;
    // Counts zero as positive. For a horizontal line dy is 0, and a factor of 0 here would merge
    // the two crossings into one.
    const double s = dy < 0.0 ? -1.0 : 1.0;
    // Positive when the line crosses the circle twice, zero when it touches, negative when it
    // misses. For radius 5 and a line from (-4,3) to (-10,3), it is 25 * 36 - 18 * 18 = 576, and
    // the crossings are (-4,3) and (4,3).
    double disc = ra * ra * dr2 - d * d;
    // A straight move of no length has no line to meet the circle with.
    if (dr2 == 0.0 || disc < -m_Tolerance) {
        prev.JoinKind = cutcomp::kJoinStraight;
    } else {
        if (disc < 0.0) {
            disc = 0.0;
            ra = std::sqrt(d * d / dr2);
        }
        const double root = std::sqrt(disc);
        const Point p1{(d * dy + s * dx * root) / dr2 + c.x, (-d * dx + std::abs(dy) * root) / dr2 + c.y};
        const Point p2{(d * dy - s * dx * root) / dr2 + c.x, (-d * dx - std::abs(dy) * root) / dr2 + c.y};
        if (disc == 0.0) {
            SetEnd(prev, p1);
            SetStart(next, p1);
        } else {
            const Point junction{b.x + c.x, b.y + c.y};
            const Point p = Distance(p2, junction) < Distance(p1, junction) ? p2 : p1;
            // The nearer crossing can still be far from where prev ends, and trimming to it would
            // distort the path, so beyond this limit a straight joining move bridges the gap.
            if (Distance(p, EndOf(prev)) <= m_MaxJoinGap) {
                SetEnd(prev, p);
                SetStart(next, p);
            } else {
                prev.JoinKind = cutcomp::kJoinStraight;
            }
        }
    }
    if (full) SetEnd(next, StartOf(next));
}

// Meets the two offset circles. Circles that are apart, or one inside the other, have no common
// point and get a straight joining move.
void CCutComp::JoinArcs(CutPathEntry& prev, CutPathEntry& next) const {
    const Point c1 = CentreOf(prev);
    const Point c2 = CentreOf(next);
    const double f = Distance(c1, c2);
    const double r1 = Distance(StartOf(prev), c1);
    const double r2 = Distance(StartOf(next), c2);
    const bool full = next.Start[0] == next.End[0] && next.Start[1] == next.End[1];
    if (f < m_Tolerance) {
        // Arcs about one centre in the same direction are offset to the same side and simply
        // continue. In opposite directions one grows while the other shrinks, so their ends need a
        // joining move.
        if (prev.Kind == next.Kind) {
            SetStart(next, EndOf(prev));
        } else {
            prev.JoinKind = cutcomp::kJoinStraight;
        }
    } else if (!(std::abs(r1 - r2) <= f && f <= r1 + r2)) {
        prev.JoinKind = cutcomp::kJoinStraight;
    } else {
        // a is the distance from the first centre to the line through both crossings, and h is
        // half the distance between them. Radii of 5 with centres (0,0) and (6,0) give a = 3 and h
        // = 4, so the crossings are (3,-4) and (3,4).
        const double a = (r1 * r1 - r2 * r2 + f * f) / (2.0 * f);
        const double h2 = r1 * r1 - a * a;
        const double h = h2 < 0.0 ? 0.0 : std::sqrt(h2);
        if (h == 0.0) {
            prev.JoinKind = cutcomp::kJoinStraight;
        } else {
            const Point m{c1.x + a * (c2.x - c1.x) / f, c1.y + a * (c2.y - c1.y) / f};
            const Point across{h * (c2.y - c1.y) / f, -h * (c2.x - c1.x) / f};
            Point p = m;
            if (f != r1 + r2) {
                const Point plus{m.x + across.x, m.y + across.y};
                const Point minus{m.x - across.x, m.y - across.y};
                const Point progEnd{prev.ProgEnd[0], prev.ProgEnd[1]};
                // Both crossings lie on both circles. The one nearer the programmed corner is
                // taken, and a tie goes to minus.
                p = Distance(minus, progEnd) <= Distance(plus, progEnd) ? minus : plus;
            }
            SetEnd(prev, p);
            SetStart(next, p);
        }
    }
    if (full) SetEnd(next, StartOf(next));
}

// Returns 0 when the meeting point lies within the box round both moves, and otherwise the joining
// arc to use. Prev must be straight, because its Angle and Length set up the frame.
int CCutComp::CheckTrim(const CutPathEntry& prev, const CutPathEntry& next, const double point[2]) const {
    // A frame whose origin is prev's start and whose +Y runs along prev, so +X is the
    // right of its travel.
    const double turn = (90.0 - prev.Angle) / kDegreesPerRadian;
    const double cosTurn = std::cos(turn);
    const double sinTurn = std::sin(turn);
    const Point origin = StartOf(prev);
    const auto map = [&](Point q) {
        const double x = q.x - origin.x;
        const double y = q.y - origin.y;
        return Point{x * cosTurn - y * sinTurn, x * sinTurn + y * cosTurn};
    };
    const Point ns = map(StartOf(next));
    const Point ne = map(EndOf(next));
    const Point p = map({point[0], point[1]});
    const double minX = std::min({0.0, ns.x, ne.x});
    const double maxX = std::max({0.0, ns.x, ne.x});
    const double minY = std::min({0.0, ns.y, ne.y});
    const double maxY = std::max({static_cast<double>(prev.Length), ns.y, ne.y});
    const bool outside = p.x < minX - kTrimSlack || p.x > maxX + kTrimSlack || p.y < minY - kTrimSlack ||
                         p.y > maxY + kTrimSlack;
    if (!outside) return 0;
    // Next ending to the right of prev's travel is a right turn, joined clockwise. Exactly ahead
    // counts as right.
    return ne.x >= 0.0 ? cutcomp::kJoinClockwise : cutcomp::kJoinCounterClockwise;
}

// Compares fresh directions, as the stored Angle does not follow trims. A move 3 long that loses 2
// at each end has its ends swapped, so the directions differ by 180.
bool CCutComp::IsReversed(const CutPathEntry& entry) {
    const double programmed = DirectionDegrees({entry.ProgStart[0], entry.ProgStart[1]}, {entry.ProgEnd[0], entry.ProgEnd[1]});
    const double compensated = DirectionDegrees(StartOf(entry), EndOf(entry));
    return AngleBetween(programmed, compensated) > kReversedDegrees;
}

// Expects three moves in m_MoveIndex, with the middle one already joined on both sides. A reversed
// middle move stays in the list marked as dropped, so the indices of other entries hold, and its
// two neighbours are joined directly. That leaves two moves in the window.
int CCutComp::DropReversed() {
    CutPathEntry& middle = m_Entries[m_MoveIndex[1]];
    if (!IsReversed(middle)) return 1;
    middle.Kind = cutcomp::kDropped;
    m_MoveIndex[1] = m_MoveIndex[2];
    m_MoveCount = 2;
    if (JoinEntries(m_Entries[m_MoveIndex[0]], m_Entries[m_MoveIndex[1]]) == 0) return 0;
    // Has to follow the join, which may move the start that is copied here.
    MoveHeldLines(m_MoveIndex[0], m_MoveIndex[1]);
    return 1;
}

// Places the entries strictly between two moves, the dropped one included, at the point where the
// second move starts. Start and End become equal on every axis in use, so these entries cover no
// distance.
void CCutComp::MoveHeldLines(int first, int second) {
    const int axes = GetAxisCount();
    for (int index = first + 1; index < second; ++index) {
        for (int slot = 0; slot < axes; ++slot) {
            m_Entries[index].Start[slot] = m_Entries[second].Start[slot];
            m_Entries[index].End[slot] = m_Entries[second].Start[slot];
        }
    }
}
