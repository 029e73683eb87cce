// The submit's hand-over to the run command.
#include "ui/core/jobs/document_submit.h"

#include <utility>

#include "data/settings/settings_runtime.h"
#include "motion/motion_queue.h"

// Holds a direct text between SubmitCommand, which stores it with its flag, and TakeDirectText,
// which hands it out once.
std::string g_SubmitText;

namespace uicore {

void SubmitCommand(SubmitView& view, std::string_view text, int direct, int showLines) {
    if (GetQueueRunFlag() != 0) return;
    g_SubmitState.submitter = showLines;
    if (direct == 1) {
        g_SubmitState.direct = 1;
        g_SubmitText.assign(text);
    } else {
        g_SubmitState.direct = 0;
        view.SetCommandText(std::string(text));
    }
    // Must come last: the handler runs inside this call and needs the flag and text set above.
    view.SendRunCommand();
}

std::optional<std::string> TakeDirectText() {
    if (g_SubmitState.direct != 1) return std::nullopt;
    g_SubmitState.direct = 0;
    // The exchange empties the shared string as it hands the text over.
    return std::exchange(g_SubmitText, std::string());
}

void ResetSubmitText() { g_SubmitText.clear(); }

}  // namespace uicore
