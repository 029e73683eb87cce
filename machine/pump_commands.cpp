// The pulse output's switches ride on the next record the engine starts, so they take
// effect at that point of the motion, not when the line is read.
#include "machine/pump_commands.h"

#include <cstdint>

#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/program_flow.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {

constexpr int kLowestRate = 0;
constexpr int kHighestRate = 99;

bool PulsesConfigured() {
    return g_SharedMemory != nullptr && Load(g_SharedMemory, shm::FeedTimerEnabled) != 0;
}

void SwitchPulses(int pumpMode, int action) {
    CancelExecuteStage();
    if (!PulsesConfigured()) {
        g_LineError = machine::kErrorDeviceNotEnabled;
        return;
    }
    g_PumpMode = pumpMode;
    SetRecordAction(action);
}

}  // namespace

void CmdL55(char*) { SwitchPulses(interp::kPumpFullRate, motion::kActionPulsesFollowFeed); }
void CmdL56(char*) { SwitchPulses(interp::kPumpPulsing, motion::kActionPulsesOn); }
void CmdL57(char*) { SwitchPulses(interp::kPumpNormal, motion::kActionPulsesOff); }
void CmdL58(char*) { SwitchPulses(interp::kPumpNormal, motion::kActionPulsesOffAfterBurst); }

void CmdL59(char* text) {
    if (!ParseOrExecute(text, "M")) {
        const float m = g_CommandValues[0];
        const int rate = IntValue(m);
        if (!Given(m) || rate < kLowestRate || rate > kHighestRate) g_CommandValues[0] = interp::kUnsetValue;
        return;
    }
    if (!Given(g_CommandValues[0]) || g_SharedMemory == nullptr) return;
    const int rate = IntValue(g_CommandValues[0]);
    // Whole-number arithmetic: (rate + 1) percent of the maximum, truncated, without the
    // rounding a float percentage would add (29 % of 20000 must give 5800, not 5799).
    const std::int64_t maximum = Load(g_SharedMemory, shm::FeedTimerHigh);
    const auto base = static_cast<int>((rate + 1) * maximum / 100);
    QueueCommandRecord(motion::kCommandPulseRate, rate, base, 0, 0, 0, DisplayWritePosition());
}
