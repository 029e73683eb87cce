// The command window's and the document's share of the view's messages.
#include "ui/view/command_window_messages.h"

#include "data/settings/settings_runtime.h"
#include "jobs/command_line_text.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/command_macro_keys.h"
#include "ui/core/view/view_timer.h"

bool HandleCommandWindowMessage(CncView& target, std::uint32_t message, intptr_t wParam, intptr_t) {
    switch (message) {
        case view::UM_COMMAND_LINE_LOCK:
            target.CommandWindow().LockCommandLine(wParam != 0);
            return true;
        case view::UM_COMMAND_LINE_TEXT:
            // The production job's name, back after each run so that Enter runs the next.
            if (const std::string text = TakeCommandLineText(); !text.empty()) {
                target.CommandWindow().SetCommandText(text);
            }
            return true;
        case view::UM_MACRO_KEY:
            if (std::optional<std::string> text = uicore::MacroKeyCommand(static_cast<int>(wParam))) {
                target.GetDocument().SubmitCommand(*text, 1, 1);
            }
            return true;
        case view::UM_JOB_ENDED:
            // The job a picked file started is over: the folder may be watched again.
            // Cleared here, on the thread that picks, before the end is handled.
            g_WatchPicked.store(0);
            return false;
        case platform::kCommandMessage:
            if (wParam != uicore::cmd::kWatchFolderPickup) return false;
            target.GetDocument().WatchFolderPickup();
            return true;
        default:
            return false;
    }
}
