// The totals box text and the maintenance commands.
#include "ui/core/jobs/time_totals.h"

#include <cstdio>

#include "data/settings/delayed_command_marks.h"
#include "data/texts/texts.h"
#include "ui/core/jobs/job_time_log.h"

namespace uicore {

// Turns the job time log's totals, in seconds, into h:mm:ss text and into maintenance commands. A
// maintenance pass reduces the running total to whole minutes and measures each delayed command's
// interval from a mark kept in a shared table. It stops at the first entry that is due, so others
// wait for a later call.
std::string TotalTimeText(int seconds) {
    if (seconds <= 0) seconds = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string TimeTotalsText(int active, int running, int cutting) {
    return std::string(TranslateText("Active")) + " - " + TotalTimeText(active) + "\n" +
           TranslateText("Running") + " - " + TotalTimeText(running) + "\n" + TranslateText("Cutting") + " - " +
           TotalTimeText(cutting);
}

bool RunMaintenanceFiles(bool busy, const std::function<void(std::string_view)>& submit) {
    if (busy) return false;
    int active = 0;
    int running = 0;
    int cutting = 0;
    if (g_InfoLog.ReadTimeTotals(active, running, cutting) == 0) return false;
    const int minutes = running / 60;
    if (minutes == 0) return false;
    for (int i = 0; i < g_DelayedCommandCount && i < app::kDelayedCommandSlots; ++i) {
        int& mark = g_DelayedCommandMarks[i];
        if (mark > minutes) mark = 0;
        if (minutes - mark < g_DelayedCommandMinutes[i]) continue;
        // The mark moves to the current minute, not by one interval: with interval 60 and mark
        // 120, a pass at 200 submits once and the next is due at 260.
        mark = minutes;
        submit(g_DelayedCommands[i]);
        return true;
    }
    return false;
}

}  // namespace uicore
