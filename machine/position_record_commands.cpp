// L500, L501 and L500.2: storing into the position records of SPOS.POS.
#include "machine/position_record_commands.h"

#include <cmath>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/current_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_writers.h"
#include "motion/soft_limits.h"

// Edits the position, home and tool records, which share one array. L500 and L501 run the same
// code: the parse stage leaves numbers in the command values and the name in this buffer, and the
// execute stage, once no longer deferred, selects a record, fills it and saves the positions.
// L500.2 works wholly in the parse stage: it edits a copy of a tool's fields, makes the diameters
// agree, writes them back and, if that tool is loaded, renews the axis's work offset.
RecordNameText g_RecordNameText;

namespace {

constexpr int kAxes = interp::kAxisArgumentSlots;
// Slots after the axis letters of L500.
constexpr int kSlotP = kAxes;
// The slots from P to N follow the order of the letters in "PHTLCIN"; a change to one needs the
// same change to the other.
constexpr int kSlotH = kAxes + 1;
constexpr int kSlotT = kAxes + 2;
constexpr int kSlotL = kAxes + 3;
constexpr int kSlotC = kAxes + 4;
constexpr int kSlotI = kAxes + 5;
constexpr int kSlotN = kAxes + 6;
constexpr int kErrorOutOfRange = 33;
// The kind is stored in the record and also decides which offsets are taken off the current
// position.
constexpr int kKindLocal = 1;
constexpr int kKindHome = 2;
constexpr int kKindTool = 3;
// Tools of the first changer; the second changer's tools follow them.
constexpr int kChangerTools = 20;
// Speeds beyond what the record's integer holds.
constexpr float kMaxSpeedWord = 2e9f;

constexpr float kUnset = interp::kUnsetValue;

// A whole number 1 to `last`, or 0.
int GroupNumber(float value, int last) {
    // The negated test also turns a NaN into 0. With `last` 20, 0.5 gives 0, 20.9 gives 20 and 21
    // gives 0; a `last` of 0 accepts nothing.
    if (!(value >= 1.0f) || value >= static_cast<float>(last) + 1.0f) return 0;
    return static_cast<int>(value);
}

struct Selection {
    int index;   // in g_PositionRecords
    int number;  // within its group
    char prefix;
    int kind;
};

// The record P, H or T names; index -1 (error 3) unless exactly one names one in range.
Selection SelectRecord() {
    const float p = g_CommandValues[kSlotP];
    const float h = g_CommandValues[kSlotH];
    const float t = g_CommandValues[kSlotT];
    // Counts the letters given, so that naming two records at once is refused instead of one of
    // them winning.
    const int given = static_cast<int>(Given(p)) + static_cast<int>(Given(h)) + static_cast<int>(Given(t));
    Selection selection{-1, 0, 'P', kKindLocal};
    if (given == 1 && g_PositionRecords != nullptr) {
        if (Given(p)) {
            selection = {GroupNumber(p, g_PositionCount), GroupNumber(p, g_PositionCount), 'P', kKindLocal};
        } else if (Given(h)) {
            const int n = GroupNumber(h, g_HomeCount);
            // Home records follow the position records, and both are numbered from 1. With 10
            // positions, P3 is index 3 and H2 is index 12.
            selection = {g_PositionCount + n, n, 'H', kKindHome};
        } else {
            const int n = GroupNumber(t, g_ToolCount);
            selection = {ToolRecordIndex(n), n, 'T', kKindTool};
        }
        // Needed for H and T: a refused number 0 would still give a usable index, for H that of
        // the last position record.
        if (selection.number == 0) selection.index = -1;
    }
    if (selection.index < 0) g_LineError = interp::kErrorSyntax;
    return selection;
}

void StorePositionRecord() {
    const Selection selection = SelectRecord();
    if (selection.index < 0) return;
    const float lift = g_CommandValues[kSlotL];
    // Checked before the record is touched, so a wrong L leaves it unchanged.
    if (Given(lift) && lift != 0.0f && lift != 1.0f) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    PositionRecord& record = g_PositionRecords[selection.index];
    record.lift = Given(lift) ? static_cast<int>(lift) : 1;
    // An absent C stores the unset mark; the old clearance is not kept.
    record.clearance = g_CommandValues[kSlotC];
    // Without N the record keeps its name. With it, the prefix and number go in front: P3 and the
    // text DOOR give "P3 DOOR", padded with blanks and cut to the field's size.
    if (g_RecordNameText.given != 0) {
        std::snprintf(record.name, sizeof record.name, "%c%i %-34s", selection.prefix, selection.number,
                      g_RecordNameText.text);
    }
    // With no axis letter at all, every axis of the machine is stored with a shift of 0. Once one
    // is named, the axes not named become unset.
    const bool anyAxis = AnyAxisValue();
    const bool asGiven = g_CommandValues[kSlotI] == 1.0f;
    const int axes = GetAxisCount();
    for (int slot = 0; slot < app::kPositionAxisCount; ++slot) {
        float value = anyAxis ? g_CommandValues[slot] : 0.0f;
        if (slot >= axes || !Given(value)) {
            record.axis[slot] = kUnset;
            continue;
        }
        if (!asGiven) {
            // The given value is a shift from the current position. At 50 with work offset 10 and
            // local offset 5, a shift of 2 stores 37 for P. For H it stores 42 on a vertical axis
            // and 52 on another, and for T 52. I1 stores the 2 itself.
            value += g_AxisPosition[slot];
            if (selection.kind == kKindLocal) value -= g_WorkOffset[slot] + g_LocalOffset[slot];
            if (selection.kind == kKindHome && IsVerticalAxis(slot)) value -= g_WorkOffset[slot];
        }
        record.axis[slot] = value;
    }
    record.kind = selection.kind;
    g_Positions.SavePositions();
}

void PositionRecordCommand(char* text, const char* prefix) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, prefix)) return;
        // The count stops before N, whose slot holds a name and must be read as text.
        if (!ParseAxisArguments(text, "PHTLCIN", kSlotN)) return;
        const char* name = g_ArgumentSlots[kSlotN];
        g_RecordNameText.given = name != nullptr ? 1 : 0;
        // Copied here because the execute stage is called without the line's text.
        std::snprintf(g_RecordNameText.text, sizeof g_RecordNameText.text, "%s", name != nullptr ? name : "");
        return;
    }
    // A deferred call must not store yet: the current positions go into the record and would be
    // those from before the stop.
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    StorePositionRecord();
}

