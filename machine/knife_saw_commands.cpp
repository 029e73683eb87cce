// L30 to L35: the tangential knife, the rotating saw and the automatic aux output
// switched from a job.
//
// Each waits for the machine to stop; the option's "not enabled" error is set before the
// wait, so a job that asks for a missing option queues nothing. The words are taken once
// the wait is over and acted on in the execute stage.
#include "machine/knife_saw_commands.h"

#include <cstring>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "files/settings_file/ini_finish_steps.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_commands.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/knife_move.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kErrorAutoAuxNotEnabled = 47;

constexpr int kKnifeUpUnknown = -1;
constexpr int kKnifeSwivel = 1;
constexpr int kKnifeBladeOffset = 2;

bool KnifeConfigured() { return g_KnifeSettings.configured != 0; }
bool SawAvailable() { return g_SawMode == 1; }
bool AutoAuxConfigured() { return g_AutoAux.enabled != -1; }

// The parse stage: the option's error, the wait, then `letters` into g_CommandValues.
// Returns whether the execute stage should act.
bool OptionStage(char* text, const char* prefix, const char* letters, bool enabled, int error) {
    RequestExecuteStage();
    if (text != nullptr) {
        ClearCommandValues();
        if (!enabled) {
            g_LineError = error;
            return false;
        }
        if (!ParseStageDue(text, prefix)) return false;
        if (letters[0] != '\0' && ParseArguments(text, letters) != nullptr) {
            StoreArgumentValues(static_cast<int>(std::strlen(letters)));
        }
        return false;
    }
    return g_LineError == 0 && !IsCommandDeferred();
}

bool IsAxisBelowCount(float value) {
    return value >= 0.0f && value < static_cast<float>(GetAxisCount());
}

void TakeFloat(int slot, float& setting) {
    if (Given(g_CommandValues[slot])) setting = g_CommandValues[slot];
}

// L30.1 R: the card follows the new knife axis from the next record on.
void SetKnifeAxis(int axis) {
    g_KnifeSettings.n = axis;
    if (g_SharedMemory != nullptr) {
        SetKnifeAxisWords(g_SharedMemory, axis);
    } else {
        g_AxisKinds[axis] = app::kAxisKindRotary;
    }
}

// Letters of L30.1, in slot order.
constexpr const char* kKnifeSettingLetters = "AZCDPRVBXYS";

void StoreKnifeSettings() {
    const auto& v = g_CommandValues;
    KnifeSettings& knife = g_KnifeSettings;
    TakeFloat(0, knife.a);
    TakeFloat(1, knife.z);
    if (Given(v[2])) knife.c = static_cast<int>(v[2]);
    TakeFloat(3, knife.d);
    TakeFloat(4, knife.p);
    if (Given(v[5]) && IsAxisBelowCount(v[5])) SetKnifeAxis(static_cast<int>(v[5]));
    if (Given(v[6]) && IsAxisBelowCount(v[6])) knife.v = static_cast<int>(v[6]);
    TakeFloat(7, g_KnifeGeometry.a);
    TakeFloat(8, g_KnifeGeometry.x);
    TakeFloat(9, g_KnifeGeometry.y);
    TakeFloat(10, g_KnifeOffsetY2);
}

// The knife angle L30 takes: where the knife axis stands, unknown without one.
float KnifeAxisAngle() {
    const int axis = g_KnifeSettings.n;
    if (axis < 0 || axis >= app::kMaxAxes) return interp::kUnsetValue;
    return g_AxisPosition[axis];
}

void AutoAuxSwitch(char* text, const char* prefix, int state) {
    if (!OptionStage(text, prefix, "D", AutoAuxConfigured(), kErrorAutoAuxNotEnabled)) return;
    if (g_PreviewMode.load() != 0) return;
    const float dwell = g_CommandValues[0];
    if (!Given(dwell)) {
        g_AutoAux.enabled = state;
    } else if (dwell >= 0.0f) {
        g_AutoAux.offDelay = dwell;
    }
}

}  // namespace

void CmdL30(char* text) {
    if (!OptionStage(text, "l30$", "AB", KnifeConfigured(), interp::kErrorKnifeNotEnabled)) return;
    const float mode = g_CommandValues[1];
    if (Given(g_CommandValues[0])) g_KnifeSettings.r = static_cast<int>(g_CommandValues[0]);
    g_KnifeSwivelMode = 0;
    g_KnifeActive = 0;
    g_KnifeSettings.state = kKnifeUpUnknown;
    if (mode == 1.0f) {
        g_KnifeSwivelMode = kKnifeSwivel;
        return;
    }
    if (mode == 2.0f) g_KnifeSwivelMode = kKnifeBladeOffset;
    g_KnifeActive = 1;
    g_KnifeSettings.stateValue = KnifeAxisAngle();
}

void CmdL30_1(char* text) {
    if (!OptionStage(text, "l30.1$", kKnifeSettingLetters, KnifeConfigured(), interp::kErrorKnifeNotEnabled)) return;
    StoreKnifeSettings();
}

void CmdL31(char* text) {
    if (!OptionStage(text, "l31$", "", KnifeConfigured(), interp::kErrorKnifeNotEnabled)) return;
    if (g_KnifeActive != 0) {
        KnifeRaise();
        if (g_LineError != 0) return;
        g_KnifeActive = 0;
        g_KnifeSettings.state = kKnifeUpUnknown;
        // The blade-offset mode rides on the tangential one and ends with it.
        if (g_KnifeSwivelMode == kKnifeBladeOffset) g_KnifeSwivelMode = 0;
    }
    if (g_KnifeSwivelMode == kKnifeSwivel) {
        KnifeLiftOffset();
        if (g_LineError != 0) return;
        g_KnifeSwivelMode = 0;
    }
}

void CmdL32(char* text) {
    if (!OptionStage(text, "l32$", "", SawAvailable(), interp::kErrorSawNotEnabled)) return;
    if (g_PreviewMode.load() == 0) g_SawOn = 1;
}

void CmdL33(char* text) {
    if (!OptionStage(text, "l33$", "", SawAvailable(), interp::kErrorSawNotEnabled)) return;
    if (g_PreviewMode.load() == 0 && g_SawOn == 1) g_SawOn = 0;
}

void CmdL34(char* text) { AutoAuxSwitch(text, "l34$", 1); }
void CmdL35(char* text) { AutoAuxSwitch(text, "l35$", 0); }
