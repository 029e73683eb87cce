// The probing and digitizing commands' handlers, attached to the built-in table.
#include "digitize/digitize_commands.h"

#include "digitize/adjust_axis_commands.h"
#include "digitize/grid_scan.h"
#include "digitize/probe_point_command.h"
#include "digitize/touch_probe_commands.h"
#include "interp/command_table.h"
#include "interp/parser.h"

namespace {

struct DigitizeCommand {
    const char* name;
    CommandHandler handler;
};

constexpr DigitizeCommand kDigitizeCommands[] = {
    {"L82", CmdL82},   {"L82.1", CmdL82_1}, {"L82.2", CmdL82_2}, {"L82.3", CmdL82_3},
    {"L83", CmdL83},   {"L800", CmdL800},   {"L801", CmdL801},   {"L802", CmdL802},
    {"L803", CmdL803}, {"L804", CmdL804},   {"L820", CmdL820},   {"L821", CmdL821},
    {"L822", CmdL822},
};

}  // namespace

int RegisterDigitizeCommands() {
    for (const DigitizeCommand& command : kDigitizeCommands) {
        CommandTableEntry* entry = FindCommand(WordCode(command.name, 0));
        if (entry == nullptr) return 0;
        entry->handler = command.handler;
    }
    return 1;
}
