// The local offsets of the G92 family and L92, and the tool length offsets of G43 and G49.
#include "commands/offset_commands.h"

#include <algorithm>
#include <cmath>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/local_offsets.h"
#include "data/state/registers.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_steps.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kSlotT = kAxes;
// T and H take the two slots right after the axes, matching the "TH" and the count of kAxes + 2 in
// CmdG43; change them together.
constexpr int kSlotH = kAxes + 1;

bool AxisPresent(int slot) { return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::AxisPresent, slot) != 0; }

// A number word as G43 reads it: nudged up by 0.05, truncated; -1 for a value no int holds.
int NumberWord(float value) {
    // A word just under a whole number still counts as it: 2.96 becomes 3.01 and gives 3, while
    // 2.9 becomes 2.95 and gives 2. NaN fails the comparison below and gives -1.
    const float nudged = value + 0.05f;
    return std::fabs(nudged) < 1e9f ? static_cast<int>(nudged) : -1;
}

// The parse stage of a command that takes only axis words; true in the execute stage.
bool AxisWordsOrExecute(char* text) {
    RequestExecuteStage();
    if (text == nullptr) return true;
    ParseAxisArguments(text, "", kAxes);
    return false;
}

void PutLocalOffsetsAside() {
    // Saving must come before clearing, or G92.3 would bring back zeros. Each call replaces the
    // earlier saved set, even when the offsets are already zero.
    std::copy(std::begin(g_LocalOffset), std::end(g_LocalOffset), g_LastLocalOffset);
    std::fill(std::begin(g_LocalOffset), std::end(g_LocalOffset), 0.0f);
}

// G92.1 (`add` false) and G92.2 (`add` true); the offsets are shown at both stages.
void ChangeLocalOffsets(char* text, bool add) {
    const bool execute = AxisWordsOrExecute(text);
    if (execute) {
        for (int slot = 0; slot < kAxes; ++slot) {
            const float value = g_CommandValues[slot];
            // With an offset of 10 and a word of 2.5, G92.1 leaves 2.5 and G92.2 leaves 12.5; axes
            // without a word keep theirs.
            if (Given(value)) g_LocalOffset[slot] = add ? g_LocalOffset[slot] + value : value;
        }
    }
    if (g_LineError == 0) WriteDisplayLocalOffsets();
}

void ShowWorkOffsets() {
    RecomputeStepLimits();
    WriteDisplayWorkOffsets();
}

}  // namespace

bool StoredPositionIndex(float value, int& index) {
    // Truncation takes -0.5 to 0 and n.9 to n, so these open bounds admit the indexes 0 to
    // g_PositionCount, both included; NaN fails the comparisons and is refused.
    if (g_PositionRecords == nullptr || !(value > -1.0f && value < static_cast<float>(g_PositionCount) + 1.0f)) {
        return false;
    }
    index = static_cast<int>(value);
    const PositionRecord& record = g_PositionRecords[index];
    return Given(record.axis[0]) && Given(record.axis[1]);
}

TableLineCrossing IntersectTableLines(int a, int b, int c, int d) {
    const auto x = [](int index) { return static_cast<double>(g_PositionRecords[index].axis[0]); };
    const auto y = [](int index) { return static_cast<double>(g_PositionRecords[index].axis[1]); };
    // The cross product of the directions a-b and c-d: 0 for parallel lines, and also when a and
    // b, or c and d, are the same point.
    const double m = (x(a) - x(b)) * (y(c) - y(d)) - (x(c) - x(d)) * (y(a) - y(b));
    if (m == 0.0) return {false, 0.0, 0.0};
    // The crossing is a + (a - b) * t and may lie outside the stretch between the points. For a
    // (0,0), b (2,2), c (0,4) and d (4,0), m is -16 and t is 16 / -16 = -1, which gives (2,2).
    const double t = ((y(c) - y(d)) * (x(c) - x(a)) - (x(c) - x(d)) * (y(c) - y(a))) / m;
    return {true, x(a) + (x(a) - x(b)) * t, y(a) + (y(a) - y(b)) * t};
}

