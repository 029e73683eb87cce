// M37, M37.1, M37.2, M37.3 and M37.5: tool heights, registers, work offsets and reference
// values from the machine position after a touch-off.
//
// M37 waits for the machine, so the position it reads is where the queued moves ended;
// M37.1 and M37.2 read the planner's position, which is the same point once the moves
// before them are planned.
#include "commands/tool_sensing_commands.h"

#include <algorithm>
#include <iterator>

#include "commands/axis_arguments.h"
#include "data/settings/current_tools.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/shared/shared_fields.h"
#include "data/state/axis_positions.h"
#include "data/state/registers.h"
#include "data/state/tool_sensing.h"
#include "files/user_data/positions.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kErrorOutOfRange = 33;
// M37's letters after the axes.
constexpr int kSlotT = kAxes;
constexpr int kSlotH = kAxes + 1;
constexpr int kSlotL = kAxes + 2;
constexpr int kSlotO = kAxes + 3;
// M37.3's letters after the axes.
constexpr int kSlotS = kAxes;
constexpr int kSlotShiftH = kAxes + 1;
constexpr int kSlotShiftT = kAxes + 2;
constexpr int kSlotShiftM = kAxes + 3;
constexpr int kVerticalSlot = 2;
// Registers 1 to 20 take their heights against changer 1's reference, the rest against
// changer 2's.
constexpr int kLastChanger1Register = 20;

bool Previewing() { return g_PreviewMode.load() != 0; }

bool AxisPresent(int slot) { return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::AxisPresent, slot) != 0; }

bool ToolInLibrary(int tool) { return tool >= 1 && tool <= g_ToolCount && g_PositionRecords != nullptr; }

PositionRecord& ToolRecord(int tool) { return g_PositionRecords[ToolRecordIndex(tool)]; }

// The height offset of changer 1's current tool, 0 when it has no record.
float CurrentToolHeightOffset() {
    const int tool = g_CurrentTool[0];
    return ToolInLibrary(tool) ? ToolRecord(tool).heightOffset : 0.0f;
}

// A number word as the tool commands read it: nudged up by 0.05, truncated.
int NumberWord(float value) { return IntValue(static_cast<double>(value) + 0.05); }

bool RegisterInRange(int reg) { return reg >= 0 && reg < machine::kRegisterCount; }

// The work offsets changed: the screen, the fences that move with them and SPOS.POS.
void FinishOffsets() {
    WriteDisplayLocalOffsets();
    WriteDisplayWorkOffsets();
    RecomputeStepLimits();
    g_Positions.SavePositions();
}

// The reading of a tool's touch-off, which the tool's height or a register takes.
struct SenseTarget {
    bool tool;      // T given: `number` is a tool
    bool reg;       // H given (and no T): `number` is a register
    int number;
};

SenseTarget TargetOf(const CommandValues& v) {
    // T0 names no tool: the touch sets the work offset, as without T.
    if (Given(v[kSlotT])) return {NumberWord(v[kSlotT]) != 0, false, NumberWord(v[kSlotT])};
    if (Given(v[kSlotH])) return {false, true, NumberWord(v[kSlotH])};
    return {false, false, 0};
}

// L: a height read off against a changer's touch-off reference.
void TakeGaugeHeight(const SenseTarget& target, float height) {
    if (target.tool && ToolInLibrary(target.number)) {
        ToolRecord(target.number).toolHeight = height - g_ToolChangers[0].z;
    } else if (target.reg) {
        const int changer = target.number <= kLastChanger1Register ? 0 : 1;
        g_Registers[target.number] = height - g_ToolChangers[changer].z;
    }
}

// The machine position of each named axis, less the surface value it touched: the
// tool length offset of that axis, which the tool's height or a register takes.
void TakeTouchOffsets(const SenseTarget& target) {
    const CommandValues& v = g_CommandValues;
    const bool toolInLibrary = target.tool && ToolInLibrary(target.number);
    const bool setsOffset = !toolInLibrary || g_ToolChangers[0].m != 0;
    for (int slot = 0; slot < kAxes; ++slot) {
        if (!AxisPresent(slot) || !Given(v[slot])) continue;
        g_LocalOffset[slot] = 0.0f;
        const float offset = g_AxisPosition[slot] - v[slot];
        if (setsOffset) {
            g_WorkShifts[slot][0] = offset;
            g_WorkOffset[slot] = offset;
        }
        if (target.reg) {
            g_Registers[target.number] = offset;
        } else if (toolInLibrary) {
            PositionRecord& record = ToolRecord(target.number);
            record.toolHeight = offset - record.heightOffset;
            break;
        }
    }
}

