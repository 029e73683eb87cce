// ResyncPositions: after a stop the card stands where the engine stopped it, not at the
// planned end; the planner takes the card's step positions back as its own.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/settings/settings_runtime.h"
#include "data/state/machine_busy.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "motion/levels/level_lines.h"
#include "motion/linear_planner.h"
#include "motion/maps/map_application.h"
#include "motion/motion_queue.h"
#include "motion/move_transform.h"
#include "motion/segment_positions.h"
#include "motion/step_count.h"
#include "motion/tilt_head.h"
#include "motion/work_modes.h"

namespace {

constexpr int kNudgeRounds = 20;

int CompensatedSteps(float end, int axis) { return motion::TruncateSteps(end * g_StepsPerUnit[axis]); }

// The unit position whose steps come out at the card's count: the quotient, nudged by a
// small step while rounding puts it one step off.
float PositionOfSteps(std::int32_t steps, int axis) {
    float end = static_cast<float>(steps) / g_StepsPerUnit[axis];
    const float nudge = std::fabs(end) >= 1000.0f ? 0.001f : 0.0001f;
    for (int round = 0; round < kNudgeRounds && CompensatedSteps(end, axis) > steps; ++round) end -= nudge;
    for (int round = 0; round < kNudgeRounds && CompensatedSteps(end, axis) < steps; ++round) end += nudge;
    return end;
}

}  // namespace

void ResyncPositions() {
    const int count = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    std::int32_t card[app::kMaxAxes] = {};
    ReadAxisPositions(card, count);
    // With a map in effect the card's steps hold corrections, which only the inversion
    // takes back out; without one the quotient nudged onto the exact step is enough.
    const bool mapped = AnyCompensationMapInEffect();
    float inverted[app::kMaxAxes] = {};
    if (mapped) InvertCompensationMaps(card, g_StepsPerUnit, inverted);
    for (int axis = 0; axis < count; ++axis) {
        if (g_SegmentEndSteps[axis] == card[axis]) continue;
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = card[axis];
        g_AxisSegmentEnd[axis] = mapped ? inverted[axis] : PositionOfSteps(card[axis], axis);
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis];
        g_UnrotatedPosition[axis] = g_UnrotatedTarget[axis];
    }
    // A tilting head stopped between two attitudes: its offsets follow where it stands.
    if (TiltHeadSelected()) SelectWorkMode(g_WorkMode, 0.0f, 0.0f, 0.0f, 0.0f);
    // The stopped line is shown as the run showed its lines: a stopped job's line comes
    // back, a jog (submitted to run unseen) leaves the message list alone.
    if (g_SubmitState.submitter != 0) ShowCurrentLine(0);
}
