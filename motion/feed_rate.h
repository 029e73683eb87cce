// Per-axis feeds: the step rates of the next move, the rates stored per feed mode, and
// the axis feed groups through which one programmed feed reaches several axes.
//
// Job thread, or the user-interface thread while settings are read and while the
// operator changes the rapid mode; plain words without a lock.
#pragma once

#include <cstdint>

#include "data/settings/settings.h"

namespace motion {
// Feed modes: the first index of the stored tables (the fourth row is not used).
constexpr int kFeedRapid = 0;
constexpr int kFeedNormal = 1;
constexpr int kFeedArc = 2;
constexpr int kFeedModeRows = 4;
// An axis mask: one character per axis slot.
constexpr int kFeedMaskLength = app::kMaxAxes;
constexpr int kAxisGroupSize = app::kMaxAxes + 1;
constexpr int kFeedGroupSize = 12;
// g_AxisFeedLock value of a locked rate.
constexpr int kFeedLocked = 2;
}  // namespace motion

extern int32_t g_AxisFeedRate[app::kMaxAxes];
extern float g_StoredAxisFeed[motion::kFeedModeRows][app::kMaxAxes];
extern int32_t g_StoredAxisRate[motion::kFeedModeRows][app::kMaxAxes];
extern int32_t g_AxisFeedLock[motion::kFeedModeRows][app::kMaxAxes];
// Feed group of each axis and the default feed group: texts of axis digits.
extern char g_AxisGroups[app::kMaxAxes][motion::kAxisGroupSize];
extern char g_FeedGroup[motion::kFeedGroupSize];
// Factor on every rapid feed, from the operator's rapid mode.
extern float g_RapidScale;
// 1 while inverse-time feed (G93) is in force.
extern int32_t g_InverseTimeMode;
// Non-zero once SetAxisGroup has run since start-up.
extern int g_AxisGroupsDefined;

// Sets the axes' rates for the next move from `feed` (units per minute; negative: put
// the stored rates back) in `mode`, for the axes `mask` names (8 characters: blank not
// named, '*' this axis alone, anything else this axis and its group), capped at each
// axis's velocity, and stores them per mode for the free axes. Applies the mode's
// acceleration set to g_AxisAccel and queues a feed display record for each rate it
// changes. The laser's choice of acceleration set comes with the laser commands.
void SetFeedRate(const char* mask, float feed, int mode);

// Moves that name their axes in g_MoveTarget (probing, homing and the like): each
// commanded axis in turn runs at `feed`, lowered to its velocity, the lowered value kept
// for the axes after it. The stored rates stay as they are.
void SetCappedFeed(float feed);

// G93 feed of a linear move: the move lasts 1 / feed minutes; each axis marked '1' in
// `mask` with a target gets its travel over that time (through its group). A feed of 0 or
// less changes nothing.
void SetInverseTimeFeed(const char* mask, float feed, const float* targets);

// Puts '0' + i into position i of `mask` for every axis digit i in `group`.
void MarkGroupAxes(char* mask, const char* group);

// Applies one axis group definition ("VGROUP=" value): "OFF" resets, a leading F defines
// the default feed group, anything else groups the axes whose letters it holds.
void SetAxisGroup(const char* text);

// The groups before the settings are read: feed group "01", axes 0 and 1 in "01", axes 2
// to 7 in "234567".
void ResetAxisGroups();

// Puts every value above back to zero.
void ResetFeedRateState();