// The tool fields L500.2 edits, as the record holds them.
struct ToolFields {
    float d;
    float a;
    float c;
    float o;
    float h;
    float m;
    int s;
};

ToolFields ReadToolFields(const PositionRecord& record) {
    // The values are matched to the struct's members by position, so both orders must change
    // together.
    return {record.nominalDiameter, record.actualDiameter, record.compensation, record.heightOffset,
            record.toolHeight,      record.maxCurrent,     record.maxSpeed};
}

// A letter's slot: absent keeps `field`, given without a value clears it.
void TakeLetter(int slot, float& field, float sign) {
    // Three cases: no letter leaves the field, an empty one makes it unset, and a value is taken
    // with `sign`.
    const char* text = g_ArgumentSlots[slot];
    if (text == nullptr) return;
    field = text[0] == '\0' ? kUnset : sign * ArgumentValue(slot);
}

// The nominal and actual diameters and the compensation made to agree, judged by the
// first of them the line changed.
void MatchDiameters(ToolFields& f, const ToolFields& stored) {
    // A changed nominal diameter comes first: any compensation given on the same line is then
    // recomputed. Nominal 6 with actual 5.8 gives (5.8 - 6) / 2 = -0.1.
    if (f.d != stored.d) {
        if (!Given(f.d)) {
            f.a = f.c = kUnset;
        } else if (!Given(f.a)) {
            f.a = f.d;
            f.c = 0.0f;
        } else {
            f.c = (f.a - f.d) / 2.0f;
        }
    } else if (f.a != stored.a) {
        // With no nominal diameter to compare to, the actual one serves as both and the
        // compensation is 0.
        if (Given(f.a) && !Given(f.d)) {
            f.d = f.a;
            f.c = 0.0f;
        } else if (Given(f.a)) {
            f.c = (f.a - f.d) / 2.0f;
        } else if (Given(f.d)) {
            f.a = f.d;
            f.c = 0.0f;
        }
    } else if (f.c != stored.c) {
        if (Given(f.d)) {
            // The reverse calculation: nominal 6 with compensation 0.1 gives an actual diameter of
            // 6.2, and a cleared compensation makes both equal.
            f.a = Given(f.c) ? f.d + 2.0f * f.c : f.d;
        } else {
            f.a = f.c = kUnset;
        }
    }
}

