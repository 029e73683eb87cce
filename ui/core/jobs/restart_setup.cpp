// The restart list's lines and the start of a restart from the dialog's answer.
#include "ui/core/jobs/restart_setup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "data/settings/settings_commands.h"
#include "data/settings/settings_runtime.h"
#include "motion/file_restart.h"
#include "jobs/job_runner.h"

namespace uicore {

// The restart options make a round trip here: CurrentRestartChoices reads them from the shared
// settings and recorder globals, and BeginRequestedRestart writes the same eight back before the
// recorder begins. ReadRestartLine turns typed text into a line number, and RestartWanted decides
// whether that line and path may start anything.
std::string RestartListText(const RestartEntry& entry) {
    return std::string(entry.stopped != 0 ? "Unfinished: " : "Finished: ") + entry.name;
}

RestartChoices CurrentRestartChoices() {
    RestartChoices c;
    // A nonzero state becomes 1, so a held value of 2 reads as on and is stored back as 1.
    c.singleStep = g_SingleStepState != 0 ? 1 : 0;
    c.useSavedStart = g_FileRestart.useOffsets;
    c.restoreVertical = g_RestartOptions.moveVertical;
    c.skipToFeed = g_RestartOptions.feedLineStart;
    c.waitForUser = g_RestartOptions.dwellAndProbe;
    c.useRestartCommand = g_CmdRestart.given;
    c.useRestartFeed = g_CmdRestartFeed.given;
    c.useRestartRapid = g_CmdRestartRapid.given;
    return c;
}

bool RestartWanted(const RestartRequest& request) {
    return request.line > 0 && !request.path.empty() && CFileRestart::Restartable(request.path.c_str());
}

std::string BeginRequestedRestart(const RestartRequest& request) {
    const RestartChoices& c = request.choices;
    g_SingleStepState = c.singleStep;
    g_FileRestart.useOffsets = c.useSavedStart;
    g_RestartOptions.moveVertical = c.restoreVertical;
    g_RestartOptions.feedLineStart = c.skipToFeed;
    g_RestartOptions.dwellAndProbe = c.waitForUser;
    g_CmdRestart.given = c.useRestartCommand;
    g_CmdRestartFeed.given = c.useRestartFeed;
    g_CmdRestartRapid.given = c.useRestartRapid;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_FileRestart.restartOffsets[axis] = request.startPositions[axis];
        // The recorder gets the positions either way; without the saved start, the local offsets
        // in force stay as they are.
        if (c.useSavedStart != 0) g_LocalOffset[axis] = request.startPositions[axis];
    }
    // Comes after the stores, so the recorder begins with the new choices and offsets already in
    // place.
    g_FileRestart.BeginRestart(request.line);
    std::string path = request.path;
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return path;
}

// On false, `line` keeps its old value. Zero and negative numbers are accepted here and turned
// down by RestartWanted.
bool ReadRestartLine(const std::string& text, int& line) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    size_t end = text.size();
    while (end > start && text[end - 1] == ' ') --end;
    const std::string number = text.substr(start, end - start);
    // Ten characters, sign included, keep strtoll far from overflow; 9999999999 still passes here
    // and fails the range check below.
    if (number.empty() || number.size() > 10) return false;
    size_t digits = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (digits == number.size()) return false;
    for (size_t i = digits; i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9') return false;
    }
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    if (value > 2147483647LL || value < -2147483648LL) return false;
    line = static_cast<int>(value);
    return true;
}

}  // namespace uicore
