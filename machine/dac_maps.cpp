// The D/A calibration maps' files and the interpolation through them.
//
// A map file holds one integer per line in point order; a '[' starts a comment, blank
// lines do not count, and numbers read as C reads them with base 0 (0x hexadecimal, a
// leading 0 octal), stopping at the first character that does not fit.
#include "machine/dac_maps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_outputs.h"
#include "machine/program_folder_files.h"
#include "platform/files.h"

int g_DacCode = 0;
int g_PwmMapValue = 0;

static_assert(app::kDacCalibrationEntries == machine::kDacMapPoints + 1);
static_assert(app::kPwmDacCalibrationEntries == machine::kPwmDacMapPoints);

namespace {

constexpr std::size_t kMaxLineChars = 255;

// One map: its points and the word after them, which always equals the last point so the
// interpolation may step one point past it.
struct MapView {
    std::span<int> points;
    int& last;
};

MapView DacMap() { return {std::span<int>(g_DacCalibration, machine::kDacMapPoints), g_DacCalibration[machine::kDacMapPoints]}; }
MapView PwmDacMap() { return {std::span<int>(g_PwmDacCalibration, machine::kPwmDacMapPoints), g_PwmDacTableWord}; }

// The value a map line gives, if it gives one: the text before '[' or the line end,
// tabs counting as blanks, trimmed; empty gives none.
bool LineValue(std::string line, int& value) {
    if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);
    std::replace(line.begin(), line.end(), '\t', ' ');
    line = line.substr(0, line.find_first_of("[\r\n"));
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const long number = std::strtol(line.c_str() + first, nullptr, 0);
    value = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
    return true;
}

void LoadMap(const char* name, MapView map) {
    const std::string path = platform::JoinPath(g_ProgramFolder, name);
    std::FILE* file = OpenFileShared(path.c_str(), "r");
    if (file == nullptr) return;
    std::string line;
    std::size_t taken = 0;
    while (taken < map.points.size() && platform::ReadLine(file, line)) {
        if (LineValue(line, map.points[taken])) ++taken;
    }
    map.last = map.points.back();
    CloseFileShared(file);
}

// The points with a line end after each, or after all but the last.
std::string MapText(MapView map, bool lastLineEnd) {
    std::string text;
    for (std::size_t k = 0; k < map.points.size(); ++k) {
        const bool lineEnd = k + 1 < map.points.size() || lastLineEnd;
        AppendFormatted(text, lineEnd ? "%d\n" : "%d", map.points[k]);
    }
    return text;
}

// The code for `value` of `fullScale`: the point below it plus its share of the step to
// the next. A value at or past full scale gives the last point; a negative one
// extrapolates below point 0 by its fraction.
float Interpolate(MapView map, float value, float fullScale) {
    const int top = static_cast<int>(map.points.size()) - 1;
    double x = fullScale > 0.0f ? static_cast<float>(value / fullScale * static_cast<float>(top)) : 0.0;
    if (!std::isfinite(x)) x = x > 0.0 ? top : 0.0;
    double whole = 0.0;
    const double fraction = std::modf(x, &whole);
    const int i = whole >= top ? top : (whole > 0.0 ? static_cast<int>(whole) : 0);
    const int low = map.points[static_cast<std::size_t>(i)];
    const int high = i < top ? map.points[static_cast<std::size_t>(i) + 1] : map.last;
    const auto share = static_cast<float>(static_cast<double>(static_cast<long long>(high) - low) * fraction);
    return static_cast<float>(low) + share;
}

int Truncate(float value, int lowest, int highest) {
    return static_cast<int>(std::clamp(value, static_cast<float>(lowest), static_cast<float>(highest)));
}

}  // namespace

void ResetDacCodes() {
    g_DacCode = 0;
    g_PwmMapValue = 0;
}

void LoadDacMap() { LoadMap(machine::kDacMapFile, DacMap()); }
void LoadPwmDacMap() { LoadMap(machine::kPwmDacMapFile, PwmDacMap()); }

bool SaveDacMap() { return WriteProgramFolderFile(machine::kDacMapFile, MapText(DacMap(), false)); }
bool SavePwmDacMap() { return WriteProgramFolderFile(machine::kPwmDacMapFile, MapText(PwmDacMap(), true)); }

void InterpolateDacMap() {
    g_DacCode = Truncate(Interpolate(DacMap(), g_DacInitial, g_DacFullScale), 0, machine::kDacCodeMax);
}

void InterpolatePwmDacMap() {
    g_PwmMapValue = Truncate(Interpolate(PwmDacMap(), g_PwmDacInitial, g_PwmDacFullScale), 0, machine::kPwmMapMax);
}

std::int32_t DacWordOf(int code) {
    constexpr std::int32_t kUpperHalf = 0x10000;
    constexpr int kFirstUpperCode = 256;
    return code >= kFirstUpperCode ? (code << 8) | kUpperHalf : code & ~kUpperHalf;
}
