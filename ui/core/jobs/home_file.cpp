// The home file's text, place and writing.
#include "ui/core/jobs/home_file.h"

#include <cstdio>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "platform/files.h"

namespace uicore {
namespace {

// Turns the current axis state into a short motion program and stores it on disk. CurrentHomeAxes
// copies the axis globals, HomeFileLines builds the text from that copy alone, and WriteHomeFile
// saves the lines at the path HomeFilePath gives. The unit number is the index into the table of
// codes below.
constexpr const char* kUnitCodes[] = {"G20", "G21", "G22"};

// The trailing blank separates one word from the next: 'X' with 1.5 gives "X1.500000 ".
std::string AxisWord(char letter, float value) {
    char word[64];
    std::snprintf(word, sizeof word, "%c%f ", letter, static_cast<double>(value));
    return word;
}

}  // namespace

std::vector<HomeAxis> CurrentHomeAxes() {
    std::vector<HomeAxis> axes;
    const int count = GetAxisCount();
    // A zero letter ends the list early, even when the axis count is higher.
    for (int axis = 0; axis < count && g_AxisLetters[axis] != '\0'; ++axis) {
        axes.push_back({g_AxisLetters[axis], g_AxisPosition[axis], g_WorkOffset[axis],
                        g_AxisKinds[axis] == app::kAxisKindVertical});
    }
    return axes;
}

std::vector<std::string> HomeFileLines(int unit, const std::vector<HomeAxis>& axes) {
    std::string offsets = "G92.1 ";
    std::string vertical = "G53 ";
    std::string level = "L90 G0 ";
    for (const HomeAxis& axis : axes) {
        // A vertical axis at 5 with a work offset of 2 is written as 3; another axis at 5 stays 5.
        offsets += AxisWord(axis.letter, axis.vertical ? axis.position - axis.workOffset : axis.position);
        (axis.vertical ? vertical : level) += std::string(1, axis.letter) + "0 ";
    }
    // A unit outside the table falls back to its first code, so the index stays in range.
    const bool known = unit >= 0 && unit < static_cast<int>(std::size(kUnitCodes));
    return {"L92", known ? kUnitCodes[unit] : kUnitCodes[0], offsets, vertical, level, "G23"};
}

std::string HomeFilePath(const std::string& name, const std::string& homeFolder) {
    if (!name.empty() && name.front() == '/') return name;
    return platform::JoinPath(homeFolder, name);
}

bool WriteHomeFile(const std::string& path, const std::vector<std::string>& lines) {
    return platform::SaveFileAtomic(path, [&lines](FILE* out) {
        for (const std::string& line : lines) {
            if (std::fprintf(out, "%s\n", line.c_str()) < 0) return false;
        }
        return true;
    });
}

}  // namespace uicore
