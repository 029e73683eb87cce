// Per-axis step rates from a programmed feed, and the stored rates per feed mode.
#include "motion/feed_rate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/state/machine_busy.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_zero.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "motion/display/display_writers.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "data/shared/shared_fields.h"

// Turns a programmed feed into a step rate for each axis and keeps it per feed mode, so that a
// later move can get it back. SetFeedRate picks the acceleration set, expands the axis mask into
// marks and then walks the axis slots: a marked axis takes the capped feed, the others go through
// RestoreStoredRate. SetInverseTimeFeed works out a feed for one axis at a time and sends it
// through SetFeedRate, while SetCappedFeed writes the rates directly. The feed mode indexes the
// tables unchecked, so callers must pass a valid row.
int32_t g_AxisFeedRate[app::kMaxAxes];
float g_StoredAxisFeed[motion::kFeedModeRows][app::kMaxAxes];
int32_t g_StoredAxisRate[motion::kFeedModeRows][app::kMaxAxes];
int32_t g_AxisFeedLock[motion::kFeedModeRows][app::kMaxAxes];
float g_RapidScale;
int32_t g_InverseTimeMode;

namespace {

constexpr int kRotaryRateFactor = 360;

// The axes that take the feed, as a mask of blanks and marks.
void MarkFeedAxes(const char* mask, int mode, char (&marked)[motion::kFeedMaskLength + 1]) {
    std::memset(marked, ' ', motion::kFeedMaskLength);
    marked[motion::kFeedMaskLength] = '\0';
    const int axisCount = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    // Only the configured axes decide whether the mask is blank. With at least one axis, an empty
    // string does not count as blank, because its terminator fails the test, so it does not bring
    // in the default feed group.
    const bool blank = std::all_of(mask, mask + axisCount, [](char c) { return c == ' '; });
    if (blank) MarkGroupAxes(marked, g_FeedGroup);
    if (mode == motion::kFeedArc) {
        marked[0] = '0';
        marked[1] = '1';
    }
    for (int axis = 0; axis < motion::kFeedMaskLength && mask[axis] != '\0'; ++axis) {
        if (mask[axis] == '*') {
            marked[axis] = static_cast<char>('0' + axis);
        } else if (mask[axis] != ' ') {
            MarkGroupAxes(marked, g_AxisGroups[axis]);
        }
    }
}

// An axis the feed does not reach takes its stored rate back; outside arcs the screen
// is told when that changes its rate.
void RestoreStoredRate(int axis, int mode) {
    // Arc mode falls back on the normal row, and no display record is queued for it.
    if (mode == motion::kFeedArc) {
        g_AxisFeedRate[axis] = g_StoredAxisRate[motion::kFeedNormal][axis];
        return;
    }
    if (g_AxisFeedRate[axis] == g_StoredAxisRate[mode][axis]) return;
    g_AxisFeedRate[axis] = g_StoredAxisRate[mode][axis];
    WriteDisplayAxisSpeed(axis, mode, -1.0f, false);
}

// With the laser switched on, rapids and feeds take one set: the rapid set while an image
// is engraved, else the feed set.
const float* AccelerationSet(int mode) {
    if (g_LaserOn != 0) {
        const bool raster = g_SharedMemory != nullptr && Load(g_SharedMemory, shm::RasterActive) != 0;
        return raster ? g_AxisRapidAccel : g_AxisFeedAccel;
    }
    return mode == motion::kFeedRapid ? g_AxisRapidAccel : g_AxisFeedAccel;
}

}  // namespace

