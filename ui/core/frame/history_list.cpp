// The history dialog's list and filter rules.
#include "ui/core/frame/history_list.h"

#include "data/texts/app_object.h"

namespace uicore {

// Turns the command ring into the lines the dialog shows and settles its two filter flags. The
// ring is only read, and a newest index outside it gives no lines.
std::vector<std::string> HistoryLines(const CommandHistory& history, bool showFiles, bool showCommands) {
    std::vector<std::string> lines;
    if (history.newest < 0 || history.newest >= app::kHistorySize) return lines;
    std::string lastAdded;
    for (int step = 0; step < app::kHistorySize; ++step) {
        // Adding the ring size keeps the index from going negative: newest 1 at step 3 gives the
        // last slot but one.
        const int slot = (history.newest - step + app::kHistorySize) % app::kHistorySize;
        const std::string& text = history.text[slot];
        if (text.empty()) continue;
        const bool isFile = history.isFile[slot] != 0;
        const bool shown = (showFiles && isFile) || (showCommands && !isFile);
        // A filtered-out entry leaves lastAdded alone, so equal texts on either side of it still
        // show once.
        if (!shown || text == lastAdded) continue;
        lines.push_back(text);
        lastAdded = text;
    }
    return lines;
}

HistoryFilter HistoryFilterAfterClick(bool filesTicked, bool commandsTicked, bool clickedCommands) {
    HistoryFilter filter{filesTicked, commandsTicked};
    if (!filter.files && !filter.commands) {
        if (clickedCommands) {
            filter.files = true;
        } else {
            filter.commands = true;
        }
    }
    return filter;
}

}  // namespace uicore
