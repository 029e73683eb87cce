// The command-line text slot between the job thread and the view.
#include "jobs/command_line_text.h"

#include <mutex>

#include "motion/display/view_messages.h"
#include "platform/operator_services.h"

namespace {

std::mutex g_textMutex;
std::string g_waitingText;

}  // namespace

void PostCommandLineText(const std::string& text) {
    {
        std::lock_guard lock(g_textMutex);
        g_waitingText = text;
    }
    platform::GetViewPost().Post(view::UM_COMMAND_LINE_TEXT, 0, 0);
}

std::string TakeCommandLineText() {
    std::lock_guard lock(g_textMutex);
    std::string text;
    text.swap(g_waitingText);
    return text;
}
