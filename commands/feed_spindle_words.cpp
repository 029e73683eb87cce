// The feed word and the spindle word.
#include "commands/feed_spindle_words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/settings/settings_outputs.h"
#include "commands/axis_arguments.h"
#include "interp/command_protocol.h"
#include "interp/parser.h"
#include "commands/program_flow.h"
#include "interp/state.h"
#include "motion/cardlink/card_buffer_drain.h"
#include "motion/file_restart.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "motion/programmed_feed.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/c_numbers.h"

namespace {

// Spindle output kinds.
constexpr int kDacOutput = 1;
constexpr int kMacroOutput = 2;
constexpr int kFrequencyOutput = 3;
constexpr int kPwmOutput = 4;
constexpr int kPwmDacOutput = 5;
constexpr char kSpeedMacroFile[] = "SPIN.MAC";

SpindleOutputSetter g_SpindleOutputSetter = nullptr;

// The highest speed the spindle may be given: its top speed, lowered to the current
// tool's limit.
int SpeedLimit() {
    float limit = g_SpindleMaxSpeed;
    if (g_ToolSpeedLimit != 0 && static_cast<float>(g_ToolSpeedLimit) < limit) limit = static_cast<float>(g_ToolSpeedLimit);
    return static_cast<int>(limit);
}

// The speed macro runs as an uncounted sub-program whose letter variable S is the speed.
void RunSpeedMacro() {
    std::snprintf(g_SubFileName, sizeof g_SubFileName, "%s", kSpeedMacroFile);
    char arguments[16];
    std::snprintf(arguments, sizeof arguments, "S%i", g_SpindleSpeed);
    StoreCallArguments(arguments);
    PushSubFile(0, 0, g_LevelDisplayOff[g_JobLevel], 0);
}

// Whether the spindle's output kind names an output that is configured.
bool OutputConfigured() {
    const bool shared = g_SharedMemory != nullptr;
    switch (g_SpindleOutputType) {
        case kDacOutput: return g_DacConfigured != 0;
        case kFrequencyOutput: return shared && Load(g_SharedMemory, shm::FreqOutputEnabled) != 0;
        case kPwmOutput: return shared && Load(g_SharedMemory, shm::PwmOutputEnabled) != 0;
        case kPwmDacOutput: return g_PwmDacConfigured != 0;
        default: return false;
    }
}

}  // namespace

void SetSpindleOutputSetter(SpindleOutputSetter setter) { g_SpindleOutputSetter = setter; }

void CmdF0(char* text) {
    RequestExecuteStageIfFree();
    if (text != nullptr) {
        const std::array<char, 32> letters = AxisLetterList("F");
        if (ParseArguments(text, letters.data()) == nullptr) return;
        const char* feed = g_ArgumentSlots[interp::kAxisArgumentSlots];
        g_ProgrammedFeed = feed != nullptr ? static_cast<float>(platform::ReadCDouble(feed)) : 0.0f;
        for (int slot = 0; slot < interp::kAxisArgumentSlots; ++slot) {
            if (g_ArgumentSlots[slot] != nullptr) g_FeedAxisMask[slot] = '1';
        }
        return;
    }
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(g_FeedAxisMask, g_ProgrammedFeed, motion::kFeedNormal);
}

void CmdS0(char* text) {
    const bool previewing = g_PreviewMode.load() != 0;
    if (text == nullptr) {
        if (g_PreviewMode.load() == motion::kRunModeRestartView) g_FileRestart.spindleSpeed = g_SpindleSpeed;
        if (IsCommandDeferred() || previewing) return;
        if (g_SpindleSpeed < 0 || static_cast<float>(g_SpindleSpeed) > g_SpindleMaxSpeed) return;
        if (g_SpindleOutputType == kMacroOutput) {
            RunSpeedMacro();
            if (g_LineError != 0) return;
        } else if (g_SpindleOutputSetter != nullptr) {
            // The output changes where the machine is at this line: once the moves
            // before it have left the card, whose FIFO lags behind the engine.
            WaitCardBufferEmpty();
            g_SpindleOutputSetter();
            if (g_LineError != 0) return;
        } else if (OutputConfigured()) {
            g_LineError = interp::kErrorNotImplemented;
            return;
        }
        WriteDisplaySpindleSpeed();
        return;
    }
    if (!previewing && !TakeDeferredMark(text, 1)) {
        if (MustDeferCommand()) {
            CancelExecuteStage();
            DeferCommand("s$", text);
            return;
        }
    }
    RequestExecuteStage();
    char** slots = ParseArguments(text, "S");
    if (slots == nullptr) return;
    if (slots[0] == nullptr || slots[0][0] == '\0') {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    // Clamped while still a double: a number past the int range has no int to clamp.
    const double requested = std::strtod(slots[0], nullptr);
    const double limit = std::max(SpeedLimit(), 0);
    g_SpindleSpeed = requested > 0.0 ? static_cast<int>(std::min(requested, limit)) : 0;
}