// M37.1 and M37.2: the one axis named, which must be vertical; -1 otherwise.
int OneVerticalAxis() {
    int named = -1;
    for (int slot = 0; slot < kAxes; ++slot) {
        if (!Given(g_CommandValues[slot])) continue;
        if (named >= 0) return -1;
        named = slot;
    }
    return named >= 0 && g_AxisKinds[named] == app::kAxisKindVertical ? named : -1;
}

void TakeReference(char* text, int which) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", kAxes);
        return;
    }
    if (Previewing()) return;
    const int axis = OneVerticalAxis();
    if (axis < 0) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    float value = g_AxisPosition[axis] - g_WorkOffset[axis];
    if (which == 0 && axis == g_ToolChangers[0].axis && g_ToolChangers[0].m != 0) value += CurrentToolHeightOffset();
    g_ToolSenseValues[which] = value;
}

// An int letter of M37.3 within low to high; false with error 33 when outside.
bool ShiftIndexInRange(float value, int low, int high) {
    if (!Given(value)) return true;
    const int number = IntValue(value);
    if (number >= low && number <= high) return true;
    g_LineError = kErrorOutOfRange;
    return false;
}

}  // namespace

void CmdM37(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!TakeDeferredMark(text, 0) && MustDeferCommand()) {
            DeferCommand("M37$", text);
            return;
        }
        if (!ParseAxisArguments(text, "THLO", kSlotO + 1)) return;
        CommandValues& v = g_CommandValues;
        // The register is checked before anything is written: 30 registers, no more.
        if (!Given(v[kSlotT]) && Given(v[kSlotH]) && !RegisterInRange(NumberWord(v[kSlotH]))) {
            g_LineError = kErrorOutOfRange;
            return;
        }
        const int lengthAxis = g_ToolChangers[0].axis;
        if (lengthAxis >= 0 && lengthAxis < kAxes && Given(v[lengthAxis])) {
            if (Given(v[kSlotO])) {
                v[lengthAxis] -= v[kSlotO];
            } else if (g_ToolChangers[0].m != 0) {
                v[lengthAxis] -= CurrentToolHeightOffset();
            }
        }
        return;
    }
    if (IsCommandDeferred() || Previewing()) return;
    const SenseTarget target = TargetOf(g_CommandValues);
    if ((target.tool || target.reg) && Given(g_CommandValues[kSlotL])) {
        TakeGaugeHeight(target, g_CommandValues[kSlotL]);
    } else {
        TakeTouchOffsets(target);
    }
    FinishOffsets();
}

void CmdM37_1(char* text) { TakeReference(text, 0); }
void CmdM37_2(char* text) { TakeReference(text, 1); }

void CmdM37_3(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseAxisArguments(text, "SHTM", kSlotShiftM + 1)) return;
        const CommandValues& v = g_CommandValues;
        if (ShiftIndexInRange(v[kSlotShiftH], 0, machine::kRegisterCount - 1) &&
            ShiftIndexInRange(v[kSlotShiftT], 0, g_ToolCount)) {
            ShiftIndexInRange(v[kSlotShiftM], 0, 2);
        }
        return;
    }
    if (Previewing()) return;
    const CommandValues& v = g_CommandValues;
    const float s = Given(v[kSlotS]) ? v[kSlotS] : 0.0f;
    if (Given(v[kSlotShiftH])) {
        const int reg = IntValue(v[kSlotShiftH]);
        if (reg == 0) {
            for (float& value : g_Registers) value += s;
        } else {
            g_Registers[reg] += s;
        }
    }
    if (Given(v[kSlotShiftT]) && g_PositionRecords != nullptr) {
        const int tool = IntValue(v[kSlotShiftT]);
        for (int t = 1; t <= g_ToolCount; ++t) {
            if (tool == 0 || tool == t) ToolRecord(t).toolHeight += s;
        }
    }
    if (Given(v[kSlotShiftM])) {
        const int which = IntValue(v[kSlotShiftM]);
        if (which != 2) g_ToolSenseValues[0] -= s;
        if (which != 1) g_ToolSenseValues[1] -= s;
    }
    for (int slot = 0; slot < kAxes; ++slot) {
        if (!Given(v[slot])) continue;
        g_WorkOffset[slot] += v[slot];
        g_WorkShifts[slot][0] = g_WorkOffset[slot];
    }
    FinishOffsets();
}

void CmdM37_5(char* text) {
    if (!ParseOrExecute(text, "D")) {
        if (g_LineError == 0 && !Given(g_CommandValues[0])) g_LineError = interp::kErrorSyntax;
        return;
    }
    if (Previewing()) return;
    const float program = g_AxisPosition[kVerticalSlot] - g_WorkOffset[kVerticalSlot] - g_LocalOffset[kVerticalSlot];
    g_ToolSenseResult[0] = g_CommandValues[0] / 2.0f - program - g_WorkOffset[kVerticalSlot];
    g_ToolSenseResult[1] = g_ToolSenseValues[0];
}
