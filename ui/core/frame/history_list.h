// The command history as the history dialog lists it: newest first, filtered by kind,
// a line that repeats the one just above it dropped; and the two filter boxes, of which
// one always stays ticked.
#pragma once

#include <string>
#include <vector>

struct CommandHistory;

namespace uicore {

// The ring's texts from the newest slot backwards through all of its slots: empty slots
// skipped, a file shown with `showFiles`, a command line with `showCommands`, and a text
// equal to the line added last left out. Empty for an empty ring.
std::vector<std::string> HistoryLines(const CommandHistory& history, bool showFiles, bool showCommands);

// The filter flags after a click on one of the boxes (`clickedCommands` false: Files),
// the boxes' ticks given: when both are off, the other box comes back on.
struct HistoryFilter {
    bool files = true;
    bool commands = true;
};
HistoryFilter HistoryFilterAfterClick(bool filesTicked, bool commandsTicked, bool clickedCommands);

}  // namespace uicore
