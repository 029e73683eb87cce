// The adjust-axis commands. They wait for the machine ("$" commands), so the switch and
// the axis change where the program puts them.
#include "digitize/adjust_axis_commands.h"

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "files/settings_file/height_step_periods.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/input_functions.h"
#include "data/shared/shared_fields.h"

namespace {

// Each command is called in two ways: with text it parses its line, and with null it acts on the
// machine, unless it is still deferred. L822 hands its axes from the parse to the action through
// g_adjust. The action updates the height adjust settings and, where the shared block exists, the
// words the engine works from.
constexpr int kUnsetAxis = -1;

struct AdjustLine {
    int axisA;
    int axisB;
};
AdjustLine g_adjust{kUnsetAxis, kUnsetAxis};

void SwitchAdjustment(char* text, const char* prefix, int on) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseStageDue(text, prefix);
        return;
    }
    if (IsCommandDeferred()) return;
    g_HeightAdjust.enable = on;
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::HeightHold, on);
}

int AxisArgument(int slot) {
    const float value = ArgumentValue(slot);
    if (!Given(value)) return kUnsetAxis;
    const int axis = IntValue(value);
    // An axis the machine does not have counts as a letter left out: with 4 axes, 4 and -1 both
    // give kUnsetAxis.
    return axis >= 0 && axis < GetAxisCount() && axis < app::kMaxAxes ? axis : kUnsetAxis;
}

}  // namespace

void CmdL820(char* text) { SwitchAdjustment(text, "l820$", 0); }

void CmdL821(char* text) { SwitchAdjustment(text, "l821$", 1); }

void CmdL822(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l822$")) return;
        if (ParseArguments(text, "AB") == nullptr) {
            // An error already recorded for the line is kept.
            if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
            return;
        }
        g_adjust = {AxisArgument(0), AxisArgument(1)};
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0 || g_SharedMemory == nullptr) return;
    if (g_adjust.axisA == kUnsetAxis && g_adjust.axisB == kUnsetAxis) return;
    if (g_adjust.axisA != kUnsetAxis) g_HeightAdjust.axis = g_adjust.axisA;
    if (g_adjust.axisB != kUnsetAxis) g_HeightAdjust.optionB = g_adjust.axisB;
    // Chosen from the stored settings, not from this line, so a letter left out keeps its earlier
    // axis and the selector may pick that one.
    const int axis = g_JogSelectState != 0 ? g_HeightAdjust.axis : g_HeightAdjust.optionB;
    Store(g_SharedMemory, shm::HeightAxis, axis);
    SetHeightAdjustPeriod(axis);
}
