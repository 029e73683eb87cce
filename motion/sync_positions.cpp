// SyncPositionsFromCounts: at a synchronisation point the planner takes the step counts
// the card latched as its own positions, so the next move starts where the axes stand.
#include "motion/sync_positions.h"

#include <cstdint>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/state/axis_positions.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/step_count.h"

namespace {

// Shared by every axis of one call, so a bad steps-per-unit value cannot hang the job.
constexpr int kAdjustBudget = 1'000'000;
constexpr float kNudge = 0.0001f;

int StepsOf(double units, int axis) {
    return motion::TruncateSteps(static_cast<float>(units * g_StepsPerUnit[axis]));
}

}  // namespace

void SyncPositionsFromCounts() {
    if (g_SharedMemory == nullptr) return;
    int budget = kAdjustBudget;
    const int axes = GetAxisCount() < app::kMaxAxes ? GetAxisCount() : app::kMaxAxes;
    for (int axis = 0; axis < axes; ++axis) {
        const std::int32_t steps = Load(g_SharedMemory, shm::SyncPosition, axis);
        if (steps != g_SegmentEndSteps[axis] && g_StepsPerUnit[axis] != 0.0f) {
            g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
            double units = static_cast<double>(steps) / g_StepsPerUnit[axis];
            while (steps < StepsOf(units, axis) && budget > 0) {
                units -= kNudge;
                --budget;
            }
            while (StepsOf(units, axis) < steps && budget > 0) {
                units += kNudge;
                --budget;
            }
            g_AxisSegmentEnd[axis] = g_AxisPosition[axis] = static_cast<float>(units);
            g_UnrotatedPosition[axis] = g_UnrotatedTarget[axis];
        }
        Store(g_SharedMemory, shm::SyncPosition, axis, 0);
    }
    Store(g_SharedMemory, shm::DeferredState, 0);
}
