// Speed planning of the segment ring: junction speeds between records, the backward pass
// over the records still planned, and the release of those whose speeds can no longer
// change, each with its ramp computed first.
//
// Job thread only (or the user-interface thread for typed commands while no job runs).
// The planner changes speeds and ramp fields of planned records (State 1) only; released
// records belong to the engine.
#pragma once

#include <cstdint>

#include "data/settings/settings.h"

// The planner's view of one record.
struct SegmentPlan {
    int steps[app::kMaxAxes];       // absolute step counts per axis
    int entrySpeed[app::kMaxAxes];  // signed per-axis step rates at the record's start
    int exitSpeed[app::kMaxAxes];   // and at its end
    std::uint8_t leadingAxis;
    std::uint8_t feedLimited;       // 1 for a feed move
    int leadingFeed;                // leading-axis feed, steps per second
    // Tick rate of the record per unit of its leading axis's speed (0 stands for 1): the
    // axis speeds are shares of the path's speed, the record's ticks whole steps.
    double tickScale;
};

// The tick rate of a record's leading axis at `speed`, its planned speed on the path.
int TickRate(const SegmentPlan& plan, int speed);

// The record being written and the one before it; every writer copies the first into the
// second after planning its record.
extern SegmentPlan g_CurrentPlan;
extern SegmentPlan g_PreviousPlan;

// Plans the record at the write index against the one before it and releases what can be
// released. The writer has filled the record (State still 0).
void PlanMotionRecord();

// Junction step alone: the current record's acceleration and cruise speed, the junction
// limit between the two plans, and the start and end speeds they meet at. Only for a
// current record whose leading axis moves.
void PlanJunctionSpeeds();

// The ring is full and the engine waits on a planned record: the stopping distance of the
// planned records is longer than the ring. Plans the newest record as if the machine had
// to stop at its end, which releases every record before it; later records may raise its
// end speed again.
void ReleaseForFullRing();

// Fills the ramp fields of record `index` from its speeds and tick split.
void PlanRecordRamp(int index);

// Both plans back to zero.
void ResetSpeedPlanning();
