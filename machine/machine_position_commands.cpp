// New machine positions: the planner's positions and step counts, the engine's step
// count and the homing check's reference move together.
//
// L28 runs with the machine stopped (it waits), so it writes the engine's count at
// once; L28.1 does not wait, so the engine takes its count from a command record when
// the machine reaches the line.
#include "machine/machine_position_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/texts.h"
#include "files/user_data/machine_state_lines.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "motion/record_writers.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/step_count.h"
#include "platform/operator_services.h"

namespace {

constexpr float kFullTurn = 360.0f;
// The engine command that sets its step count of an axis.
constexpr int kCommandSetAxisCounter = 1;

int AxisSlots() { return std::min(GetAxisCount(), interp::kAxisArgumentSlots); }

std::int32_t StepsAt(int axis, float position) {
    return motion::TruncateSteps(position * g_StepsPerUnit[axis]);
}

// The lines of the axes whose new position lies further from the last homing's count
// than their tolerance: "X: 0.0030\n" and the like.
std::string HomeCheckLines() {
    std::string lines;
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        const float value = g_CommandValues[axis];
        if (!Given(value) || g_StepsPerUnit[axis] == 0.0f) continue;
        const std::int64_t offSteps = std::int64_t{LockedLoad(g_SharedMemory, shm::AxisPosition, axis)} -
                                      g_HomeStepOffset[axis] - StepsAt(axis, value);
        const float distance = static_cast<float>(offSteps) / g_StepsPerUnit[axis];
        if (std::fabs(distance) <= g_HomeCheckTolerance[axis]) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%c: %.4f\n", g_AxisLetters[axis], static_cast<double>(distance));
        lines += line;
    }
    return lines;
}

// After the wait: the named axes' values, all unset when the operator refuses the jump.
void ParseNewPositions(char* text) {
    if (!ParseAxisArguments(text, "", interp::kAxisArgumentSlots)) return;
    if (g_HomeCheck == 0 || g_PreviewMode.load() != 0 || g_SharedMemory == nullptr) return;
    const std::string lines = HomeCheckLines();
    if (lines.empty()) return;
    const std::string question = lines + "\n" + TranslateText("Set New Positions?");
    if (!platform::GetOperatorPrompt().AskYesNo(question, TranslateText("Machine Zero Change"))) {
        ClearCommandValues();
    }
}

void SetNewPosition(int axis, float value) {
    const std::int32_t steps = StepsAt(axis, value);
    g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = value;
    g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
    const std::int32_t engineSteps = RunUnderInterruptLock([&] {
        Store(g_SharedMemory, shm::AxisPosition, axis, steps);
        return Load(g_SharedMemory, shm::AxisPosition, axis);
    });
    g_HomeStepOffset[axis] = engineSteps - steps;
    g_HomingPending[axis] = 0;
}

// Within [0, 360): the whole turns taken off first, so a far position costs no loop.
float WrapIntoTurn(float position) {
    float wrapped = std::fmod(position, kFullTurn);
    while (wrapped >= kFullTurn) wrapped -= kFullTurn;
    while (wrapped < 0.0f) wrapped += kFullTurn;
    return wrapped;
}

}  // namespace

void CmdL28(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseStageDue(text, "l28$")) ParseNewPositions(text);
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0 || g_SharedMemory == nullptr) return;
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        if (Given(g_CommandValues[axis])) SetNewPosition(axis, g_CommandValues[axis]);
    }
    FollowMachinePosition();
    WriteDisplayLocalOffsets();
}

void CmdL28_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (g_PreviewMode.load() != 0) return;
    const bool anyNamed = AnyAxisValue();
    for (int axis = 0; axis < AxisSlots(); ++axis) {
        if (!IsRotaryAxis(axis) || (anyNamed && !Given(g_CommandValues[axis]))) continue;
        const float wrapped = WrapIntoTurn(g_AxisPosition[axis]);
        const std::int32_t steps = StepsAt(axis, wrapped);
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = wrapped;
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
        QueueCommandRecord(kCommandSetAxisCounter, axis, steps, 0, 0, 0, DisplayWritePosition());
    }
}
