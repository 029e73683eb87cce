// Status pane texts.
#include "ui/core/frame/frame_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/texts/app_object.h"

namespace uicore {

// Formats plain values into short strings for the status panes and keeps no state of its own
// between calls.
std::string JobPaneText(bool running, std::string_view jobPath, std::string_view workFolder) {
    if (running) return CMorvexApp::GetFileName(jobPath);
    return std::string(workFolder);
}

std::string ElapsedText(double seconds) {
    // The seconds are truncated before the division, so 125.4 gives 2 minutes, and fmod leaves
    // 5.4, shown as 02:05.
    const int minutes = static_cast<int>(seconds) / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02.0f", minutes, std::fmod(seconds, 60.0));
    return text;
}

std::string ProgressText(double start, double end, double value) {
    // An empty or reversed range counts as 1, which keeps the division below away from zero.
    const double span = end - start > 1.0 ? end - start : 1.0;
    const double percent = std::min(value / span * 100.0, 100.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", percent);
    return text;
}

}  // namespace uicore
