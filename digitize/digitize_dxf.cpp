// temp.bin as a DXF file: one polyline per run of points, arcs as short chords.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "data/state/digitize_record.h"
#include "digitize/outline_scan.h"
#include "digitize/point_file.h"
#include "motion/arc_expansion.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

// How far a chord of an arc may stray from it, in units.
constexpr double kChordDeviation = 0.0005;
constexpr double kTurn = 6.28318;

// Each group's "  0" ends the line before it, so a polyline's text starts at its name.
constexpr const char* kPolylineStart = "POLYLINE\n  8\n0\n 66\n     1\n 70\n     0\n  0\n";
constexpr const char* kPolylineEnd = "SEQEND\n  8\n0\n  0\n";

struct DxfPoint {
    double x, y;
};

void WriteVertex(std::FILE* out, DxfPoint p) {
    char text[128];
    platform::FormatC(text, sizeof text, "VERTEX\n  8\n0\n 10\n%f\n 20\n%f\n  0\n", p.x, p.y);
    std::fputs(text, out);
}

// The arc's start vertex is the previous point's; its intermediate points and its end
// follow. The step is worked out in double: in float it is 0 for a large radius and not
// a number below the chord deviation, and either would never reach the end angle.
void WriteArc(std::FILE* out, DxfPoint from, DxfPoint to, DxfPoint centre, bool clockwise) {
    const double r = std::hypot(from.x - centre.x, from.y - centre.y);
    const double step = r > 0.0 ? 2.0 * std::acos((r - kChordDeviation) / r) : 0.0;
    if (step > 0.0) {
        double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
        double a1 = std::atan2(to.y - centre.y, to.x - centre.x);
        const auto vertex = [&](double a) {
            double turn = std::fmod(a, kTurn);
            if (turn < 0.0) turn += kTurn;
            const double radius = r + ArcRadiusCorrection(static_cast<float>(turn));
            WriteVertex(out, {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        };
        if (clockwise) {
            if (a1 >= a0) a0 += kTurn;
            for (double a = a0 - step; a > a1; a -= step) vertex(a);
        } else {
            if (a1 <= a0) a1 += kTurn;
            for (double a = a0 + step; a < a1; a += step) vertex(a);
        }
    }
    WriteVertex(out, to);
}

}  // namespace

int WriteDigitizeDxf(const char* path) {
    std::vector<DigitizeRecord> records;
    const bool read = ReadPointFile(PointFilePath(), records);
    std::FILE* out = read ? OpenFileShared(path, "wt") : nullptr;
    if (out == nullptr) return 0;
    if (records.empty()) {
        CloseFileShared(out);
        return 0;
    }
    std::fputs("  0\nSECTION\n  2\nENTITIES\n  0\n", out);
    std::fputs(kPolylineStart, out);
    DxfPoint previous{records.front().Axis[0], records.front().Axis[1]};
    DxfPoint closing{};
    bool closed = false;
    for (std::size_t n = 0; n < records.size(); ++n) {
        const DigitizeRecord& record = records[n];
        const DxfPoint point{record.Axis[0], record.Axis[1]};
        int code = record.Code;
        if (n == 0) {
            WriteVertex(out, point);
            if (record.Closed != 0) {
                closed = true;
                closing = point;
                code = app::kDigitizeRapid;
            }
        }
        switch (code) {
            case app::kDigitizeRapid:
                if (n != 0) {
                    std::fputs(kPolylineEnd, out);
                    std::fputs(kPolylineStart, out);
                    WriteVertex(out, point);
                }
                break;
            case app::kDigitizeLine: WriteVertex(out, point); break;
            case app::kDigitizeClockwise:
            case app::kDigitizeCounterClockwise:
                WriteArc(out, previous, point, {previous.x + record.I, previous.y + record.J},
                         code == app::kDigitizeClockwise);
                break;
            default: break;
        }
        previous = point;
    }
    if (closed) WriteVertex(out, closing);
    std::fputs(kPolylineEnd, out);
    std::fputs("ENDSEC\n  0\nEOF\n", out);
    const bool failed = std::ferror(out) != 0;
    return CloseFileShared(out) == 0 && !failed ? 1 : 0;
}
