// L101, L102, L110, L120 and the tool tests L111, L111.1, L112, L113.
#include "machine/tool_changer_commands.h"

#include <cstdint>

#include "data/settings/current_tools.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/settings/stored_positions.h"
#include "data/state/registers.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/file_restart.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

constexpr int kErrorIllegalValue = 15;
constexpr int kErrorToolChangerNotEnabled = 32;
// The engine keeps the tool and data numbers of a changer for the job's end.
constexpr int kCommandChangerTool = 15;
// Tool numbers the tests and L110 know: 0-39 with one changer; with two, 0-9 and 10-19
// for changer 1 and 20-39 (less 20) for changer 2.
constexpr int kToolNumbers = 40;
constexpr int kChangerTools = 10;
constexpr int kSecondChangerFirst = 20;
constexpr int kSecondChangerLast = 39;

bool Previewing() { return g_PreviewMode.load() != 0; }
bool TwoChangers() { return g_ToolChangerCount >= 2; }

bool ChangerPresent(int changer) {
    return (changer == 0 ? g_ToolChanger1Present : g_ToolChanger2Present) != 0;
}

// The first parse stage of a changer command; false with error 32 when the changer the
// command needs is not configured.
bool NeedChanger(int changer) {
    if (ChangerPresent(changer)) return true;
    g_LineError = kErrorToolChangerNotEnabled;
    return false;
}

int OffsetAxis(int changer) {
    const int axis = g_ToolChangers[changer].axis;
    return axis >= 0 && axis < app::kMaxAxes ? axis : -1;
}

void SetAxisToolOffset(int axis, float offset) {
    g_WorkShifts[axis][0] = offset;
    g_WorkOffset[axis] = offset;
}

// The offset of the changer's axis from tool data `k`: the tool record's height and
// height offset (and its speed limit) with the tool library on, else register k. A data
// index neither names leaves everything as it was. Tool record 0 is no tool: offset 0.
void SetOffsetFromData(int changer, int k) {
    const int axis = OffsetAxis(changer);
    if (axis < 0) return;
    if (g_ToolChangers[changer].m != 0 && k >= 0 && k <= g_ToolCount) {
        if (k == 0 || g_PositionRecords == nullptr) {
            SetAxisToolOffset(axis, 0.0f);
            g_ToolSpeedLimit = 0;
            return;
        }
        const PositionRecord& record = g_PositionRecords[ToolRecordIndex(k)];
        SetAxisToolOffset(axis, record.toolHeight + record.heightOffset);
        g_ToolSpeedLimit = record.maxSpeed;
    } else if (k >= 0 && k < machine::kRegisterCount) {
        SetAxisToolOffset(axis, g_Registers[k]);
    }
}

// Tells the engine and the screen: the engine's copy changes where the machine reaches
// the line, the screen's with it.
void AnnounceTool(int changer, int tool, int data) {
    QueueCommandRecord(kCommandChangerTool, changer, tool, data, 0, 0, DisplayWritePosition());
    WriteDisplayTools(g_CurrentTool[0], g_CurrentTool[1]);
    WriteDisplayWorkOffsets();
    RecomputeStepLimits();
}

// ---- L101, L102

void LoadChangerTool(char* text, int changer) {
    if (text != nullptr) {
        if (!NeedChanger(changer)) return;
        ParseOrExecute(text, "TR");
        return;
    }
    const float t = g_CommandValues[0];
    const int tool = Given(t) ? IntValue(t) : 0;
    if (tool < 0 || tool > g_ToolCount) return;
    g_CurrentTool[changer] = tool;
    if (OffsetAxis(changer) < 0) return;
    if (Given(g_CommandValues[1])) SetOffsetFromData(changer, IntValue(g_CommandValues[1]));
    if (Previewing()) g_FileRestart.RecordTool(changer, tool);
    AnnounceTool(changer, tool, tool);
}

// ---- L110, L120

struct ToolChoice {
    int changer;
    int tool;
};

// The changer and tool a T number names; false when it names none.
bool ChooseByNumber(int n, ToolChoice& choice) {
    if (n < 0) return false;
    if (!TwoChangers()) {
        choice = {0, n};
        return n < kToolNumbers;
    }
    if (n < kChangerTools) {
        choice = {0, n};
    } else if (n < kSecondChangerFirst) {
        choice = {0, n - kChangerTools};
    } else if (n <= kSecondChangerLast) {
        choice = {1, n - kSecondChangerFirst};
    } else {
        return false;
    }
    return true;
}