// The edited tool is the one a changer with tool offsets on holds: its axis takes the
// tool's height as its first work shift and work offset.
void ApplyLoadedToolOffset(int tool, const PositionRecord& record) {
    for (int changer = 0; changer < app::kToolChangerCount; ++changer) {
        const ToolChangerSettings& settings = g_ToolChangers[changer];
        // The second changer counts its own tools from 1, while the records number them on: its
        // tool 3 is record tool 23.
        const int loaded = g_CurrentTool[changer] + (changer == 0 ? 0 : kChangerTools);
        if (settings.m == 0 || g_CurrentTool[changer] <= 0 || loaded != tool) continue;
        // Numbers above 20 belong to the second changer, so the first must not claim them.
        if (changer == 0 && tool > kChangerTools) continue;
        const int axis = settings.axis;
        if (axis < 0 || axis >= app::kMaxAxes) continue;
        // L500.2 stores both heights negated, so H50 and O2 give -50 + -2 = -52.
        const float offset = record.toolHeight + record.heightOffset;
        g_WorkShifts[axis][0] = offset;
        g_WorkOffset[axis] = offset;
        // The step limits and the shown offsets follow from the work offset and would otherwise
        // stay at the old tool's height.
        RecomputeStepLimits();
        WriteDisplayWorkOffsets();
    }
}

}  // namespace

void CmdL500(char* text) { PositionRecordCommand(text, "l500$"); }
void CmdL501(char* text) { PositionRecordCommand(text, "l501$"); }

void CmdL500_2(char* text) {
    // Everything happens in the parse stage, with no deferral and no preview test.
    CancelExecuteStage();
    if (text == nullptr) return;
    // The slot numbers used below are the places of the letters in this string, from T at 0 to S
    // at 7.
    if (ParseArguments(text, "TNACOHMS") == nullptr) return;
    const char* toolText = g_ArgumentSlots[0];
    if (toolText == nullptr || toolText[0] == '\0') {
        g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    const int tool = GroupNumber(ArgumentValue(0), g_ToolCount);
    if (tool == 0 || g_PositionRecords == nullptr) {
        g_LineError = kErrorOutOfRange;
        return;
    }
    PositionRecord& record = g_PositionRecords[ToolRecordIndex(tool)];
    const ToolFields stored = ReadToolFields(record);
    // The edits go to a copy, so the speed error below leaves the record as it was, and `stored`
    // still shows which fields changed.
    ToolFields f = stored;
    TakeLetter(1, f.d, 1.0f);
    TakeLetter(2, f.a, 1.0f);
    TakeLetter(3, f.c, 1.0f);
    // O and H are entered with the opposite sign to the one the record holds.
    TakeLetter(4, f.o, -1.0f);
    TakeLetter(5, f.h, -1.0f);
    TakeLetter(6, f.m, 1.0f);
    if (const char* speed = g_ArgumentSlots[7]) {
        const float value = speed[0] == '\0' ? 0.0f : ArgumentValue(7);
        // Tested before the cast, since converting a float outside the integer's range is
        // undefined; a NaN fails the test too.
        if (!(std::fabs(value) < kMaxSpeedWord)) {
            g_LineError = kErrorOutOfRange;
            return;
        }
        f.s = static_cast<int>(value);
    }
    MatchDiameters(f, stored);
    record.nominalDiameter = f.d;
    record.actualDiameter = f.a;
    record.compensation = f.c;
    // The diameters and compensation above are written even when unset. These fields are not: an
    // empty letter, or a speed of 0, leaves the record's value.
    if (Given(f.o)) record.heightOffset = f.o;
    if (Given(f.h)) record.toolHeight = f.h;
    if (Given(f.m)) record.maxCurrent = f.m;
    if (f.s != 0) record.maxSpeed = f.s;
    // Comes after the write-back because the offset is computed from the record, not from the
    // copy.
    ApplyLoadedToolOffset(tool, record);
}

void ResetPositionRecordCommands() { g_RecordNameText = {}; }
