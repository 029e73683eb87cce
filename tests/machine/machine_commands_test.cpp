// The machine commands reach the interpreter's table only by being attached to it.
#include <gtest/gtest.h>

#include "interp/command_table.h"
#include "commands/command_state.h"
#include "interp/parser.h"
#include "machine/axis_setting_commands.h"
#include "machine/counter_commands.h"
#include "machine/distance_commands.h"
#include "machine/input_wait_commands.h"
#include "machine/jog_commands.h"
#include "machine/job_list_commands.h"
#include "machine/machine_commands.h"
#include "machine/output_commands.h"
#include "machine/point_table_commands.h"
#include "machine/position_file_commands.h"
#include "machine/position_record_commands.h"
#include "machine/pump_commands.h"
#include "machine/register_commands.h"
#include "machine/run_mode_commands.h"
#include "machine/step_and_repeat.h"
#include "machine/virtual_input_commands.h"

namespace {

// Follows the machine commands into the interpreter's table: the built-in registration creates the
// entries with a placeholder handler, and the machine registration then swaps in the real ones.
// The table is global, so the command state is reset before and after each test; otherwise the
// order in which the tests run would decide whether the built-ins are present.
class MachineCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommandState(); }
    void TearDown() override { ResetCommandState(); }

    // Looks a command up by its word code, as a dotted name such as L203.1 has its own entry apart
    // from L203. A missing entry gives null, which matches neither the placeholder nor a real
    // handler, so it fails the comparison.
    static CommandHandler HandlerOf(const char* name) {
        const CommandTableEntry* entry = FindCommand(WordCode(name, 0));
        return entry != nullptr ? entry->handler : nullptr;
    }
};

// With no entries to attach to, the registration reports 0 instead of adding its own.
TEST_F(MachineCommandsTest, NeedTheBuiltInTableFirst) {
    EXPECT_EQ(RegisterMachineCommands(), 0);
}

TEST_F(MachineCommandsTest, ReplaceTheNotBuiltStandInOfTheirEntries) {
    ASSERT_EQ(RegisterBuiltinCommands(), 1);
    const struct {
        const char* name;
        CommandHandler handler;
    } cases[] = {{"M11", CmdM11},     {"M14", CmdM14},       {"L70", CmdL70},       {"L90", CmdL90},
                 {"L91", CmdL91},     {"L203", CmdL203},     {"L203.1", CmdL203_1}, {"L203.2", CmdL203_2},
                 {"L1", CmdL1},       {"L1.2", CmdL1_2},     {"L3.3", CmdL3_3},     {"L4.2", CmdL4_2},
                 {"L6.1", CmdL6_1},   {"L9", CmdL9},         {"L309", CmdL309},     {"L311", CmdL311},
                 {"L401", CmdL401},   {"L500.2", CmdL500_2}, {"L501", CmdL501},     {"L503", CmdL503},
                 {"M17", CmdM17},     {"M17.2", CmdM17_2},   {"M18.3", CmdM18_3},   {"M18.4", CmdM18_4},
                 {"L10", CmdL10},     {"L55", CmdL55},       {"L59", CmdL59},       {"L60", CmdL60},
                 {"L61", CmdL61},     {"L100", CmdL100},     {"L910", CmdL910},     {"L911", CmdL911}};
    // Checking the placeholder first proves that the handlers found later come from the machine
    // registration and were not there already.
    for (const auto& c : cases) EXPECT_EQ(HandlerOf(c.name), &CommandNotBuilt) << c.name;
    // Taken between the two registrations, so an entry that was appended instead of replaced would
    // show as a higher count.
    const int count = g_CommandCount;
    ASSERT_EQ(RegisterMachineCommands(), 1);
    for (const auto& c : cases) EXPECT_EQ(HandlerOf(c.name), c.handler) << c.name;
    // Attached in place: the registration order the table test checks stays as it was.
    EXPECT_EQ(g_CommandCount, count);
}

}  // namespace
