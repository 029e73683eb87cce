// The torch and torch height control commands.
//
// The flags set here are read by the height control's loop on its own thread; the torch
// output and the card's frequency counter change through records, so they switch when
// the machine reaches this point of the program.
#include "machine/torch_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/next_line_peek.h"
#include "data/state/run_state.h"
#include "devices/gas_link.h"
#include "devices/height_clock.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/output_commands.h"
#include "machine/timed_override.h"
#include "motion/bevel_head.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/record_writers.h"
#include "motion/soft_limits.h"

namespace {

// The card command that restarts counter 2 of its interval timer (argument 1), or holds
// it (0): the frequency counter of the arc voltage.
constexpr int kCommandFrequencyCounter = 12;
constexpr char kL38Letters[] = "TPDCA";
constexpr int kSlotT = 0;
constexpr int kSlotP = 1;
constexpr int kSlotD = 2;
constexpr int kSlotC = 3;
constexpr int kSlotA = 4;

bool InPreview() { return g_PreviewMode.load() != 0; }
bool ThcPresent() { return g_ActiveThcConfig.ThcEnabled != 0; }

// The parse stage: the wait, then `letters` into g_CommandValues. Returns whether the
// execute stage acts.
bool TorchStage(char* text, const char* prefix, const char* letters) {
    RequestExecuteStage();
    if (text != nullptr) {
        ClearCommandValues();
        if (!ParseStageDue(text, prefix)) return false;
        if (letters[0] != '\0' && ParseArguments(text, letters) != nullptr) {
            StoreArgumentValues(static_cast<int>(std::strlen(letters)));
        }
        return false;
    }
    return g_LineError == 0 && !IsCommandDeferred();
}

// The stage of a command of the height control: it acts only on a machine that has one,
// and not in previews.
bool ThcStage(char* text, const char* prefix) { return TorchStage(text, prefix, "") && ThcPresent() && !InPreview(); }

// Whole seconds of a delay word; 0 when not given. A word too long for the clock (one read
// as infinite) waits as long as the clock can count.
std::int64_t WholeSeconds(float value) {
    if (!Given(value) || std::isnan(value)) return 0;
    constexpr double kLongest = 9.0e18;
    return static_cast<std::int64_t>(std::clamp(std::trunc(static_cast<double>(value)), -kLongest, kLongest));
}

void StopHeightJog() {
    int direction = 0;
    JogLimitTarget(direction, interp::kUnsetValue);
}

void QueueFrequencyCounter(int restart) {
    QueueCommandRecord(kCommandFrequencyCounter, restart, 0, 0, 0, 0, DisplayWritePosition());
}

}  // namespace

void CmdL36(char* text) {
    if (!ThcStage(text, "l36$")) return;
    g_ActiveThcConfig.ThcOn = 1;
    WriteDisplayThcState(1);
}

void CmdL36_1(char* text) {
    if (!ThcStage(text, "l36.1$")) return;
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.AutoOn = thc.Mode != 0 ? 1 : 0;
    WriteDisplayThcFlag(thc.AutoOn);
}

void CmdL36_2(char* text) {
    if (!ThcStage(text, "l36.2$")) return;
    g_ActiveThcConfig.AdoptRequest = g_ActiveThcConfig.AutoOn;
}

void CmdL37(char* text) {
    if (!ThcStage(text, "l37$")) return;
    g_ActiveThcConfig.ThcOn = 0;
    WriteDisplayThcState(0);
}

void CmdL37_1(char* text) {
    if (!ThcStage(text, "l37.1$")) return;
    g_ActiveThcConfig.AutoOn = 0;
    g_ActiveThcConfig.AdoptRequest = 0;
    WriteDisplayThcFlag(0);
}

void CmdL38(char* text) {
    if (!TorchStage(text, "l38$", kL38Letters)) return;
    const auto& v = g_CommandValues;
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.TorchOnTime = HeightClockSeconds();
    if (Given(v[kSlotT]) && v[kSlotT] > 0.0f && Given(v[kSlotP]) && !InPreview()) {
        StartTimedOverride(v[kSlotT], v[kSlotP]);
    }
    thc.ThcDelay = WholeSeconds(v[kSlotD]);
    thc.CutHeightDelay = WholeSeconds(v[kSlotC]);
    thc.EarlyOffArmed = thc.EarlyOffLength > 0.0f ? 1 : 0;
    g_TorchNextLineTest = thc.EarlyOffArmed;
    if (!InPreview()) {
        SetOutput(thc.TorchOutput, machine::kOutputOnSettle);
        FlushOutputs();
        QueueFrequencyCounter(1);
    }
    thc.TorchOn = 1;
    if (g_BevelHead.configured != 0 && Given(v[kSlotA])) TiltBevelHead(v[kSlotA]);
}

void CmdL39(char* text) {
    if (!TorchStage(text, "l39$", "")) return;
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.TorchOn = 0;
    if (!InPreview()) {
        StopHeightJog();
        QueueFrequencyCounter(0);
        SetOutput(thc.TorchOutput, machine::kOutputOffSettle);
        FlushOutputs();
    }
    thc.TorchOffTime = HeightClockSeconds();
    if (g_BevelHead.configured != 0 && g_BevelHeadState.state != motion::kBevelUpright) ResetBevelHead();
}

void CmdL39_1(char* text) {
    if (!TorchStage(text, "l39.1$", "T")) return;
    const float distance = g_CommandValues[0];
    g_ActiveThcConfig.EarlyOffLength = Given(distance) ? std::fabs(distance) : 0.0f;
}

void CmdL39_2(char* text) {
    if (!TorchStage(text, "l39.2$", "")) return;
    g_AutoGasRestartRequest.store(1);
}
