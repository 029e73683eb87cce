// A small G-code evaluator for the jobs the import writes, kept apart from the writer's
// code: it follows G0 to G3 with X, Y, I and J from X0 Y0 and measures the feed moves.
#pragma once

#include <string>

namespace importtest {

struct FeedMeasure {
    double length = 0.0;
    double minX = 1e300;
    double minY = 1e300;
    double maxX = -1e300;
    double maxY = -1e300;
    int feedMoves = 0;
    bool ok = true;  // false when a line could not be read
    std::string problem;
};

// Arcs are centre-format (I, J from the start) in the XY plane; an arc whose end equals
// its start is a full turn.
FeedMeasure MeasureFeedMoves(const std::string& job);

}  // namespace importtest
