// The machine the move executor's tests and benchmark plan for: axes X, Y, Z present,
// of kinds 1, 2, 3, one step rate, acceleration and velocity for all, the iterative
// junction of the first method, absolute distance, soft limits switched on.
#pragma once

#include <cstring>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "motion/feed_rate.h"
#include "motion/planner_mode.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"

namespace movetest {

constexpr float kNoLimit = 1e8f;
constexpr int kMachineAxes = 3;

struct MachineAxes {
    float stepsPerUnit;
    float velocityPerMin;
    int accelStepsPerS2;
    int feedStepsPerS;
    float softLimit;  // ±, on X, Y, Z; kNoLimit for none
};

inline void SetUpMachine(AppDriverSharedMemory* block, const MachineAxes& m) {
    Store(block, shm::AxisCount, kMachineAxes);
    Store(block, shm::MaxSpeedStep, std::uint16_t{50});
    Store(block, shm::KnifeAxis, -1);
    Store(block, shm::HeightAxis, -1);
    std::strcpy(g_AxisLetters, "XYZ");
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(block, shm::SlaveMaster, axis, -1);
        Store(block, shm::MasterSlave, axis, -1);
        g_ScaleFactor[axis] = 1.0f;
        g_CornerFactorBase[axis] = 1.0f;
        g_CornerFactor[axis] = 1.0f;
        g_AxisJumpSpeed[axis] = 20;
        g_AxisCornerSpeed[axis] = 50;
    }
    for (int axis = 0; axis < kMachineAxes; ++axis) {
        Store(block, shm::AxisPresent, axis, 1);
        g_StepsPerUnit[axis] = m.stepsPerUnit;
        g_AxisKinds[axis] = static_cast<uint8_t>(axis + 1);
        g_AxisVelocity[axis] = m.velocityPerMin;
        g_AxisAccel[axis] = m.accelStepsPerS2;
        g_AxisFeedRate[axis] = m.feedStepsPerS;
    }
    g_MatchThreshold = 0.98f;
    g_PlannerVariant = 2;
    g_PlannerMode = motion::kPlannerIterative;
    g_DistanceMode = app::kDistanceAbsolute;
    g_MaxTargetValue = 99999.0f;
    g_SoftLimitMode = 1;
    const float low = m.softLimit == kNoLimit ? kNoLimit : -m.softLimit;
    SetSoftLimitLow({low, low, low, kNoLimit, kNoLimit, kNoLimit});
    SetSoftLimitHigh({m.softLimit, m.softLimit, m.softLimit, kNoLimit, kNoLimit, kNoLimit});
    SetBoundaryLow(1, {kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit});
    SetBoundaryHigh(1, {kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit});
    EnableSoftLimits(1);
}

}  // namespace movetest
