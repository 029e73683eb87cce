// The soft-limit switches and the boundary commands, over the planner's setters.
//
// The boundaries a line names are worked out in the parse stage (after the wait) and
// handed to the setter in the execute stage; only the current boundaries change, the
// settings file's copy stays for L22.1 and L23.1 to put back.
#include "machine/soft_limit_commands.h"

#include <array>

#include "data/settings/settings_limits.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/soft_limits.h"

namespace {

using Limits = float[motion::kLimitAxes];

// The first parse stage of every command here: refused without SOFTLIM=, else deferred.
// True when the parse stage is due now.
bool SoftLimitParseDue(char* text, const char* prefix) {
    if (g_SoftLimitMode == 0) {
        g_LineError = machine::kErrorSoftLimitsNotEnabled;
        return false;
    }
    return ParseStageDue(text, prefix);
}

void SwitchSoftLimits(char* text, const char* prefix, int on) {
    RequestExecuteStage();
    if (text != nullptr) {
        SoftLimitParseDue(text, prefix);
        return;
    }
    if (IsCommandDeferred()) return;
    EnableSoftLimits(on);
}

// How a named axis's new boundary is found: its number (none given: no boundary), or
// the settings file's boundary.
enum class NamedAxis { TakesValue, TakesSaved };

// Parses the axis words into g_CommandValues: the new boundary of each of the first six
// axes, the current one where the axis is not named.
void ParseBoundaries(char* text, NamedAxis named, const Limits& current, const Limits& saved) {
    const std::array<char, 32> letters = AxisLetterList("");
    if (ParseArguments(text, letters.data()) == nullptr) {
        if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
        return;
    }
    ClearCommandValues();
    for (int axis = 0; axis < motion::kLimitAxes; ++axis) {
        const char* word = g_ArgumentSlots[axis];
        float value = current[axis];
        if (word != nullptr && named == NamedAxis::TakesSaved) {
            value = saved[axis];
        } else if (word != nullptr) {
            value = word[0] == '\0' ? interp::kUnsetValue : ArgumentValue(axis);
        }
        g_CommandValues[axis] = value;
    }
}

void BoundaryCommand(char* text, const char* prefix, NamedAxis named, bool high) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!SoftLimitParseDue(text, prefix)) return;
        ParseBoundaries(text, named, high ? g_BoundaryHigh : g_BoundaryLow,
                        high ? g_BoundaryHighSaved : g_BoundaryLowSaved);
        return;
    }
    if (IsCommandDeferred()) return;
    Limits values;
    for (int axis = 0; axis < motion::kLimitAxes; ++axis) values[axis] = g_CommandValues[axis];
    if (high) {
        SetBoundaryHigh(0, values);
    } else {
        SetBoundaryLow(0, values);
    }
}

}  // namespace

void CmdL20(char* text) { SwitchSoftLimits(text, "l20$", 1); }
void CmdL21(char* text) { SwitchSoftLimits(text, "l21$", 0); }
void CmdL22(char* text) { BoundaryCommand(text, "l22$", NamedAxis::TakesValue, false); }
void CmdL22_1(char* text) { BoundaryCommand(text, "l22.1$", NamedAxis::TakesSaved, false); }
void CmdL23(char* text) { BoundaryCommand(text, "l23$", NamedAxis::TakesValue, true); }
void CmdL23_1(char* text) { BoundaryCommand(text, "l23.1$", NamedAxis::TakesSaved, true); }
