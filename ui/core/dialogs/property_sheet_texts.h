// The texts of the settings and simulation property sheets: per axis the resolution,
// accelerations and limits; the last simulation's status, extents, distance and time in
// the unit the operator picks.
#pragma once

#include <string>
#include <vector>

namespace uicore {

// "%8.3f" (or the given format) without its leading blanks.
std::string SheetNumber(double value, const char* format = "%8.3f");

struct SettingsRow {
    char letter = ' ';
    std::string resolution;  // steps per unit
    std::string feedAccel;
    std::string rapidAccel;
    std::string limits[4];   // low soft limit, high soft limit, low boundary, high boundary
};
// One row per axis of the axis count; an unset limit, and axes 7 and 8 which keep no
// limits, show "Off".
std::vector<SettingsRow> SettingsRows();

enum class SimCoordinates { kMachine, kLocal };

struct SimulationRow {
    char letter = ' ';
    std::string start, end, minimum, maximum, size;
    bool lowBeyond = false;
    bool highBeyond = false;
};

struct SimulationTexts {
    std::string fileName;
    std::string status;
    std::vector<SimulationRow> rows;  // the first six axes of the axis count
    std::string totalDistance;
    std::string totalTime;
};

// The page in `unit` (0 inch, 1 cm, 2 mm): a unit other than the stored one becomes the
// stored one and the machine state is saved. Fills the statistics' sizes as it goes.
SimulationTexts SimulationPage(SimCoordinates coordinates, int unit);

}  // namespace uicore
