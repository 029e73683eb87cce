// The main window's command table.
#include "ui/core/frame/frame_commands.h"

namespace uicore {

// Keeps one handler and one optional state callback per command id, and Run asks State first, so a
// disabled command's handler is not called. Registering an id again replaces both parts.
void FrameCommands::Register(int id, Handler handler, Update update) {
    m_Commands[id] = {std::move(handler), std::move(update)};
}

bool FrameCommands::ReplaceHandler(int id, Handler handler) {
    auto it = m_Commands.find(id);
    if (it == m_Commands.end()) return false;
    it->second.handler = std::move(handler);
    return true;
}

CommandState FrameCommands::State(int id) const {
    auto it = m_Commands.find(id);
    if (it == m_Commands.end()) return {};
    if (!it->second.update) return {.enabled = true};
    return it->second.update();
}

bool FrameCommands::Run(int id) const {
    if (!State(id).enabled) return false;
    // The lookup cannot fail, since State enables only registered ids. An empty handler is skipped
    // and still counts as run.
    const Handler& handler = m_Commands.at(id).handler;
    if (handler) handler();
    return true;
}

std::vector<int> FrameCommands::Ids() const {
    std::vector<int> ids;
    for (const auto& [id, entry] : m_Commands) ids.push_back(id);
    return ids;
}

}  // namespace uicore