void SetFeedRate(const char* mask, float feed, int mode) {
    if (mode == motion::kFeedRapid) feed *= g_RapidScale;
    // From here on kFeedArc means an arc whose feed is zero or negative.
    if (mode == motion::kFeedArc && feed > 0.0f) mode = motion::kFeedNormal;
    ComputeAxisStepRates(AccelerationSet(mode));

    char marked[motion::kFeedMaskLength + 1] = {};
    // For a negative feed the marks stay zero bytes, which also differ from a blank, so takesFeed
    // has to test the feed as well to send each axis to its stored rate.
    if (feed >= 0.0f) MarkFeedAxes(mask, mode, marked);
    bool unstored = false;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const bool takesFeed = feed >= 0.0f && marked[axis] != ' ' &&
                               g_AxisFeedLock[mode][axis] != motion::kFeedLocked;
        if (!takesFeed) {
            RestoreStoredRate(axis, mode);
            continue;
        }
        const int factor =
            g_AxisUnitMode[axis] == app::kUnitModePerRevolution ? kRotaryRateFactor : 1;
        // The cap applies before the rotary factor. At 10 steps per unit a feed of 60 gives 10
        // steps per second, or 3600 on a per-revolution axis; a fraction is dropped.
        const float capped = std::min(feed, g_AxisVelocity[axis]);
        const auto rate = static_cast<int32_t>(g_StepsPerUnit[axis] * (capped / 60.0f) * factor);
        // The lock has three outcomes: 0 takes and stores the feed, kFeedLocked refuses it, and
        // another value takes it for this move without storing it.
        if (g_AxisFeedLock[mode][axis] == 0 && (mode != motion::kFeedArc || axis < 2)) {
            g_StoredAxisFeed[mode][axis] = capped;
            g_StoredAxisRate[mode][axis] = rate;
        } else {
            unstored = true;
        }
        if (mode == motion::kFeedArc && !unstored) {
            g_AxisFeedRate[axis] = g_StoredAxisRate[motion::kFeedNormal][axis];
        } else {
            g_AxisFeedRate[axis] = rate;
            WriteDisplayAxisSpeed(axis, mode, capped, false);
        }
    }
}

void SetCappedFeed(float feed) {
    const int axisCount = std::clamp(GetAxisCount(), 0, app::kMaxAxes);
    // The order of the axes matters: with velocities 1000, 400 and 800, a feed of 600 gives 600,
    // 400 and 400.
    for (int axis = 0; axis < axisCount; ++axis) {
        if (g_MoveTarget[axis] == app::kUnsetFloat) continue;
        feed = std::min(feed, g_AxisVelocity[axis]);
        g_AxisFeedRate[axis] = static_cast<int32_t>((feed / 60.0f) * g_StepsPerUnit[axis]);
        WriteDisplayAxisSpeed(axis, motion::kFeedNormal, feed, false);
    }
}

void SetInverseTimeFeed(const char* mask, float feed, const float* targets) {
    if (feed <= 0.0f) return;
    // A feed of 2 means half a minute, so a travel of 30 becomes 60 units per minute. Each
    // SetFeedRate call below restores the axes it does not mark; a free axis handled earlier keeps
    // its new rate because that rate was stored.
    const float minutes = 1.0f / feed;
    const char mode = g_DistanceModeOnce != 0 ? g_DistanceModeOnce : g_DistanceMode;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (mask[axis] != '1' || targets[axis] == app::kUnsetFloat) continue;
        // Absolute targets are program coordinates, so both offsets come off the machine position
        // before the two are compared.
        const float programPosition = g_AxisPosition[axis] - g_LocalOffset[axis] - g_WorkOffset[axis];
        const float travel = mode == app::kDistanceIncremental ? std::fabs(targets[axis])
                                                               : std::fabs(targets[axis] - programPosition);
        char single[motion::kFeedMaskLength + 1];
        std::memset(single, ' ', motion::kFeedMaskLength);
        single[motion::kFeedMaskLength] = '\0';
        single[axis] = '1';
        SetFeedRate(single, travel / minutes, motion::kFeedNormal);
    }
}

// The rapid scale becomes 0 too, so rapid feeds come out as 0 until it is set again.
void ResetFeedRateState() {
    ZeroSettings(g_AxisFeedRate, g_StoredAxisFeed, g_StoredAxisRate, g_AxisFeedLock, g_AxisGroups,
                 g_FeedGroup, g_RapidScale, g_AxisGroupsDefined, g_InverseTimeMode);
}
