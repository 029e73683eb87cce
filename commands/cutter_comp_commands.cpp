// G40, G41 and G42: cutter radius compensation off, and on to either side.
#include "commands/cutter_comp_commands.h"

#include "data/settings/current_tools.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/settings/stored_positions.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/cutter_comp.h"
#include "interp/state.h"

namespace {

constexpr int kErrorToolChangerNotEnabled = 32;
constexpr int kCompLeft = 1;
constexpr int kCompRight = 2;

// The offset of the tool in changer 1: its wear, which the tool's record keeps; 0 for a
// tool outside the library or without an actual diameter.
float CurrentToolOffset() {
    const int tool = g_CurrentTool[0];
    if (tool < 1 || tool > g_ToolCount || g_PositionRecords == nullptr) return 0.0f;
    PositionRecord& record = g_PositionRecords[ToolRecordIndex(tool)];
    if (!Given(record.actualDiameter)) return 0.0f;
    record.compensation = (record.actualDiameter - record.nominalDiameter) / 2.0f;
    return record.compensation;
}

void CompensationCommand(char* text, int code) {
    if (!ParseOrExecute(text, "O")) return;
    float offset = g_CommandValues[0];
    if (!Given(offset)) {
        if (g_ToolChanger1Present == 0) {
            g_LineError = kErrorToolChangerNotEnabled;
            return;
        }
        offset = CurrentToolOffset();
    }
    g_CutterComp.SetCutterComp(code, code == kCompLeft ? offset : -offset);
}

}  // namespace

void CmdG40(char*) {
    CancelExecuteStage();
    g_CutterComp.SetCutterComp(0, 0.0f);
}

void CmdG41(char* text) { CompensationCommand(text, kCompLeft); }
void CmdG42(char* text) { CompensationCommand(text, kCompRight); }
