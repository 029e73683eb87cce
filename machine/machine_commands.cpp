// The machine commands' handlers, attached to the built-in table the interpreter
// registered.
#include "machine/machine_commands.h"

#include "interp/command_table.h"
#include "commands/feed_spindle_words.h"
#include "interp/parser.h"
#include "machine/axis_enable_commands.h"
#include "machine/axis_remap_commands.h"
#include "machine/axis_setting_commands.h"
#include "machine/counter_commands.h"
#include "machine/dac_commands.h"
#include "machine/distance_commands.h"
#include "machine/homing_command.h"
#include "machine/homing_flag_commands.h"
#include "machine/input_wait_commands.h"
#include "machine/jog_commands.h"
#include "machine/knife_saw_commands.h"
#include "machine/laser_commands.h"
#include "machine/job_list_commands.h"
#include "machine/limit_debounce_command.h"
#include "machine/machine_position_commands.h"
#include "machine/map_commands.h"
#include "machine/material_rect_commands.h"
#include "machine/output_commands.h"
#include "machine/point_table_commands.h"
#include "machine/position_file_commands.h"
#include "machine/position_record_commands.h"
#include "machine/register_commands.h"
#include "machine/soft_limit_commands.h"
#include "machine/spindle_output.h"
#include "machine/vertical_lift_command.h"
#include "machine/pump_commands.h"
#include "machine/run_mode_commands.h"
#include "machine/step_and_repeat.h"
#include "machine/virtual_input_commands.h"
// Torch, height control, feed override, launch and end slowdown.
#include "machine/end_slowdown_command.h"
#include "machine/feed_override_commands.h"
#include "machine/laser_height_commands.h"
#include "machine/launch_commands.h"
#include "machine/torch_commands.h"
// Tool changers, input functions, limit and motor selection, card diagnostics.
#include "machine/card_info_command.h"
#include "machine/input_function_commands.h"
#include "machine/limit_select_commands.h"
#include "machine/motor_select_commands.h"
#include "machine/tool_changer_commands.h"

