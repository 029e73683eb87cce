// The command history entries of jobs, and the positions every job starts from.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "data/texts/app_object.h"
#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/job_mode.h"
#include "jobs/job_runner.h"

void AddRecentFile(const char* jobText, const char* path, int kind) {
    if (g_JogInProgress != 0) return;
    const bool isFile = kind == kHistoryFile;
    // A file named without its drive is entered by the path it was found at.
    std::string entry = isFile && std::strstr(jobText, ":\\") == nullptr ? path : jobText;
    std::transform(entry.begin(), entry.end(), entry.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    CommandHistory& history = GetApp().m_History;
    history.newest = (history.newest + 1) % app::kHistorySize;
    history.text[history.newest] = entry;
    history.isFile[history.newest] = isFile ? 1 : 0;
    if (isFile) history.lastFile = history.newest;
}

void TakeStartPositions(float* positions) {
    std::copy(g_AxisPosition, g_AxisPosition + app::kMaxAxes, positions);
}
