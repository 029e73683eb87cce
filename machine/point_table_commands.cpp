// L3 to L4.2: storing axis values into the P, L and W tables and using them.
//
// An entry number outside the table ends the line with error 3 rather than writing
// into, or moving to, entry 0 in its place.
#include "machine/point_table_commands.h"

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/point_tables.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_steps.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "interp/motion_codes.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/soft_limits.h"

namespace {

// Stores axis values into the table entries and applies them as move targets or offsets. Each
// command is called twice: with the line's text it parses the axis letters and N (and S when
// storing) into the shared command values, and with null text it acts on them. StoreEntry and
// UsedEntry hold this two-stage handling for the storing and the using commands. An axis letter's
// value only selects the axis; what is stored or used comes from S, the current state or the
// entry.
constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kSlotEntry = kAxes;
constexpr int kSlotValue = kAxes + 1;

enum class Table { P, L, W };

PointTableEntry* TableOf(Table table) {
    switch (table) {
        case Table::P: return g_PointTableP;
        case Table::L: return g_PointTableL;
        case Table::W: return g_PointTableW;
    }
    return g_PointTableP;
}

// The entry N names: 0 when absent; -1 with error 3 when outside the table.
int EntryIndex() {
    const float n = g_CommandValues[kSlotEntry];
    if (!Given(n)) return 0;
    // Written as a negated comparison so that a NaN is refused too. Fractions are cut toward 0:
    // -0.5 gives entry 0 and 29.9 gives 29, while 30 is an error.
    if (!(n > -1.0f) || n >= static_cast<float>(machine::kPointTableEntries)) {
        g_LineError = interp::kErrorSyntax;
        return -1;
    }
    return static_cast<int>(n);
}

int AxisSlots() {
    const int count = GetAxisCount();
    return count < 0 ? 0 : (count > kAxes ? kAxes : count);
}

float CurrentValue(Table table, int slot) {
    switch (table) {
        // The position as seen from the work offset: an axis at 12.5 with a work offset of 10
        // stores 2.5.
        case Table::P: return g_AxisPosition[slot] - g_WorkOffset[slot];
        case Table::L: return g_LocalOffset[slot];
        case Table::W: return g_WorkOffset[slot];
    }
    return 0.0f;
}

void StoreEntry(char* text, Table table) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "NS", kAxes + 2);
        return;
    }
    // A preview leaves before the entry is looked up, so it neither stores nor raises error 3
    // here.
    if (g_PreviewMode.load() != 0) return;
    const int entry = EntryIndex();
    if (entry < 0) return;
    const float value = g_CommandValues[kSlotValue];
    float* slots = TableOf(table)[entry].value;
    for (int slot = 0; slot < AxisSlots(); ++slot) {
        // Axes the line does not name keep what the entry held before. One S value goes to all the
        // named axes.
        if (Given(g_CommandValues[slot])) slots[slot] = Given(value) ? value : CurrentValue(table, slot);
    }
}

// The entry of `table` the line names, or null (error 3 set); in the parse stage null.
const float* UsedEntry(char* text, Table table) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "N", kAxes + 1);
        return nullptr;
    }
    const int entry = EntryIndex();
    return entry < 0 ? nullptr : TableOf(table)[entry].value;
}

}  // namespace

void CmdL3(char* text) { StoreEntry(text, Table::P); }
void CmdL3_1(char* text) { StoreEntry(text, Table::L); }
void CmdL3_2(char* text) { StoreEntry(text, Table::W); }

void CmdL4(char* text) {
    const float* entry = UsedEntry(text, Table::P);
    if (entry == nullptr) return;
    // Targets left by an earlier line would otherwise move axes that this line does not name.
    ClearAxisTargets();
    bool any = false;
    for (int slot = 0; slot < kAxes; ++slot) {
        if (!Given(g_CommandValues[slot])) continue;
        SetAxisTarget(slot, entry[slot]);
        any = true;
    }
    if (!any) return;
    // The entry is a position, not a distance, so the move must be absolute even when the program
    // runs in incremental mode.
    ForceAbsoluteOnce();
    RestoreStoredRates(motion::kFeedRapid);
    g_MoveKind = interp::kCodeG0;
    ExecuteMove(1, 1, 1);
}

void CmdL4_1(char* text) {
    const float* entry = UsedEntry(text, Table::L);
    if (entry == nullptr) return;
    for (int slot = 0; slot < kAxes; ++slot) {
        // Unlike storing, this has no preview test: the offsets change in a preview as well, and
        // so do those of L4.2.
        if (Given(g_CommandValues[slot])) g_LocalOffset[slot] = entry[slot];
    }
    WriteDisplayLocalOffsets();
}

void CmdL4_2(char* text) {
    const float* entry = UsedEntry(text, Table::W);
    if (entry == nullptr) return;
    for (int slot = 0; slot < kAxes; ++slot) {
        if (Given(g_CommandValues[slot])) g_WorkOffset[slot] = entry[slot];
    }
    // The step limits depend on the work offsets, so they are renewed before the display is told.
    RecomputeStepLimits();
    WriteDisplayWorkMode(g_WorkMode);
}