namespace {

// Pairs command words with the functions that carry them out and writes those functions into
// command table entries that already exist. The pairs stand in one constant table; registration
// walks it from top to bottom, turns each name into the code the lookup takes, and changes nothing
// in the found entry but its handler. No entry is created here, so the built-in table has to be
// filled before the call. After the last row, the same call also hands over the function that sets
// the spindle output.
struct MachineCommand {
    // The lookup key, spelled with its dot and variant number, as in "L28.1". WordCode must turn
    // it into the code of a registered entry, or registration ends at this row.
    const char* name;
    // One pointer serves both stages of a command: handlers such as CmdL502 parse when they get a
    // text and act when they get null, so a row needs no second function.
    CommandHandler handler;
};

// Each row is looked up on its own, so the order of the rows doesn't affect which handler a word
// gets; it only decides how far a failing registration comes. If a word stood here twice, the
// later row would win. Function names carry an underscore where the word has a dot: "L210.1" goes
// with CmdL210_1. A new command needs a row here as well as an entry in the built-in table.
constexpr MachineCommand kMachineCommands[] = {
    {"M11", CmdM11},
    {"M12", CmdM12},
    {"M13", CmdM13},
    {"M14", CmdM14},
    {"M17", CmdM17},
    {"M17.1", CmdM17_1},
    {"M17.2", CmdM17_2},
    {"M17.3", CmdM17_3},
    {"M17.4", CmdM17_4},
    {"M18", CmdM18},
    {"M18.1", CmdM18_1},
    {"M18.2", CmdM18_2},
    {"M18.3", CmdM18_3},
    {"M18.4", CmdM18_4},
    {"L1", CmdL1},
    {"L1.1", CmdL1_1},
    {"L1.2", CmdL1_2},
    {"L2", CmdL2},
    {"L3", CmdL3},
    {"L3.1", CmdL3_1},
    {"L3.2", CmdL3_2},
    {"L3.3", CmdL3_3},
    {"L4", CmdL4},
    {"L4.1", CmdL4_1},
    {"L4.2", CmdL4_2},
    {"L5", CmdL5},
    {"L6", CmdL6},
    {"L6.1", CmdL6_1},
    {"L6.2", CmdL6_2},
    {"L7", CmdL7},
    {"L8", CmdL8},
    {"L9", CmdL9},
    {"L11", CmdL11},
    {"L12", CmdL12},
    {"L13", CmdL13},
    {"L20", CmdL20},
    {"L21", CmdL21},
    {"L22", CmdL22},
    {"L22.1", CmdL22_1},
    {"L23", CmdL23},
    {"L23.1", CmdL23_1},
    {"L28", CmdL28},
    {"L28.1", CmdL28_1},
    {"L29", CmdL29},
    {"L29.1", CmdL29_1},
    {"L29.2", CmdL29_2},
    {"L29.3", CmdL29_3},
    {"L29.4", CmdL29_4},
    {"L30", CmdL30},
    {"L30.1", CmdL30_1},
    {"L31", CmdL31},
    {"L32", CmdL32},
    {"L33", CmdL33},
    {"L34", CmdL34},
    {"L35", CmdL35},
    {"L51", CmdL51},
    {"L53", CmdL53},
    {"L70", CmdL70},
    {"L90", CmdL90},
    {"L91", CmdL91},
    {"L203", CmdL203},
    {"L203.1", CmdL203_1},
    {"L203.2", CmdL203_2},
    // Laser and raster commands.
    {"L249", CmdL249},
    {"L249.1", CmdL249_1},
    {"L250", CmdL250},
    {"L251", CmdL251},
    {"L251.1", CmdL251_1},
    {"L252", CmdL252},
    {"L252.1", CmdL252_1},
    {"L253", CmdL253},
    {"L253.1", CmdL253_1},
    {"L254", CmdL254},
    {"L254.1", CmdL254_1},
    {"L255", CmdL255},
    {"L255.1", CmdL255_1},
    {"L256", CmdL256},
    {"L300", CmdL300},
    {"L301", CmdL301},
    {"L309", CmdL309},
    {"L310", CmdL310},
    {"L311", CmdL311},
    {"L400", CmdL400},
    {"L401", CmdL401},
    {"L402", CmdL402},
    {"L500", CmdL500},
    {"L500.2", CmdL500_2},
    {"L501", CmdL501},
    {"L502", CmdL502},
    {"L503", CmdL503},
    {"L600", CmdL600},
    {"L601", CmdL601},
    {"L602", CmdL602},
    {"L603", CmdL603},
    {"L604", CmdL604},
    {"L605", CmdL605},
    {"L606", CmdL606},
    {"L610", CmdL610},
    {"L611", CmdL611},
    {"L612", CmdL612},
    {"L613", CmdL613},
    {"L614", CmdL614},
    {"L615", CmdL615},
    {"L616", CmdL616},
    {"L620", CmdL620},
    {"L621", CmdL621},
    {"L901", CmdL901},
    {"L10", CmdL10},
    {"L55", CmdL55},
    {"L56", CmdL56},
    {"L57", CmdL57},
    {"L58", CmdL58},
    {"L59", CmdL59},
    {"L60", CmdL60},
    {"L61", CmdL61},
    {"L100", CmdL100},
    {"L910", CmdL910},
    {"L911", CmdL911},
    // Torch, height control, feed override, launch and end slowdown.
    {"L36", CmdL36},
    {"L36.1", CmdL36_1},
    {"L36.2", CmdL36_2},
    {"L37", CmdL37},
    {"L37.1", CmdL37_1},
    {"L38", CmdL38},
    {"L39", CmdL39},
    {"L39.1", CmdL39_1},
    {"L39.2", CmdL39_2},
    {"L40", CmdL40},
    {"L40.1", CmdL40_1},
    {"L41", CmdL41},
    {"L41.1", CmdL41_1},
    {"L42", CmdL42},
    {"L46", CmdL46},
    {"L46.1", CmdL46_1},
    {"L47", CmdL47},
    {"L47.1", CmdL47_1},
    {"L48", CmdL48},
    {"G28", CmdG28},
    // Tool changers, input functions, limit and motor selection, card diagnostics.
    {"L101", CmdL101},
    {"L102", CmdL102},
    {"L110", CmdL110},
    {"L111", CmdL111},
    {"L111.1", CmdL111_1},
    {"L112", CmdL112},
    {"L113", CmdL113},
    {"L120", CmdL120},
    {"L201", CmdL201},
    {"L202", CmdL202},
    {"L204", CmdL204},
    {"L205", CmdL205},
    {"L210", CmdL210},
    {"L210.1", CmdL210_1},
    {"L211", CmdL211},
    {"L211.1", CmdL211_1},
    {"L212", CmdL212},
    {"L213", CmdL213},
    {"L214", CmdL214},
    {"L215", CmdL215},
    {"L900", CmdL900},
    {"L920", CmdL920},
};

}  // namespace

// Calling this again is harmless to the table, as each entry just receives the same handler once
// more. The result has to be checked, because a 0 leaves the work partly done.
int RegisterMachineCommands() {
    for (const MachineCommand& command : kMachineCommands) {
        CommandTableEntry* entry = FindCommand(WordCode(command.name, 0));
        // The first missing entry ends the whole registration. Rows before it keep the handlers
        // they were just given, rows after it are not looked at, and nothing is rolled back.
        if (entry == nullptr) {
            return 0;
        }
        // The assignment is unconditional: whatever handler the entry held is replaced, so one
        // attached earlier for the same word does not survive this call.
        entry->handler = command.handler;
    }
    // Reached only when every row found its entry, so a call that returns 0 has not installed the
    // spindle output function either.
    SetSpindleOutputSetter(SetSpindleOutput);
    return 1;
}
