// The probing and digitizing commands' handlers, attached to the built-in table.
#include "digitize/digitize_commands.h"

#include "data/settings/settings_digitize.h"
#include "data/settings/unit_scaling.h"
#include "digitize/adjust_axis_commands.h"
#include "digitize/grid_scan.h"
#include "digitize/laser_scan_commands.h"
#include "digitize/outline_scan.h"
#include "digitize/probe_point_command.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "digitize/touch_probe_commands.h"
#include "interp/command_table.h"
#include "interp/parser.h"
#include "motion/arc_expansion.h"

namespace {

// Connects the probing commands to the interpreter: registration looks up each listed name in the
// command table and sets its handler there. It also installs two hooks, one that supplies the arc
// feed during probing motion and one that rescales the probe lengths. The table must be filled
// beforehand, because entries are changed here and none are added.
struct DigitizeCommand {
    const char* name;
    CommandHandler handler;
};

constexpr DigitizeCommand kDigitizeCommands[] = {
    {"L82", CmdL82},   {"L82.1", CmdL82_1}, {"L82.2", CmdL82_2}, {"L82.3", CmdL82_3},
    {"L83", CmdL83},   {"L800", CmdL800},   {"L801", CmdL801},   {"L802", CmdL802},
    {"L803", CmdL803}, {"L804", CmdL804},   {"L820", CmdL820},   {"L821", CmdL821},
    {"L822", CmdL822}, {"L810", CmdL810}, {"L810.1", CmdL810_1}, {"L810.2", CmdL810_2},
    {"L811", CmdL811},
    {"L700", CmdL700}, {"L700.1", CmdL700_1}, {"L700.2", CmdL700_2}, {"L700.3", CmdL700_3}, {"L700.4", CmdL700_4},
};

// Arcs of the outline scan's orbits run at its feed, whatever the arc feed rules say.
float ProbingArcFeed() { return g_ProbingMotion != 0 ? g_OutlineScanSettings.feed : 0.0f; }

}  // namespace

int RegisterDigitizeCommands() {
    // Both hooks are installed before the lookups, so they stay in place even when a missing entry
    // ends the registration early.
    g_ProbingArcFeed = ProbingArcFeed;
    SetProbeLengthScaler(ScaleProbeLengths);
    for (const DigitizeCommand& command : kDigitizeCommands) {
        CommandTableEntry* entry = FindCommand(WordCode(command.name, 0));
        // The first missing name ends the loop; handlers set before it remain attached.
        if (entry == nullptr) return 0;
        entry->handler = command.handler;
    }
    return 1;
}
