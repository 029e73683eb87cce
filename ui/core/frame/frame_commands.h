// The main window's command table: which handler a command id runs and whether its menu
// item, accelerator and toolbar button are enabled and checked. A command nobody has
// registered stays disabled, so a menu item whose work is not built cannot look as if it
// ran.
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace uicore {

struct CommandState {
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
};

class FrameCommands {
public:
    using Handler = std::function<void()>;
    using Update = std::function<CommandState()>;

    // Without an update the command is always enabled and never checked.
    void Register(int id, Handler handler, Update update = {});
    // Replaces the handler of a registered command, keeping its update; false when the
    // id is not registered.
    bool ReplaceHandler(int id, Handler handler);
    bool Has(int id) const { return m_Commands.count(id) != 0; }
    CommandState State(int id) const;
    // Runs the handler when the command is registered and enabled; true when it ran.
    bool Run(int id) const;
    std::vector<int> Ids() const;

private:
    struct Entry {
        Handler handler;
        Update update;
    };
    std::map<int, Entry> m_Commands;
};

}  // namespace uicore
