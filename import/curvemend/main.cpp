// Curvemend: the spline converter of the DXF import. Given a drawing's path, it writes
// the drawing again beside it, the name with an underscore in front, with every SPLINE of
// the ENTITIES section replaced by LINE entities on the spline's layer, no point of the
// spline farther than 0.001 drawing units from them. Every other line is copied as it
// stands, with the drawing's own line ends.
//
// Unlike the controller's reader this program reads the file as group-code pairs: it has
// to know which lines belong to a SPLINE to leave everything else untouched.
//
// Exit status: 0 written, 1 the drawing could not be read or the result not written,
// 2 no drawing named.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "spline_curve.h"

namespace {

constexpr double kTolerance = 0.001;
// Chords are flattened a little inside the tolerance, so the printed coordinates'
// rounding cannot carry them past it.
constexpr double kChordTolerance = kTolerance * 0.9;

struct TextLine {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n" or nothing at the end of the file
};

std::vector<TextLine> SplitLines(const std::string& data) {
    std::vector<TextLine> lines;
    size_t at = 0;
    while (at < data.size()) {
        const size_t newline = data.find('\n', at);
        TextLine line;
        if (newline == std::string::npos) {
            line.text = data.substr(at);
            at = data.size();
        } else {
            line.text = data.substr(at, newline - at);
            line.end = "\n";
            at = newline + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r" + line.end;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

int CodeOf(const std::string& line) {
    const std::string code = Trim(line);
    char* end = nullptr;
    const long value = std::strtol(code.c_str(), &end, 10);
    return !code.empty() && end != nullptr && *end == '\0' ? static_cast<int>(value) : -1;
}

double NumberOf(const std::string& line) { return std::strtod(line.c_str(), nullptr); }

// Reads one SPLINE's pairs, from the pair after its "0 SPLINE" up to the next code 0.
curvemend::SplineData ReadSpline(const std::vector<TextLine>& lines, size_t first, size_t last,
                                 std::string& layer) {
    curvemend::SplineData spline;
    for (size_t k = first; k + 1 < last; k += 2) {
        const int code = CodeOf(lines[k].text);
        const std::string& value = lines[k + 1].text;
        switch (code) {
        case 8: layer = Trim(value); break;
        case 70: spline.closed = (std::atoi(value.c_str()) & 1) != 0; break;
        case 71: spline.degree = std::atoi(value.c_str()); break;
        case 40: spline.knots.push_back(NumberOf(value)); break;
        case 41: spline.weights.push_back(NumberOf(value)); break;
        case 10: spline.controlPoints.push_back({NumberOf(value), 0.0}); break;
        case 20: if (!spline.controlPoints.empty()) spline.controlPoints.back().y = NumberOf(value); break;
        case 11: spline.fitPoints.push_back({NumberOf(value), 0.0}); break;
        case 21: if (!spline.fitPoints.empty()) spline.fitPoints.back().y = NumberOf(value); break;
        default: break;
        }
    }
    return spline;
}

void WriteLines(std::string& out, const std::vector<curvemend::Point>& points, const std::string& layer,
                const std::string& lineEnd) {
    char number[64];
    const auto pair = [&](const char* code, const std::string& value) {
        out += code;
        out += lineEnd;
        out += value;
        out += lineEnd;
    };
    const auto value = [&](double v) {
        std::snprintf(number, sizeof number, "%.6f", v);
        return std::string(number);
    };
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        pair("  0", "LINE");
        pair("  8", layer);
        pair(" 10", value(points[k].x));
        pair(" 20", value(points[k].y));
        pair(" 30", "0.0");
        pair(" 11", value(points[k + 1].x));
        pair(" 21", value(points[k + 1].y));
        pair(" 31", "0.0");
    }
}

std::string Convert(const std::vector<TextLine>& lines) {
    std::string out;
    const std::string lineEnd = !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
    bool inEntities = false;
    size_t k = 0;
    while (k < lines.size()) {
        const bool pair = k + 1 < lines.size();
        const int code = CodeOf(lines[k].text);
        const std::string value = pair ? Trim(lines[k + 1].text) : std::string();
        if (pair && code == 2 && value == "ENTITIES") inEntities = true;
        if (pair && code == 0 && value == "ENDSEC") inEntities = false;
        if (pair && code == 0 && value == "SPLINE" && inEntities) {
            size_t next = k + 2;
            while (next + 1 < lines.size() && CodeOf(lines[next].text) != 0) next += 2;
            std::string layer = "0";
            const curvemend::SplineData spline = ReadSpline(lines, k + 2, next, layer);
            WriteLines(out, curvemend::FlattenSpline(spline, kChordTolerance), layer, lineEnd);
            k = next;
            continue;
        }
        out += lines[k].text;
        out += lines[k].end;
        ++k;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: Curvemend DRAWING.DXF\n");
        return 2;
    }
    const std::filesystem::path drawing(argv[1]);
    std::ifstream in(drawing, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Curvemend: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string converted = Convert(SplitLines(data));
    const std::filesystem::path target = drawing.parent_path() / ("_" + drawing.filename().string());
    const std::filesystem::path partial = drawing.parent_path() / ("_" + drawing.filename().string() + ".part");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << converted;
        if (!out.flush()) {
            std::fprintf(stderr, "Curvemend: cannot write %s\n", partial.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::filesystem::remove(partial, error);
        std::fprintf(stderr, "Curvemend: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
