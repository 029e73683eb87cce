// The laser height control commands.
//
// Sampling is the card's frequency counter of the height sensor: switching it goes
// through a command record, so it changes when the machine reaches this point.
#include "machine/laser_height_commands.h"

#include "data/settings/settings_devices.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/record_writers.h"
#include "motion/soft_limits.h"

namespace {

// The card command that restarts (1) or holds (0) counter 2 of its interval timer.
constexpr int kCommandFrequencyCounter = 12;

// The parse stage waits; the execute stage acts on a machine with the control, outside
// previews.
bool LhcStage(char* text, const char* prefix) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseStageDue(text, prefix);
        return false;
    }
    return g_LineError == 0 && !IsCommandDeferred() && g_LhcSettings.configured != 0 && g_PreviewMode.load() == 0;
}

void SwitchSampling(int on) {
    g_LhcSettings.readingOn = on;
    QueueCommandRecord(kCommandFrequencyCounter, on, 0, 0, 0, 0, DisplayWritePosition());
    WriteDisplayLhcFlag(on);
}

}  // namespace

void CmdL46(char* text) {
    if (!LhcStage(text, "l46$")) return;
    if (g_LhcSettings.readingOn == 0) SwitchSampling(1);
    g_LhcSettings.controlOn = 1;
    WriteDisplayLhcState(1);
}

void CmdL46_1(char* text) {
    if (!LhcStage(text, "l46.1$")) return;
    SwitchSampling(1);
}

void CmdL47(char* text) {
    if (!LhcStage(text, "l47$")) return;
    g_LhcSettings.controlOn = 0;
    int direction = 0;
    JogLimitTarget(direction, interp::kUnsetValue);
    WriteDisplayLhcState(0);
}

void CmdL47_1(char* text) {
    if (!LhcStage(text, "l47.1$")) return;
    SwitchSampling(0);
}

void CmdL48(char* text) {
    if (!LhcStage(text, "l48$")) return;
    if (g_LhcSettings.readingOn != 0) g_LhcSettings.targetVoltage = g_LhcSettings.shownVoltage;
}
