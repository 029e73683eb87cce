// The machine commands' handlers, attached to the built-in table the interpreter
// registered.
#include "machine/machine_commands.h"

#include "interp/command_table.h"
#include "interp/parser.h"
#include "machine/distance_commands.h"
#include "machine/job_list_commands.h"
#include "machine/output_commands.h"

namespace {

struct MachineCommand {
    const char* name;
    CommandHandler handler;
};

constexpr MachineCommand kMachineCommands[] = {
    {"M11", CmdM11},
    {"M12", CmdM12},
    {"M13", CmdM13},
    {"M14", CmdM14},
    {"L70", CmdL70},
    {"L90", CmdL90},
    {"L91", CmdL91},
    {"L203", CmdL203},
    {"L203.1", CmdL203_1},
    {"L203.2", CmdL203_2},
};

}  // namespace

int RegisterMachineCommands() {
    for (const MachineCommand& command : kMachineCommands) {
        CommandTableEntry* entry = FindCommand(WordCode(command.name, 0));
        if (entry == nullptr) {
            return 0;
        }
        entry->handler = command.handler;
    }
    return 1;
}