void ChangeToolByNumber(char* text) {
    if (text != nullptr) {
        if (!NeedChanger(0)) return;
        ParseOrExecute(text, "T");
        return;
    }
    const float t = g_CommandValues[0];
    const int n = Given(t) ? IntValue(static_cast<double>(t) + 0.05) : -1;
    // A restart's View pass meets the unloads of the job's tool changes: the preamble
    // must ask for the tool the restart line cuts with, not for none.
    if (Previewing() && g_RestartLine != 0 && n == 0) return;
    ToolChoice choice{};
    if (!ChooseByNumber(n, choice)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    g_CurrentTool[choice.changer] = choice.tool;
    const int axis = OffsetAxis(choice.changer);
    if (axis >= 0) {
        const bool library = g_ToolChangers[choice.changer].m != 0;
        if (choice.tool == 0 || (library && n > g_ToolCount)) {
            SetAxisToolOffset(axis, 0.0f);
            g_ToolSpeedLimit = 0;
        } else if (!library && n >= machine::kRegisterCount) {
            SetAxisToolOffset(axis, 0.0f);
        } else {
            SetOffsetFromData(choice.changer, n);
        }
    }
    if (Previewing()) g_FileRestart.RecordTool(choice.changer, n);
    AnnounceTool(choice.changer, choice.tool, n);
}

// ---- The tests

void SetSkipNextLine(bool skip) {
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::ConditionResult, static_cast<std::uint8_t>(skip ? 1 : 0));
}

// The tool number of a test; -1 with error 3 when outside 0 to 39.
int TestedTool() {
    const float t = g_CommandValues[0];
    const int tool = Given(t) ? IntValue(t) : -1;
    if (tool >= 0 && tool < kToolNumbers) return tool;
    g_LineError = interp::kErrorSyntax;
    return -1;
}

// A test number below 20 as the tool of changer 1 it names (10-19 are 0-9).
int FirstChangerTool(int t) { return t < kChangerTools ? t : t - kChangerTools; }

bool ToolCurrentL111(int t) {
    const float a = g_CommandValues[1];
    if (Given(a)) {
        switch (IntValue(a)) {
            case 0: return t == g_CurrentTool[0] && t == g_CurrentTool[1];
            case 1: return t == g_CurrentTool[0];
            default: return t == g_CurrentTool[1];
        }
    }
    if (!TwoChangers()) return t == g_CurrentTool[0];
    if (t >= kSecondChangerFirst) return t == g_CurrentTool[1] + kSecondChangerFirst;
    return FirstChangerTool(t) == g_CurrentTool[0];
}

}  // namespace

void CmdL101(char* text) { LoadChangerTool(text, 0); }
void CmdL102(char* text) { LoadChangerTool(text, 1); }
void CmdL110(char* text) { ChangeToolByNumber(text); }
void CmdL120(char* text) { ChangeToolByNumber(text); }

void CmdL111(char* text) {
    if (text != nullptr) {
        if (!NeedChanger(0)) return;
        ParseOrExecute(text, "TA");
        const float a = g_CommandValues[1];
        if (g_LineError == 0 && Given(a) && (a < 0.0f || a > 2.0f)) g_LineError = kErrorIllegalValue;
        return;
    }
    const int t = TestedTool();
    if (t >= 0) SetSkipNextLine(!ToolCurrentL111(t));
}

void CmdL111_1(char* text) {
    if (text != nullptr) {
        if (NeedChanger(0)) ParseOrExecute(text, "T");
        return;
    }
    const int t = TestedTool();
    if (t >= 0) SetSkipNextLine(!(t == g_CurrentTool[0] && t == g_CurrentTool[1]));
}

void CmdL112(char* text) {
    if (text != nullptr) {
        if (NeedChanger(0)) ParseOrExecute(text, "T");
        return;
    }
    const int t = TestedTool();
    if (t < 0) return;
    const bool current = t >= kSecondChangerFirst ? t == g_CurrentTool[1] + kSecondChangerFirst
                                                  : FirstChangerTool(t) == g_CurrentTool[0];
    SetSkipNextLine(current);
}

void CmdL113(char* text) {
    if (!ParseOrExecute(text, "LVH")) return;
    const float low = g_CommandValues[0];
    const float value = g_CommandValues[1];
    const float high = g_CommandValues[2];
    if (!Given(value)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    const float lowest = Given(low) ? low : -interp::kUnsetValue;
    const float highest = Given(high) ? high : interp::kUnsetValue;
    SetSkipNextLine(!(lowest <= value && value <= highest));
}
