// The built-in commands and their registration order.
//
// A command whose handler is not built yet has a null handler here; RegisterBuiltinCommands
// gives it CommandNotBuilt, so its line ends with "Error - Command Not Implemented" until
// the handler is written and named in its entry. The machine commands' handlers live in
// the layer above and are attached by RegisterMachineCommands.
#include "commands/arc_commands.h"
#include "commands/canned_cycles.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/cutter_comp_commands.h"
#include "commands/feed_spindle_words.h"
#include "commands/modal_commands.h"
#include "motion/speed/corner_command.h"
#include "commands/motion_commands.h"
#include "commands/offset_commands.h"
#include "commands/program_flow.h"
#include "commands/prompt_commands.h"
#include "commands/scale_rotate_commands.h"
#include "commands/tool_sensing_commands.h"

#include <iterator>

namespace {

// Holds the fixed table that ties each built-in command name to its handler and flags, and enters
// those names in the interpreter's command table. RegisterBuiltinCommands walks the table from top
// to bottom through BuiltinCommands, passing on the name and a handler that is never null. The
// flags are not part of that call: they stay in the table, where a caller of BuiltinCommands can
// read them. The table is constant, so registering changes nothing in it, and a failed
// registration ends the walk at once.
constexpr int kDefer = interp::kCommandDeferred;
// Short names that keep the table's rows narrow. The third field of an entry is 0, one of these
// two, or both joined with |, as L810 has.
constexpr int kSteps = interp::kCommandMultiStep;

// An entry is name, handler, flags. The order of the rows is the order of registration, so moving
// a row changes when its name is entered. Names are handed over exactly as spelled: G08 and G09
// keep their zero while G0 to G5 have none. A null handler does not leave the name out: {"G28",
// nullptr, kDefer} is still registered, and its flag stays readable here. Writing such a handler
// means replacing the null in its row and including its header above; the flags are set separately
// and should be checked at the same time.
constexpr BuiltinCommand kBuiltinCommands[] = {
    // G codes.
    {"G0", CmdG0, 0}, {"G0.1", CmdG0_1, 0}, {"G1", CmdG1, 0}, {"G1.9", CmdG1_9, 0},
    {"G2", CmdG2, 0}, {"G3", CmdG3, 0}, {"G4", CmdDwell, 0}, {"G4.1", CmdDwellSinceMark, 0},
    {"G5", CmdMessage, kDefer}, {"G5.1", CmdNumberInput, kDefer}, {"G08", CmdG08, 0},
    {"G09", CmdG09, 0}, {"G20", CmdG20, kDefer}, {"G21", CmdG21, kDefer},
    {"G22", CmdG22, kDefer}, {"G23", CmdG23, kDefer}, {"G28", nullptr, kDefer},
    {"G31", CmdSyncPoint, 0}, {"G40", CmdG40, 0}, {"G41", CmdG41, 0}, {"G42", CmdG42, 0},
    {"G43", CmdG43, 0}, {"G49", CmdG49, 0}, {"G50", CmdG50, 0}, {"G51", CmdG51, 0},
    {"G52", CmdG52, 0}, {"G52.1", CmdG52_1, 0}, {"G53", CmdG53, 0}, {"G54", CmdG54, 0},
    {"G55", CmdG55, 0}, {"G56", CmdG56, 0}, {"G57", CmdG57, 0}, {"G58", CmdG58, 0},
    {"G59", CmdG59, 0}, {"G60", CmdG60, 0}, {"G73", CmdG73, 0}, {"G74", CmdG74, 0},
    {"G80", CmdG80, 0}, {"G81", CmdG81, 0}, {"G81.1", CmdG81_1, 0}, {"G82", CmdG82, 0},
    {"G83", CmdG83, 0}, {"G84", CmdG84, 0}, {"G90", CmdG90, 0}, {"G91", CmdG91, 0},
    {"G92", CmdG92, 0}, {"G92.1", CmdG92_1, 0}, {"G92.2", CmdG92_2, 0},
    {"G92.3", CmdG92_3, 0}, {"G92.4", CmdG92_4, 0}, {"G93", CmdG93, 0}, {"G94", CmdG94, 0},
    {"G95", CmdG95, 0},
    // M codes.
    {"M11", nullptr, 0}, {"M12", nullptr, 0}, {"M13", nullptr, 0}, {"M14", nullptr, 0},
    {"M17", nullptr, 0}, {"M17.1", nullptr, 0}, {"M17.2", nullptr, kDefer},
    {"M17.3", nullptr, 0}, {"M17.4", nullptr, 0}, {"M18", nullptr, 0},
    {"M18.1", nullptr, 0}, {"M18.2", nullptr, kDefer}, {"M18.3", nullptr, 0},
    {"M18.4", nullptr, 0}, {"M28", CmdMoveToSwitches, 0}, {"M29", CmdMoveClearStop, 0},
    {"M37", CmdM37, kDefer}, {"M37.1", CmdM37_1, 0}, {"M37.2", CmdM37_2, 0},
    {"M37.3", CmdM37_3, 0}, {"M37.5", CmdM37_5, 0}, {"M98", CmdCallSub, 0},
    {"M98.1", CmdCallSubUncounted, 0}, {"M99", CmdReturnSub, 0}, {"M99.1", CmdAbortJob, 0},
    // L codes.
    {"L1", nullptr, 0}, {"L1.1", nullptr, 0}, {"L1.2", nullptr, 0}, {"L2", nullptr, 0},
    {"L3", nullptr, 0}, {"L3.1", nullptr, 0}, {"L3.2", nullptr, 0}, {"L3.3", nullptr, 0},
    {"L4", nullptr, 0}, {"L4.1", nullptr, 0}, {"L4.2", nullptr, 0}, {"L5", nullptr, 0},
    {"L6", nullptr, 0}, {"L6.1", nullptr, 0}, {"L6.2", nullptr, 0}, {"L7", nullptr, 0},
    {"L8", nullptr, 0}, {"L9", nullptr, 0}, {"L10", nullptr, 0}, {"L11", nullptr, 0},
    {"L12", nullptr, 0}, {"L13", nullptr, kDefer}, {"L20", nullptr, kDefer},
    {"L21", nullptr, kDefer}, {"L22", nullptr, kDefer}, {"L22.1", nullptr, kDefer},
    {"L23", nullptr, kDefer}, {"L23.1", nullptr, kDefer}, {"L28", nullptr, kDefer},
    {"L28.1", nullptr, 0}, {"L29", nullptr, kDefer}, {"L29.1", nullptr, kDefer},
    {"L29.2", nullptr, kDefer}, {"L29.3", nullptr, kDefer}, {"L29.4", nullptr, kDefer},
    {"L30", nullptr, kDefer}, {"L30.1", nullptr, kDefer}, {"L31", nullptr, kDefer},
    {"L32", nullptr, kDefer}, {"L33", nullptr, kDefer}, {"L34", nullptr, kDefer},
    {"L35", nullptr, kDefer}, {"L36", nullptr, kDefer}, {"L36.1", nullptr, kDefer},
    {"L36.2", nullptr, kDefer}, {"L37", nullptr, kDefer}, {"L37.1", nullptr, kDefer},
    {"L38", nullptr, kDefer}, {"L39", nullptr, kDefer}, {"L39.1", nullptr, kDefer},
    {"L39.2", nullptr, kDefer}, {"L40", nullptr, kDefer}, {"L40.1", nullptr, kDefer},
    {"L41", nullptr, kDefer}, {"L41.1", nullptr, kDefer}, {"L42", nullptr, kDefer},
    {"L46", nullptr, kDefer}, {"L46.1", nullptr, kDefer}, {"L47", nullptr, kDefer},
    {"L47.1", nullptr, kDefer}, {"L48", nullptr, kDefer}, {"L51", nullptr, kDefer},
    {"L53", nullptr, 0}, {"L55", nullptr, 0}, {"L56", nullptr, 0}, {"L57", nullptr, 0},
    {"L58", nullptr, 0}, {"L59", nullptr, 0}, {"L60", nullptr, kDefer},
    {"L61", nullptr, kDefer}, {"L70", nullptr, 0}, {"L82", nullptr, kSteps},
    {"L82.1", nullptr, kSteps}, {"L82.2", nullptr, kSteps}, {"L82.3", nullptr, kSteps},
    {"L83", nullptr, kSteps}, {"L90", nullptr, 0}, {"L91", nullptr, 0}, {"L92", CmdL92, 0},
    {"L100", nullptr, kDefer}, {"L101", nullptr, 0}, {"L102", nullptr, 0},
    {"L110", nullptr, 0}, {"L111", nullptr, 0}, {"L111.1", nullptr, 0},
    {"L112", nullptr, 0}, {"L113", nullptr, 0}, {"L120", nullptr, 0},
    {"L201", nullptr, kDefer}, {"L202", nullptr, kDefer}, {"L203", nullptr, kDefer},
    {"L203.1", nullptr, kDefer}, {"L203.2", nullptr, kDefer}, {"L204", nullptr, kDefer},
    {"L205", nullptr, kDefer}, {"L210", nullptr, 0}, {"L210.1", nullptr, 0},
    {"L211", nullptr, 0}, {"L211.1", nullptr, 0}, {"L212", nullptr, 0},
    {"L213", nullptr, 0}, {"L214", nullptr, 0}, {"L215", nullptr, 0},
    {"L249", nullptr, kDefer}, {"L249.1", nullptr, 0}, {"L250", nullptr, kDefer},
    {"L251", nullptr, kDefer}, {"L251.1", nullptr, kDefer}, {"L252", nullptr, kDefer},
    {"L252.1", nullptr, kDefer}, {"L253", nullptr, kDefer}, {"L253.1", nullptr, kDefer},
    {"L254", nullptr, kDefer}, {"L254.1", nullptr, kDefer}, {"L255", nullptr, kDefer},
    {"L255.1", nullptr, kDefer}, {"L256", nullptr, kDefer}, {"L300", nullptr, 0},
    {"L301", nullptr, 0}, {"L309", nullptr, kDefer}, {"L310", nullptr, 0},
    {"L311", nullptr, 0}, {"L400", nullptr, 0}, {"L401", nullptr, 0},
    {"L402", nullptr, kDefer}, {"L500", nullptr, kDefer}, {"L500.2", nullptr, 0},
    {"L501", nullptr, kDefer}, {"L502", nullptr, kDefer}, {"L503", nullptr, kDefer},
    {"L600", nullptr, kDefer}, {"L601", nullptr, kDefer}, {"L602", nullptr, 0},
    {"L603", nullptr, 0}, {"L604", nullptr, 0}, {"L605", nullptr, 0}, {"L606", nullptr, 0},
    {"L610", nullptr, kDefer}, {"L611", nullptr, kDefer}, {"L612", nullptr, kDefer},
    {"L613", nullptr, kDefer}, {"L614", nullptr, kDefer}, {"L615", nullptr, kDefer},
    {"L616", nullptr, kDefer}, {"L620", nullptr, kDefer}, {"L621", nullptr, kDefer},
    {"L700", nullptr, kDefer}, {"L700.1", nullptr, kDefer}, {"L700.2", nullptr, kDefer},
    {"L700.3", nullptr, kDefer}, {"L700.4", nullptr, kDefer}, {"L800", nullptr, kDefer},
    {"L801", nullptr, kDefer}, {"L802", nullptr, kSteps}, {"L803", nullptr, kSteps},
    {"L804", nullptr, 0}, {"L810", nullptr, kDefer | kSteps}, {"L810.1", nullptr, 0},
    {"L810.2", nullptr, kDefer}, {"L811", nullptr, kDefer}, {"L820", nullptr, kDefer},
    {"L821", nullptr, kDefer}, {"L822", nullptr, kDefer}, {"L900", nullptr, 0},
    {"L901", nullptr, kDefer}, {"L910", nullptr, 0}, {"L911", nullptr, 0},
    {"L920", nullptr, kDefer},
    // The spindle word and the feed word.
    {"S0", CmdS0, kDefer}, {"F0", CmdF0, 0},
};

// Adding or removing a row without changing interp::kBuiltinCommandCount stops the build here.
// Only the number of rows is compared: a misspelled name, a name entered twice or a wrong flag
// still compiles.
static_assert(std::size(kBuiltinCommands) == interp::kBuiltinCommandCount);

}  // namespace

// The span refers to the table itself, which has static storage, so a caller may keep it for the
// whole run and copies no entries. Commands without a handler show up in it with a null pointer,
// so a caller that wants to call through an entry has to test for null first.
std::span<const BuiltinCommand> BuiltinCommands() { return kBuiltinCommands; }

// Returns 1 when every entry was registered and 0 as soon as one is refused. Nothing is undone
// here after a refusal: the entries before the refused one have already been passed to
// RegisterCommand, and those after it are not tried.
int RegisterBuiltinCommands() {
    // Comes before the first registration, so the pending command is cleared even when the loop
    // below fails early.
    ClearPendingCommand();
    for (const BuiltinCommand& command : BuiltinCommands()) {
        // The substitute goes into a local because the table is constexpr. G0 is registered with
        // CmdG0, whereas L1 gets CommandNotBuilt and its entry still reads null afterwards.
        CommandHandler handler = command.handler != nullptr ? command.handler : CommandNotBuilt;
        if (RegisterCommand(command.name, handler) == 0) {
            // RegisterCommand reports a refusal as 0, and the same value is passed up to the
            // caller.
            return 0;
        }
    }
    return 1;
}
