// The View and Simulate commands' rules on the real machine state.
#include "ui/core/viewer/path_view_commands.h"

#include <strings.h>

#include <optional>

#include "data/settings/settings_limits.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "interp/state.h"
#include "platform/files.h"
#include "ui/core/jobs/job_file_commands.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/core/jobs/run_control_rules.h"

namespace uicore {
namespace {

// Turns the command line's text into a view, a Simulate pass or nothing. Both commands first check
// the machine state, then look the file up and turn drawings away, then report a notice;
// g_PreviewMode is set last, so a refused command leaves it unchanged. The two state functions
// repeat the opening checks for the enabled look.
constexpr int kNoticeSimulating = 19;
constexpr int kNoticeViewing = 20;
constexpr int kSimulateChosen = 1;
constexpr int kViewChosen = 2;

// A drawing is imported by running it, never viewed.
bool IsDrawingName(const std::string& path) {
    // The whole extension is compared without regard to case, so PART.DXF is a drawing too.
    const std::string extension = CMorvexApp::GetExtension(platform::FileNamePart(path));
    return ::strcasecmp(extension.c_str(), "dxf") == 0 || ::strcasecmp(extension.c_str(), "plt") == 0;
}

}  // namespace

ViewChoice DecideView(const std::string& commandText) {
    if (IsMachineBusy() || g_GraphicsEnabled == 0) return {};
    // Placed after the busy check: a command refused there keeps the held-back line.
    g_PendingRestartLine = 0;
    if (commandText.size() > static_cast<std::size_t>(kMaxRunTextLength)) {
        ReportMessage(app::kReportError, interp::kErrorLineTooLong, nullptr, 0);
        return {};
    }
    const std::optional<std::string> found = FindCommandLineFile(commandText);
    if (!found || IsDrawingName(*found)) return {};
    ReportNotice(kNoticeViewing, *found);
    // A bitmap returns before the mode is set, since it is shown and not run as a job.
    if (IsBitmapName(*found)) return {ViewChoice::Bitmap, *found};
    g_PreviewMode = kViewChosen;
    return {ViewChoice::Job, *found};
}

CommandState ViewCommandState() { return {.enabled = g_GraphicsEnabled != 0 && !IsMachineBusy()}; }

std::optional<std::string> DecideSimulate(const std::string& commandText) {
    // Unlike View, this does not depend on path drawing being on.
    if (IsMachineBusy() || commandText.empty()) return std::nullopt;
    const std::optional<std::string> found = FindCommandLineFile(commandText);
    if (!found || IsDrawingName(*found)) return std::nullopt;
    ReportNotice(kNoticeSimulating, *found);
    g_PreviewMode = kSimulateChosen;
    return found;
}

CommandState SimulateCommandState(const std::string& commandText) {
    return {.enabled = !IsMachineBusy() && !commandText.empty()};
}

}  // namespace uicore
