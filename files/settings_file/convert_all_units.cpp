// ConvertAllUnits: every value the controller holds in the current length unit rescaled
// to another one. This file holds the machine's side: the block's unit, the axes, their
// feeds, the arc and curve settings, the positions and offsets, and the soft limits; the
// stored settings of the other subsystems follow in convert_held_settings.cpp.
#include <algorithm>
#include <cmath>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/unit_scaling.h"
#include "data/settings/units.h"
#include "data/state/local_offsets.h"
#include "data/state/axis_positions.h"
#include "motion/feed_rate.h"
#include "motion/file_restart.h"
#include "motion/job_statistics.h"
#include "data/state/job_levels.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

using app::Scale;

namespace {

constexpr std::uint8_t kRotaryKind = 4;
constexpr int kScaledWorkComponents = 6;

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

// Lengths of every linear axis below AxisCount; rotary axes keep theirs.
template <class Fn>
void ForLinearAxes(Fn&& fn) {
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (app::IsLinearAxis(axis)) fn(axis);
    }
}

void ScaleUnlessUnset(float f, float& value) {
    if (value != app::kUnsetFloat) value *= f;
}

void ScaleAxes(float f) {
    ForLinearAxes([f](int axis) {
        g_StepsPerUnit[axis] /= f;
        // The vector laser's velocity limit is a velocity like the rest; left alone it
        // would let the laser run 25 times too fast after a change to inches.
        Scale(f, g_AxisFeedAccel[axis], g_AxisRapidAccel[axis], g_AxisFeedAccelSet[axis],
              g_AxisRapidAccelSet[axis], g_AxisVelocity[axis], g_AxisLaserVelocity[axis]);
    });
    ComputeAxisStepRates(g_AxisRapidAccel);
    ForLinearAxes([f](int axis) {
        char mask[motion::kFeedMaskLength + 1];
        std::fill(mask, mask + motion::kFeedMaskLength, ' ');
        mask[motion::kFeedMaskLength] = '\0';
        // '*' names the axis alone, not the feed group it belongs to.
        mask[axis] = '*';
        for (int mode : {motion::kFeedRapid, motion::kFeedNormal}) {
            SetFeedRate(mask, g_StoredAxisFeed[mode][axis] * f, mode);
        }
        Scale(f, g_AxisSpeedLow[axis], g_AxisSpeedMedium[axis], g_AxisSpeedHigh[axis]);
    });
}

void ScaleArcSettings(float f) {
    Scale(f, g_ArcSettings[0], g_ArcSettings[1], g_ArcSegmentLength, g_CurveFeedLimits.f,
          g_CurveFeedLimits.l, g_CurveFeedLimits.s, g_CurveFeedLimits.m);
    for (int entry = 0; entry < std::min(g_CurveFeedCount, app::kMaxCurveFeedEntries); ++entry) {
        Scale(f, g_CurveFeedRadius[entry], g_CurveFeedRate[entry]);
    }
}

// The positions become the new unit's, and the step counts follow from them, so the
// machine does not move.
void ScalePositionsAndOffsets(float f) {
    ForLinearAxes([f](int axis) {
        g_AxisPosition[axis] *= f;
        g_AxisSegmentEnd[axis] = g_AxisPosition[axis];
        const auto steps = static_cast<std::int32_t>(g_AxisPosition[axis] * g_StepsPerUnit[axis]);
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
        Scale(f, g_LocalOffset[axis], g_LastLocalOffset[axis], g_ScaleCentre[axis], g_WorkOffset[axis]);
        for (int component = 0; component < kScaledWorkComponents; ++component) {
            g_WorkShifts[axis][component] *= f;
            ScaleUnlessUnset(f, g_WorkModes[component].offset[axis]);
        }
        for (int level = 0; level < motion::kJobLevelCount; ++level) {
            Scale(f, g_LevelLocalOffset[level][axis], g_LevelScaleCentre[level][axis]);
        }
    });
}

// A pass's figures stay readable in the unit the result page shows them in; the
// distances follow the extents, or a pass that changed the unit would mix two.
void ScaleJobStatistics(float f) {
    JobStatistics& s = g_JobStatistics;
    ForLinearAxes([&](int axis) {
        for (AxisFigure* figure : {&s.minimum[axis], &s.maximum[axis], &s.start[axis], &s.last[axis]}) {
            Scale(f, figure->machine, figure->program);
        }
        s.size[axis] *= f;
    });
    for (double* distance : {&s.rapidDistance, &s.feedDistance, &s.arcDistance, &s.arcRun, &s.totalDistance}) {
        *distance *= f;
    }
}

// The restart list's offsets and the ones a restart chose.
void ScaleRestartOffsets(float f) {
    ForLinearAxes([f](int axis) {
        for (RestartEntry& entry : g_FileRestart.entries) entry.offsets[axis] *= f;
        g_FileRestart.restartOffsets[axis] *= f;
    });
}

// Set fences of linear axes among the first six, applied again so their step tables
// follow.
void ScaleLimits(float f) {
    float limits[4][motion::kLimitAxes];
    const float* sources[4] = {g_SoftLimitLow, g_SoftLimitHigh, g_BoundaryLow, g_BoundaryHigh};
    for (int kind = 0; kind < 4; ++kind) {
        std::copy(sources[kind], sources[kind] + motion::kLimitAxes, limits[kind]);
    }
    for (int axis = 0; axis < std::min(AxisCount(), motion::kLimitAxes); ++axis) {
        if (!app::IsLinearAxis(axis)) continue;
        for (auto& kind : limits) ScaleUnlessUnset(f, kind[axis]);
        ScaleUnlessUnset(f, g_BoundaryLowSaved[axis]);
        ScaleUnlessUnset(f, g_BoundaryHighSaved[axis]);
    }
    SetSoftLimitLow(limits[0]);
    SetSoftLimitHigh(limits[1]);
    SetBoundaryLow(0, limits[2]);
    SetBoundaryHigh(0, limits[3]);
}

}  // namespace

bool app::IsLinearAxis(int axis) {
    return axis >= 0 && axis < app::kMaxAxes && g_AxisKinds[axis] != kRotaryKind;
}

int ConvertAllUnits(int from, int to) {
    const float f = UnitFactor(from, to);
    if (from == to || f == 0.0f) return 0;
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::UnitsPerMetre, app::kUnitsPerMetre[to]);
    app::ScaleBitmapAndCutterSettings(f);
    ScaleAxes(f);
    ScaleArcSettings(f);
    ScalePositionsAndOffsets(f);
    ScaleJobStatistics(f);
    ScaleRestartOffsets(f);
    app::ScaleToolAndTableSettings(f);
    ScaleLimits(f);
    app::ScaleMachineSettings(f);
    app::ScaleTorchHeightSettings(f);
    return 1;
}
