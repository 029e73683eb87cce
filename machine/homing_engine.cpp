// The homing engine's moves: switch searches, back-offs, slow approaches, gantry squaring
// and home offsets, each an incremental move followed by a short dwell.
//
// The masks a squaring move needs (which motor's switches end it, which direction lines
// it drives) are baked into its record when it is planned, so they are set just before
// ExecuteMove; the engine's own copies follow when it runs the motor commands queued
// between the moves.
#include "machine/homing_engine.h"

#include <algorithm>
#include <cstdint>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/state/machine_busy.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr float kNoTarget = app::kUnsetFloat;
constexpr char kAllAxesBlank[motion::kFeedMaskLength + 1] = "        ";
constexpr int kRecordKindToSwitches = 1;
constexpr int kRecordKindToLimit = 2;

int Axes() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// -1 for a negative value, +1 otherwise (0 counts as +1).
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

void ClearTargets() { std::fill(g_MoveTarget, g_MoveTarget + app::kMaxAxes, kNoTarget); }

bool AnyTarget() {
    return std::any_of(g_MoveTarget, g_MoveTarget + app::kMaxAxes, [](float t) { return t != kNoTarget; });
}

bool Failed() { return g_LineError != 0; }

void Dwell() { QueueDwellSeconds(machine::kHomingDwellS); }

void MotorCommand(int code, int axis) {
    QueueCommandRecord(code, axis, 0, 0, 0, 0, DisplayWritePosition());
}

// The move of the targets set, when there are any; a move without targets would only
// carry the one-shot record words into the next one. Always a straight feed move: in the
// modal motion of the job an arc mode would hand it to the arc planner.
void Move(int recordKind, int slowLoops) {
    if (!AnyTarget()) return;
    g_MoveKind = interp::kCodeG1;
    g_RecordKindNext = recordKind;
    g_SlowLoopsNext = slowLoops;
    ExecuteMove(1, 1, 1);
    g_RecordKindNext = 0;
    g_SlowLoopsNext = 0;
}

void RapidRates() { SetFeedRate(kAllAxesBlank, -1.0f, motion::kFeedRapid); }

// The switches and direction lines of one motor (or of both) for the axis's next record.
struct MotorMasks {
    std::int32_t low;
    std::int32_t high;
    std::int32_t dir;
};

MotorMasks FirstMotor(int axis) {
    const AppDriverSharedMemory* b = g_SharedMemory;
    return {Load(b, shm::Motor1LowLimitMask, axis), Load(b, shm::Motor1HighLimitMask, axis),
            Load(b, shm::Motor1DirMask, axis)};
}

MotorMasks SecondMotor(int axis) {
    const AppDriverSharedMemory* b = g_SharedMemory;
    return {Load(b, shm::Motor2LowLimitMask, axis), Load(b, shm::Motor2HighLimitMask, axis),
            Load(b, shm::Motor2DirMask, axis)};
}

void UseMasks(int axis, const MotorMasks& masks) {
    RunUnderInterruptLock([&] {
        Store(g_SharedMemory, shm::LowLimitMaskBase, axis, masks.low);
        Store(g_SharedMemory, shm::HighLimitMaskBase, axis, masks.high);
        Store(g_SharedMemory, shm::AxisDirMask, axis, masks.dir);
    });
}

// Each motor of the gantry axis to its own switch along the target set for the axis (a
// kind-2 move each, which ends at the switch), then both motors together again.
void SquareMotors(int axis, int slowLoops) {
    const float target = g_MoveTarget[axis];
    UseMasks(axis, FirstMotor(axis));
    MotorCommand(machine::kCommandFirstMotor, axis);
    Dwell();
    Move(kRecordKindToLimit, slowLoops);
    Dwell();
    UseMasks(axis, SecondMotor(axis));
    MotorCommand(machine::kCommandSecondMotor, axis);
    Dwell();
    g_MoveTarget[axis] = target;
    Move(kRecordKindToLimit, slowLoops);
    Dwell();
    const MotorMasks first = FirstMotor(axis);
    const MotorMasks second = SecondMotor(axis);
    UseMasks(axis, {first.low | second.low, first.high | second.high, first.dir | second.dir});
    MotorCommand(machine::kCommandBothMotors, axis);
    Dwell();
}

bool Squared(int axis) {
    return Load(g_SharedMemory, shm::AxisDualMotor, axis) != 0 && g_HomeAltMove[axis] != 0.0f;
}

}  // namespace

void FirstAxisCombination(HomingFlags& slots, const int* comb, int k) {
    std::fill(std::begin(slots), std::end(slots), -1);
    for (int j = 0; j < k && j < app::kMaxAxes; ++j) slots[j] = comb[j] + 1;
}

