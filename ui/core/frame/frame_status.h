// Texts of the main window's status panes: job name, elapsed time, progress.
#pragma once

#include <string>
#include <string_view>

namespace uicore {

// Pane 0: the running job's file name without its folder, else the work folder.
std::string JobPaneText(bool running, std::string_view jobPath, std::string_view workFolder);
// Pane 2: minutes and seconds of t seconds, "%02d:%02.0f" (59.6 s shows 00:60).
std::string ElapsedText(double seconds);
// Pane 3: value over the span end - start (1 when that is not above 1), in per cent,
// at most 100, "%.0f%%".
std::string ProgressText(double start, double end, double value);

}  // namespace uicore
