// A DXF spline as a curve in the plane, and its flattening into chords.
#pragma once

#include <vector>

namespace curvemend {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// What a SPLINE entity gives: control points with knots and weights, or fit points alone.
struct SplineData {
    int degree = 3;
    bool closed = false;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<Point> controlPoints;
    std::vector<Point> fitPoints;
};

// The chord points of the spline, first to last, no point of the curve farther than
// `tolerance` from its chord. Control points are evaluated as a rational B-spline
// (knots missing or not matching are replaced by clamped uniform ones); fit points alone
// as a Catmull-Rom curve through them. Empty when the spline has nothing to draw.
std::vector<Point> FlattenSpline(const SplineData& spline, double tolerance);

}  // namespace curvemend