bool NextAxisCombination(int* comb, int k, int n) {
    if (k <= 0) return false;
    int i = k - 1;
    ++comb[i];
    while (i >= 0 && comb[i] >= n - k + i + 1) {
        --i;
        if (i >= 0) ++comb[i];
    }
    if (i < 0 || comb[0] > n - k) return false;
    for (int j = i + 1; j < k; ++j) comb[j] = comb[j - 1] + 1;
    return true;
}

void MoveHomingCombination(int phase, const HomingFlags& axisList, const HomingFlags& slots) {
    const HomePhase& values = g_HomePhases[phase];
    ClearTargets();
    for (int i = 0; i < Axes(); ++i) {
        if (slots[i] == -1) continue;
        const int axis = axisList[slots[i] - 1];
        g_MoveTarget[axis] = -(values.l * Sign(values.target[axis]));
        SetCappedFeed(values.f);
    }
    Move(kRecordKindToSwitches, g_SlowLoopsAlt);
    Dwell();
}

void HomePhaseAxes(int phase, const HomingFlags& inPhase) {
    const HomePhase& values = g_HomePhases[phase];
    HomingFlags axisList;
    std::fill(std::begin(axisList), std::end(axisList), -1);
    int n = 0;
    for (int axis = 0; axis < Axes(); ++axis) {
        if (inPhase[axis] != 0) axisList[n++] = axis;
    }
    for (int k = n; k >= 1 && !Failed(); --k) {
        int comb[app::kMaxAxes];
        for (int j = 0; j < k; ++j) comb[j] = j;
        HomingFlags slots;
        do {
            FirstAxisCombination(slots, comb, k);
            MoveHomingCombination(phase, axisList, slots);
        } while (!Failed() && NextAxisCombination(comb, k, n));
    }
    if (values.d != 0.0f) QueueDwellSeconds(values.d);
    ClearTargets();
    for (int axis = 0; axis < Axes() && !Failed(); ++axis) {
        if (inPhase[axis] == 0 || !Squared(axis)) continue;
        g_MoveTarget[axis] = -(values.l * Sign(values.target[axis]));
        g_AxisFeedRate[axis] = static_cast<std::int32_t>(g_StepsPerUnit[axis] * values.f / 60.0f);
        SquareMotors(axis, g_SlowLoopsAlt);
        if (values.d != 0.0f) QueueDwellSeconds(values.d);
        g_MoveTarget[axis] = kNoTarget;
    }
}

void HomeFinish(const HomingFlags& homed, const HomingValues& distance, const HomingValues& backOff,
                const HomingValues& slowFeed) {
    const auto backOffMove = [&] {
        ClearTargets();
        for (int axis = 0; axis < Axes(); ++axis) {
            if (homed[axis] != 0) g_MoveTarget[axis] = backOff[axis] * Sign(distance[axis]);
        }
        RapidRates();
        Move(0, 0);
        Dwell();
    };
    backOffMove();

    ClearTargets();
    for (int axis = 0; axis < Axes(); ++axis) {
        if (homed[axis] == 0 || g_HomeAltMove[axis] != 0.0f) continue;
        g_MoveTarget[axis] = -(2.0f * backOff[axis] * Sign(distance[axis]));
        SetCappedFeed(slowFeed[axis]);
    }
    Move(kRecordKindToSwitches, g_DefaultSlowLoops);
    Dwell();

    for (int axis = 0; axis < Axes() && !Failed(); ++axis) {
        if (homed[axis] == 0 || !Squared(axis)) continue;
        ClearTargets();
        g_MoveTarget[axis] = -(backOff[axis] * Sign(distance[axis]));
        SetCappedFeed(slowFeed[axis]);
        SquareMotors(axis, g_DefaultSlowLoops);
    }

    backOffMove();

    ClearTargets();
    for (int axis = 0; axis < Axes(); ++axis) {
        if (homed[axis] != 0) g_MoveTarget[axis] = distance[axis] - backOff[axis] * Sign(distance[axis]);
    }
    RapidRates();
    Move(0, 0);
    Dwell();

    for (int axis = 0; axis < Axes() && !Failed(); ++axis) {
        if (homed[axis] == 0 || g_HomeAltMove[axis] == 0.0f) continue;
        ClearTargets();
        g_MoveTarget[axis] = g_HomeAltMove[axis];
        RapidRates();
        MotorCommand(machine::kCommandSecondMotor, axis);
        Dwell();
        Move(0, 0);
        Dwell();
        MotorCommand(machine::kCommandBothMotors, axis);
        Dwell();
    }
    ClearTargets();
}
