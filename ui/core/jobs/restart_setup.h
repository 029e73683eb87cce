// The Restart command without its dialog: the restart list's lines, the options the
// dialog starts with and gives back, and the start of a restart on the job side.
#pragma once

#include <array>
#include <string>

#include "data/settings/settings.h"

struct RestartEntry;

namespace uicore {

// The dialog's eight options.
struct RestartChoices {
    int singleStep = 0;
    int restoreVertical = 0;
    int useRestartCommand = 0;
    int useRestartFeed = 0;
    int useRestartRapid = 0;
    int skipToFeed = 0;
    int waitForUser = 0;
    int useSavedStart = 0;
};

// A restart list line: "Unfinished: %s" for an entry whose job stopped, else "Finished: %s".
std::string RestartListText(const RestartEntry& entry);

// The options as the settings and the restart recorder hold them now.
RestartChoices CurrentRestartChoices();

// What the operator asked for once the dialog ended with OK.
struct RestartRequest {
    std::string path;
    int line = 0;
    RestartChoices choices;
    std::array<float, app::kMaxAxes> startPositions{};
};
// Whether the request restarts anything: a line above 0, a path, and no bitmap, drawing
// or plot file.
bool RestartWanted(const RestartRequest& request);

// Stores the choices back, the start positions as the recorder's (and, with "use saved
// start positions", as the local offsets), prepares the View pass to the line and
// returns the job text to submit (the path upper-cased). Call only when RestartWanted.
std::string BeginRequestedRestart(const RestartRequest& request);

// The restart line field's text as a line number; false when it is not a whole number.
bool ReadRestartLine(const std::string& text, int& line);

}  // namespace uicore
