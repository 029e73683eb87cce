// Spline evaluation (de Boor's algorithm on homogeneous points) and adaptive chords: a
// chord is split while a point of the curve between its ends lies off it by more than the
// tolerance, checked at its quarter points so an S-bend inside one chord is not missed.
#include "spline_curve.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace curvemend {
namespace {

// Bounds the recursion in Flatten: where the curve jumps, halving never brings the chord within
// tolerance, and this depth ends the splitting.
constexpr int kMaxDepth = 24;
constexpr int kStartPieces = 4;

// Measures to the segment, not to the endless line through it: with a = (0,0), b = (10,0) and p =
// (12,0), t is clamped from 1.2 to 1 and the distance is 2, so a curve running past its chord's
// end is noticed. When a and b coincide, t stays 0 and the distance to a is returned.
double DistanceToChord(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

using Curve = std::function<Point(double)>;

// Appends only the far end of each accepted chord, so the caller must already have put p0 in
// `out`. The left half is done before the right to keep the points in curve order.
void Flatten(const Curve& curve, double t0, Point p0, double t1, Point p1, double tolerance, int depth,
             std::vector<Point>& out) {
    bool straight = depth >= kMaxDepth;
    if (!straight) {
        straight = true;
        for (double f : {0.25, 0.5, 0.75}) {
            if (DistanceToChord(curve(t0 + (t1 - t0) * f), p0, p1) > tolerance) straight = false;
        }
    }
    if (straight) {
        out.push_back(p1);
        return;
    }
    const double tm = (t0 + t1) / 2.0;
    const Point pm = curve(tm);
    Flatten(curve, t0, p0, tm, pm, tolerance, depth + 1, out);
    Flatten(curve, tm, pm, t1, p1, tolerance, depth + 1, out);
}

// Flattens the curve over each of the given parameter intervals in turn.
std::vector<Point> FlattenPieces(const Curve& curve, const std::vector<double>& breaks, double tolerance) {
    std::vector<Point> out;
    if (breaks.size() < 2) return out;
    out.push_back(curve(breaks.front()));
    for (size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double a = breaks[k];
        const double b = breaks[k + 1];
        // Repeated knots give intervals of no length, which would only add duplicate points.
        if (!(b > a)) continue;
        for (int piece = 0; piece < kStartPieces; ++piece) {
            const double t0 = a + (b - a) * piece / kStartPieces;
            // The last piece ends on b itself, so rounding leaves no gap before the next interval.
            const double t1 = piece + 1 == kStartPieces ? b : a + (b - a) * (piece + 1) / kStartPieces;
            Flatten(curve, t0, out.back(), t1, curve(t1), tolerance, 0, out);
        }
    }
    return out;
}

// Repeats each end knot degree + 1 times, which pins the curve to the first and last control
// points. Five points of degree 3 give spans = 2 and the knots 0 0 0 0 0.5 1 1 1 1, nine in all,
// matching count + degree + 1. Needs degree below count.
std::vector<double> ClampedUniformKnots(int count, int degree) {
    std::vector<double> knots;
    const int spans = count - degree;
    for (int k = 0; k <= degree; ++k) knots.push_back(0.0);
    for (int k = 1; k < spans; ++k) knots.push_back(static_cast<double>(k) / spans);
    for (int k = 0; k <= degree; ++k) knots.push_back(1.0);
    return knots;
}

std::vector<Point> FlattenRational(const SplineData& s, double tolerance) {
    const int n = static_cast<int>(s.controlPoints.size());
    // A degree needs at least one more control point than its number: degree 3 with two points
    // becomes 1, a straight line. FlattenSpline's check for two points keeps the upper bound at 1
    // or more. The knot count is then tested against this reduced degree.
    int degree = std::clamp(s.degree, 1, n - 1);
    std::vector<double> knots = s.knots;
    if (static_cast<int>(knots.size()) != n + degree + 1 || !std::is_sorted(knots.begin(), knots.end())) {
        knots = ClampedUniformKnots(n, degree);
    }
    std::vector<double> weights = s.weights;
    if (static_cast<int>(weights.size()) != n) weights.assign(n, 1.0);
    const Curve curve = [&](double t) {
        // Stopping at n - 1 keeps the curve's last parameter in the final span instead of running
        // past the control points.
        int span = degree;
        while (span < n - 1 && t >= knots[span + 1]) ++span;
        // FlattenSpline admits degrees up to 62, so at most 63 entries are used.
        double wx[64], wy[64], ww[64];
        for (int k = 0; k <= degree; ++k) {
            const int index = span - degree + k;
            ww[k] = weights[index];
            wx[k] = s.controlPoints[index].x * ww[k];
            wy[k] = s.controlPoints[index].y * ww[k];
        }
        for (int r = 1; r <= degree; ++r) {
            // Runs downward because entry k needs k - 1 as the previous round left it.
            for (int k = degree; k >= r; --k) {
                const int index = span - degree + k;
                const double denominator = knots[index + degree - r + 1] - knots[index];
                const double alpha = denominator > 0.0 ? (t - knots[index]) / denominator : 0.0;
                wx[k] = (1.0 - alpha) * wx[k - 1] + alpha * wx[k];
                wy[k] = (1.0 - alpha) * wy[k - 1] + alpha * wy[k];
                ww[k] = (1.0 - alpha) * ww[k - 1] + alpha * ww[k];
            }
        }
        return ww[degree] != 0.0 ? Point{wx[degree] / ww[degree], wy[degree] / ww[degree]} : Point{wx[degree], wy[degree]};
    };
    // The curve is defined only between knots[degree] and knots[n]. Breaking at the knots keeps
    // each starting chord within one polynomial piece.
    std::vector<double> breaks(knots.begin() + degree, knots.begin() + n + 1);
    return FlattenPieces(curve, breaks, tolerance);
}

std::vector<Point> FlattenThroughFitPoints(const SplineData& s, double tolerance) {
    std::vector<Point> q = s.fitPoints;
    if (s.closed && (q.front().x != q.back().x || q.front().y != q.back().y)) q.push_back(q.front());
    const int count = static_cast<int>(q.size());
    const auto at = [&](int k) {
        // In a closed curve the last point repeats the first, so the neighbour before index 0 is
        // count - 2, and the one after the end is 1. An open curve repeats its end point instead.
        if (k < 0) return s.closed ? q[count - 2 >= 0 ? count - 2 : 0] : q.front();
        if (k >= count) return s.closed ? q[count > 1 ? 1 : 0] : q.back();
        return q[k];
    };
    const Curve curve = [&](double t) {
        // At t = count - 1 the clamp picks the last segment with u = 1, where the blend yields
        // exactly its end point, p2.
        const int k = std::clamp(static_cast<int>(std::floor(t)), 0, count - 2);
        const double u = t - k;
        const Point p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        const auto blend = [&](double a, double b, double c, double d) {
            return 0.5 * (2 * b + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u * u + (-a + 3 * b - 3 * c + d) * u * u * u);
        };
        return Point{blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)};
    };
    std::vector<double> breaks;
    for (int k = 0; k < count; ++k) breaks.push_back(k);
    return FlattenPieces(curve, breaks, tolerance);
}

}  // namespace

std::vector<Point> FlattenSpline(const SplineData& spline, double tolerance) {
    // Control points win when both kinds are present; fit points are used only when this test
    // fails.
    if (spline.controlPoints.size() >= 2 && spline.degree >= 1 && spline.degree < 63) {
        return FlattenRational(spline, tolerance);
    }
    if (spline.fitPoints.size() >= 2) return FlattenThroughFitPoints(spline, tolerance);
    return {};
}

}  // namespace curvemend
