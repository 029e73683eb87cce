// What the job time log's totals drive: the "Log Time Totals" box and the maintenance
// commands that run every so many minutes of machine running time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace uicore {

// "h:mm:ss" with every whole hour (days included); 0 or less shows 0:00:00.
std::string TotalTimeText(int seconds);
// The box's three lines: Active, Running and Cutting with their totals.
std::string TimeTotalsText(int active, int running, int cutting);

// One maintenance pass: while the machine is idle and the log gives a running total of
// at least a minute, the first "AUTODELAYCMD=" entry whose interval has passed since its
// mark gets the current minute as its mark and its command submitted; at most one entry
// per pass. A mark beyond the current count (the log was reset) starts again from 0.
// True when a command was submitted.
bool RunMaintenanceFiles(bool busy, const std::function<void(std::string_view)>& submit);

}  // namespace uicore
