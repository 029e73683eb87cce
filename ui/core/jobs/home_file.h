// The home file the Create Home File command writes and runs: it sets the local offsets
// so the machine's present position becomes the program's, then sends the vertical axes
// to machine 0 and the others to the new 0.
#pragma once

#include <string>
#include <vector>

namespace uicore {

// The home file dialog's starting name.
inline constexpr char kDefaultHomeFileName[] = "home.h";

struct HomeAxis {
    char letter = 0;
    float position = 0.0f;    // machine position in the current unit
    float workOffset = 0.0f;  // taken off the vertical axes' positions
    bool vertical = false;
};

// The configured axes as they stand now.
std::vector<HomeAxis> CurrentHomeAxes();

// The file's lines, without their line ends, for `unit` (0 inch, 1 cm, 2 mm).
std::vector<std::string> HomeFileLines(int unit, const std::vector<HomeAxis>& axes);

// Where a home file named `name` goes: an absolute path as given, any other name in the
// home folder.
std::string HomeFilePath(const std::string& name, const std::string& homeFolder);

// Writes the lines, each ending in a line feed; false when the file could not be written
// (an old file is then left as it was).
bool WriteHomeFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace uicore
