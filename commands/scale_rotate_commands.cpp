// Scaling and rotation of program coordinates. A tangential knife turned with the
// rotation keeps its blade along the rotated path, so its axis counts as turned by the
// angle: the planner's and the engine's positions of that axis are moved together,
// without a move.
#include "commands/scale_rotate_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/offset_commands.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

namespace {

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kScaleLetters = 4;  // C, I, J, K before the axes
constexpr float kPi = 3.1415927f;

bool KnifeTurnsWithRotation() {
    const int axis = g_KnifeSettings.n;
    return g_KnifeSettings.configured != 0 && g_PreviewMode.load() == 0 && axis >= 0 && axis < app::kMaxAxes;
}

// The knife axis counts as turned by `degrees`, kept within one turn.
void TurnKnifeAxis(float degrees) {
    const int axis = g_KnifeSettings.n;
    float position = std::fmod(g_AxisPosition[axis] + degrees, 360.0f);
    if (position < 0.0f) position += 360.0f;
    if (position >= 360.0f) position -= 360.0f;
    g_AxisPosition[axis] = position;
    g_AxisSegmentEnd[axis] = position;
    const double steps = std::trunc(static_cast<double>(position) * g_StepsPerUnit[axis]);
    const auto count = static_cast<std::int32_t>(std::clamp(steps, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    // The engine's count moves by the same steps, so a knife move still running ends
    // where the planner now has it, instead of that many steps past it.
    const std::int64_t shift = static_cast<std::int64_t>(count) - g_SegmentEndSteps[axis];
    g_SegmentEndSteps[axis] = count;
    g_SegmentStartSteps[axis] = count;
    if (g_SharedMemory == nullptr) return;
    RunUnderInterruptLock([&] {
        const std::int64_t engine = Load(g_SharedMemory, shm::AxisPosition, axis) + shift;
        Store(g_SharedMemory, shm::AxisPosition, axis,
              static_cast<std::int32_t>(std::clamp<std::int64_t>(engine, INT32_MIN, INT32_MAX)));
    });
}

// The rotation starts from where the machine stands.
void RestartUnrotated() {
    std::copy(std::begin(g_AxisPosition), std::end(g_AxisPosition), g_UnrotatedPosition);
    std::copy(std::begin(g_AxisPosition), std::end(g_AxisPosition), g_UnrotatedTarget);
}

void TurnKnifeAgainstRotation() {
    if (KnifeTurnsWithRotation() && g_Rotation.angleDegrees != 0.0f) TurnKnifeAxis(-g_Rotation.angleDegrees);
}

}  // namespace

void CmdG50(char* text) {
    RequestExecuteStage();
    if (text != nullptr) return;
    std::fill(std::begin(g_ScaleCentre), std::end(g_ScaleCentre), 0.0f);
    std::fill(std::begin(g_ScaleFactor), std::end(g_ScaleFactor), 1.0f);
    if (KnifeTurnsWithRotation() && g_Rotation.angleDegrees != 0.0f) TurnKnifeAxis(g_Rotation.angleDegrees);
    g_Rotation.angleDegrees = 0.0f;
    WriteDisplayScaleFlags();
}

void CmdG51(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        char letters[kScaleLetters + kAxes + 1] = "CIJK";
        const std::array<char, 32> axes = AxisLetterList("");
        std::copy(axes.begin(), axes.begin() + kAxes, letters + kScaleLetters);
        letters[kScaleLetters + kAxes] = '\0';
        if (ParseArguments(text, letters) == nullptr) {
            if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
            return;
        }
        StoreArgumentValues(kScaleLetters + kAxes);
        return;
    }
    const CommandValues& v = g_CommandValues;
    for (int slot = 0; slot < kAxes; ++slot) {
        const float factor = v[kScaleLetters + slot];
        if (!Given(factor)) continue;
        if (Given(v[0])) g_ScaleCentre[slot] = v[0];
        g_ScaleFactor[slot] = factor;
    }
    for (int slot = 0; slot < 3; ++slot) {
        if (Given(v[1 + slot])) g_ScaleCentre[slot] = v[1 + slot];
    }
    WriteDisplayScaleFlags();
}

void CmdG52(char* text) {
    if (!ParseOrExecute(text, "IJA")) return;
    const CommandValues& v = g_CommandValues;
    if (Given(v[0])) g_Rotation.centreX = v[0] + g_LocalOffset[0];
    if (Given(v[1])) g_Rotation.centreY = v[1] + g_LocalOffset[1];
    if (Given(v[2])) g_Rotation.angleDegrees = v[2];
    TurnKnifeAgainstRotation();
    RestartUnrotated();
}

void CmdG52_1(char* text) {
    if (!ParseOrExecute(text, "AB")) {
        if (g_LineError == 0 && (!Given(g_CommandValues[0]) || !Given(g_CommandValues[1]))) {
            g_LineError = interp::kErrorParameterNotSpecified;
        }
        return;
    }
    int first = 0;
    int second = 0;
    if (!StoredPositionIndex(g_CommandValues[0], first) || !StoredPositionIndex(g_CommandValues[1], second)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    const PositionRecord& p = g_PositionRecords[first];
    const PositionRecord& q = g_PositionRecords[second];
    const float dx = q.axis[0] - p.axis[0];
    const float dy = q.axis[1] - p.axis[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    // Two positions at one point give no direction.
    if (!(length > 0.0f)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    g_Rotation.angleDegrees = std::asin(std::clamp(dy / length, -1.0f, 1.0f)) * 180.0f / kPi;
    g_Rotation.centreX = g_LocalOffset[0];
    g_Rotation.centreY = g_LocalOffset[1];
    TurnKnifeAgainstRotation();
    RestartUnrotated();
}
