// Compensation maps applied to positions: a target in units becomes card steps with the
// axis, surface or grid corrections added, and card steps become positions again.
//
// Job thread only (or the user-interface thread while no job runs): they read the maps
// and the work offsets without a lock.
#pragma once

#include <cstdint>

#include "data/settings/settings.h"

// Step counts for `positions` (units) on every axis below the axis count; the entries
// above it are left as they are. Axes the axis map or the surface map corrects are
// rounded half away from zero, every other axis truncated toward zero.
void ApplyCompensationMaps(const float positions[app::kMaxAxes], const float stepsPerUnit[app::kMaxAxes],
                           std::int32_t steps[app::kMaxAxes]);

// The positions whose compensated steps are `steps`, found by up to 20 rounds of
// correction; without agreement the last round's positions stand.
void InvertCompensationMaps(const std::int32_t steps[app::kMaxAxes], const float stepsPerUnit[app::kMaxAxes],
                            float positions[app::kMaxAxes]);

// Whether any map corrects positions now.
bool AnyCompensationMapInEffect();
