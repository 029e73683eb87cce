// The test's own G-code evaluator: lengths and boxes of feed moves, arcs measured exactly.
#include "gcode_evaluator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace importtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

// FeedMeasure starts with an inverted box (minimum 1e300, maximum -1e300), so the first point
// given here sets all four sides. Each side is tested on its own for that reason.
void Widen(FeedMeasure& m, double x, double y) {
    m.minX = std::min(m.minX, x);
    m.minY = std::min(m.minY, y);
    m.maxX = std::max(m.maxX, x);
    m.maxY = std::max(m.maxY, y);
}

void Arc(FeedMeasure& m, bool clockwise, double x0, double y0, double x1, double y1, double i, double j) {
    const double cx = x0 + i;
    const double cy = y0 + j;
    const double r = std::hypot(i, j);
    const double a0 = std::atan2(y0 - cy, x0 - cx);
    // The difference of two atan2 angles can have the wrong sign for the direction of travel, so
    // the loops below shift it by whole turns. From (1, 0) to (0, 1) about the origin it is pi/2,
    // kept for G3 and turned into -3*pi/2 for G2.
    double sweep = std::atan2(y1 - cy, x1 - cx) - a0;
    const bool full = x0 == x1 && y0 == y1;
    if (clockwise) {
        if (full) sweep = -2 * kPi;
        while (sweep >= 0.0 && !full) sweep -= 2 * kPi;
    } else {
        if (full) sweep = 2 * kPi;
        while (sweep <= 0.0 && !full) sweep += 2 * kPi;
    }
    m.length += r * std::fabs(sweep);
    Widen(m, x0, y0);
    Widen(m, x1, y1);
    // The quadrant points the sweep passes.
    for (int quarter = -8; quarter <= 8; ++quarter) {
        // The start angle lies within pi of zero and the sweep within one turn, so the arc stays
        // between -3*pi and 3*pi; eight quarters each way cover that.
        const double a = quarter * kPi / 2;
        const double from = std::min(a0, a0 + sweep);
        const double to = std::max(a0, a0 + sweep);
        if (a > from && a < to) Widen(m, cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

}  // namespace

FeedMeasure MeasureFeedMoves(const std::string& job) {
    FeedMeasure m;
    std::istringstream in(job);
    double x = 0.0;
    double y = 0.0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty() || line[0] == '[') continue;
        // Nothing but the position carries over between lines: a move has to name its own G word,
        // while an axis left out keeps its current value.
        int g = -1;
        double nx = x, ny = y, i = 0.0, j = 0.0;
        bool hasXY = false;
        const char* at = line.c_str();
        while (*at != '\0') {
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*at)));
            if (!std::isalpha(static_cast<unsigned char>(letter))) {
                ++at;
                continue;
            }
            char* end = nullptr;
            const double value = std::strtod(at + 1, &end);
            // A letter with no number after it is passed over, so the X and Y of "F100XY" set no
            // coordinate.
            if (end == at + 1) {
                ++at;
                continue;
            }
            switch (letter) {
            case 'G': g = static_cast<int>(value); break;
            case 'X': nx = value; hasXY = true; break;
            case 'Y': ny = value; hasXY = true; break;
            case 'I': i = value; break;
            case 'J': j = value; break;
            default: break;
            }
            at = end;
        }
        // Lines without a G word and G90 are skipped quietly. Another G code above 3 clears ok,
        // but reading goes on, so problem ends up naming the last such line.
        if (g < 0 || g > 3) {
            if (g >= 0 && g != 90) {
                m.ok = false;
                m.problem = "line " + std::to_string(lineNumber) + ": " + line;
            }
            continue;
        }
        // Moves in Z alone stop here and add neither length nor a count.
        if (!hasXY) continue;
        if (g == 1) {
            m.length += std::hypot(nx - x, ny - y);
            Widen(m, x, y);
            Widen(m, nx, ny);
        } else if (g == 2 || g == 3) {
            Arc(m, g == 2, x, y, nx, ny, i, j);
        }
        // A rapid move is not measured, yet it still moves the position from which the next cut
        // starts.
        if (g != 0) ++m.feedMoves;
        x = nx;
        y = ny;
    }
    return m;
}

}  // namespace importtest