void CmdG92(char* text) {
    if (!AxisWordsOrExecute(text)) return;
    if (AnyAxisValue()) {
        for (int slot = 0; slot < kAxes; ++slot) {
            const float value = g_CommandValues[slot];
            // The offset is chosen so that the position less both offsets reads as the given
            // value: at 120 with a work offset of 100, a word of 5 gives 15, and 120 - 100 - 15 is
            // 5.
            if (Given(value)) g_LocalOffset[slot] = g_AxisPosition[slot] - g_WorkOffset[slot] - value;
        }
    } else {
        PutLocalOffsetsAside();
    }
    WriteDisplayLocalOffsets();
}

void CmdG92_1(char* text) { ChangeLocalOffsets(text, false); }
void CmdG92_2(char* text) { ChangeLocalOffsets(text, true); }

void CmdG92_3(char*) {
    CancelExecuteStage();
    const bool anySet = std::any_of(std::begin(g_LocalOffset), std::end(g_LocalOffset),
                                    [](float offset) { return offset != 0.0f; });
    // Works as a switch: offsets in force are put aside, and a further call, finding them all
    // zero, brings them back.
    if (anySet) {
        PutLocalOffsetsAside();
    } else {
        std::copy(std::begin(g_LastLocalOffset), std::end(g_LastLocalOffset), g_LocalOffset);
    }
    WriteDisplayLocalOffsets();
}

void CmdG92_4(char* text) {
    if (!ParseOrExecute(text, "ABCDO")) {
        if (g_LineError == 0 && !std::all_of(g_CommandValues.begin(), g_CommandValues.begin() + 4, Given)) {
            g_LineError = interp::kErrorParameterNotSpecified;
        }
        return;
    }
    int points[4];
    for (int i = 0; i < 4; ++i) {
        if (!StoredPositionIndex(g_CommandValues[i], points[i])) {
            g_LineError = interp::kErrorSyntax;
            return;
        }
    }
    const TableLineCrossing crossing = IntersectTableLines(points[0], points[1], points[2], points[3]);
    // Parallel lines raise no error here; the offsets and the display stay as they were.
    if (!crossing.found) return;
    g_LocalOffset[0] = static_cast<float>(crossing.x);
    g_LocalOffset[1] = static_cast<float>(crossing.y);
    WriteDisplayLocalOffsets();
}

void CmdL92(char*) {
    CancelExecuteStage();
    if (g_JobLevel >= 0 && g_JobLevel < motion::kJobLevelCount) g_LevelKeepOffsets[g_JobLevel] = 1;
}

void CmdG43(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "TH", kAxes + 2);
        return;
    }
    const float toolWord = g_CommandValues[kSlotT];
    const float registerWord = g_CommandValues[kSlotH];
    int tool = -1;
    int reg = -1;
    // T wins over H: once T is given, H is not looked at. A T outside the tool list raises no
    // error and leaves the stored shifts unchanged.
    if (Given(toolWord)) {
        tool = NumberWord(toolWord);
    } else if (Given(registerWord)) {
        reg = NumberWord(registerWord);
        if (reg < 0 || reg >= machine::kRegisterCount) {
            g_LineError = interp::kErrorSyntax;
            return;
        }
    }
    const bool toolKnown = tool >= 1 && tool <= g_ToolCount && g_PositionRecords != nullptr;
    const bool anyAxis = AnyAxisValue();
    for (int slot = 0; slot < kAxes; ++slot) {
        // Axis words only pick the axes, their values are not used; with none given, the vertical
        // axes are taken.
        const bool named = anyAxis ? Given(g_CommandValues[slot]) : IsVerticalAxis(slot);
        if (!named || !AxisPresent(slot)) continue;
        if (reg >= 0) {
            g_WorkShifts[slot][0] = g_Registers[reg];
        } else if (toolKnown) {
            const PositionRecord& record = g_PositionRecords[ToolRecordIndex(tool)];
            g_WorkShifts[slot][0] = record.toolHeight + record.heightOffset;
        }
        // Runs also when neither H nor a known tool has set a new shift, so a bare G43 puts back
        // the kept shift, which G49 does not clear.
        g_WorkOffset[slot] = g_WorkShifts[slot][0];
    }
    ShowWorkOffsets();
}

void CmdG49(char* text) {
    if (!AxisWordsOrExecute(text)) return;
    const bool anyAxis = AnyAxisValue();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (AxisPresent(slot) && (!anyAxis || Given(g_CommandValues[slot]))) g_WorkOffset[slot] = 0.0f;
    }
    ShowWorkOffsets();
}
