// Settings and simulation sheet texts.
#include "ui/core/dialogs/property_sheet_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "files/user_data/positions.h"
#include "motion/job_statistics.h"
#include "jobs/job_thread.h"
#include "motion/soft_limits.h"

namespace uicore {
namespace {

// Builds the row texts of the settings sheet and the whole simulation page from shared settings
// and the last run's statistics. SettingsRows only reads, while SimulationPage also stores a newly
// picked unit and writes each shown axis's size into the statistics. Figures are scaled to the
// picked unit just before formatting; limit checks use the unscaled ones.
constexpr int kSimulationRows = 6;

std::string LimitText(int axis, const float (&values)[motion::kLimitAxes]) {
    // The axis is tested first because the limit arrays hold only kLimitAxes values.
    if (axis >= motion::kLimitAxes || values[axis] == app::kUnsetFloat) return TranslateText("Off");
    return SheetNumber(values[axis]);
}

bool Set(float value) { return value != app::kUnsetFloat; }

float Figure(const AxisFigure& figure, SimCoordinates c) {
    return c == SimCoordinates::kMachine ? figure.machine : figure.program;
}

// Soft limits are compared with machine figures and boundaries with program figures, whichever
// coordinates the page shows. A low soft limit of -100 with a minimum of -120 sets lowBeyond;
// merely touching a limit does not. With soft limit mode 0 the boundaries are not checked either.
void BeyondFlags(int axis, SimulationRow& row) {
    row.lowBeyond = row.highBeyond = false;
    if (g_SoftLimitMode == 0 || axis >= motion::kLimitAxes) return;
    const JobStatistics& s = g_JobStatistics;
    row.lowBeyond = (Set(g_SoftLimitLow[axis]) && g_SoftLimitLow[axis] > s.minimum[axis].machine) ||
                    (Set(g_BoundaryLow[axis]) && g_BoundaryLow[axis] > s.minimum[axis].program);
    row.highBeyond = (Set(g_SoftLimitHigh[axis]) && g_SoftLimitHigh[axis] < s.maximum[axis].machine) ||
                     (Set(g_BoundaryHigh[axis]) && g_BoundaryHigh[axis] < s.maximum[axis].program);
}

// A run without errors reads like "No Errors, Simulated 120 Lines". With an error, the same count
// is shown as the line number. Text too long for the buffer is cut.
std::string StatusText(const SimulationResult& result) {
    char text[600];
    if (!result.errorText.empty()) {
        std::snprintf(text, sizeof text, "%s, %s, %s %d", TranslateText("Error"), result.errorText.c_str(),
                      TranslateText("Line"), result.lineCount);
    } else {
        std::snprintf(text, sizeof text, "%s, %s %d %s", TranslateText("No Errors"), TranslateText("Simulated"),
                      result.lineCount, TranslateText("Lines"));
    }
    return text;
}

std::string TimeText(float totalS) {
    const double wholeMinutes = std::floor(static_cast<double>(totalS) / 60.0);
    // The cap comes before the conversion, since casting a double beyond the int range is
    // undefined.
    const int minutes = wholeMinutes < 1e9 ? static_cast<int>(wholeMinutes) : 1'000'000'000;
    const double seconds = std::fmod(static_cast<double>(totalS), 60.0);
    char text[128];
    // Below one minute the minutes are a fixed "00", so 42 s gives "00:42"; from there on they are
    // unpadded, and 125 s gives "2:05".
    if (minutes <= 0) {
        std::snprintf(text, sizeof text, "00:%02.0f %s", seconds, TranslateText("Minute(s)"));
    } else {
        std::snprintf(text, sizeof text, "%d:%02.0f %s", minutes, seconds, TranslateText("Minute(s)"));
    }
    return text;
}

}  // namespace

// The width in the format pads on the left, so 2.5 becomes "   2.500" and is returned as "2.500".
std::string SheetNumber(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    const char* first = text;
    while (*first == ' ') ++first;
    return first;
}

std::vector<SettingsRow> SettingsRows() {
    std::vector<SettingsRow> rows;
    // The clamp keeps the loop inside the per-axis arrays whatever count is configured.
    const int count = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    for (int axis = 0; axis < count; ++axis) {
        SettingsRow row;
        row.letter = g_AxisLetters[axis];
        row.resolution = SheetNumber(g_StepsPerUnit[axis]);
        row.feedAccel = SheetNumber(g_AxisFeedAccel[axis], "%6.1f");
        row.rapidAccel = SheetNumber(g_AxisRapidAccel[axis], "%6.1f");
        row.limits[0] = LimitText(axis, g_SoftLimitLow);
        row.limits[1] = LimitText(axis, g_SoftLimitHigh);
        row.limits[2] = LimitText(axis, g_BoundaryLow);
        row.limits[3] = LimitText(axis, g_BoundaryHigh);
        rows.push_back(row);
    }
    return rows;
}

SimulationTexts SimulationPage(SimCoordinates coordinates, int unit) {
    // Saving only on a change means that refreshing the page in the same unit does not save the
    // machine state again.
    if (unit != g_SimulationUnit) {
        g_SimulationUnit = unit;
        g_Positions.SaveMachineState();
    }
    const SimulationResult result = LastSimulationResult();
    SimulationTexts texts;
    texts.fileName = result.fileName;
    texts.status = StatusText(result);
    // Converts from the unit in force to the picked one. The statistics themselves stay unscaled,
    // so the page can be built again in another unit.
    const float f = UnitFactor(g_CurrentUnit, unit);
    JobStatistics& s = g_JobStatistics;
    const int count = std::min({GetAxisCount(), kSimulationRows, app::kMaxAxes});
    for (int axis = 0; axis < count; ++axis) {
        SimulationRow row;
        row.letter = g_AxisLetters[axis];
        const float minimum = Figure(s.minimum[axis], coordinates);
        const float maximum = Figure(s.maximum[axis], coordinates);
        row.start = SheetNumber(Figure(s.start[axis], coordinates) * f);
        row.end = SheetNumber(Figure(s.last[axis], coordinates) * f);
        row.minimum = SheetNumber(minimum * f);
        row.maximum = SheetNumber(maximum * f);
        // Stored before scaling and taken from the chosen coordinates: minimum -10 and maximum 40
        // store 50, whatever unit is shown.
        s.size[axis] = maximum - minimum;
        row.size = SheetNumber(s.size[axis] * f);
        BeyondFlags(axis, row);
        texts.rows.push_back(row);
    }
    texts.totalDistance = SheetNumber(s.totalDistance * f);
    texts.totalTime = TimeText(s.timeEstimateS);
    return texts;
}

}  // namespace uicore
