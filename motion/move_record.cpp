// The move record writer: one record from the segment the linear planner prepared.
//
// The leading axis (most steps) runs one tick per step; every other axis steps by its 8.24
// share of a step per tick. Speeds enter the plan per axis, signed, scaled by what the
// operator's feed factor may add, so the junction sees the real corner.
#include <algorithm>
#include <cmath>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_motion.h"
#include "data/state/axis_positions.h"
#include "import/bitmap_engrave.h"
#include "interp/motion_codes.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/knife_move.h"
#include "motion/motion_queue.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/speed/speed_planning.h"
#include "motion/state.h"

namespace {

constexpr int kMoveKindMachineRapid = 53;  // G53
constexpr double kOneStepPerTick = 16'777'216.0;
constexpr double kDefaultFeedFactorCeiling = 2.0;
constexpr double kFeedLimitOne = 65536.0;
constexpr double kFeedLimitMax = 65535.0;
constexpr double kFeedLimitHalf = 32768.0;
constexpr int kSlowModeOff[] = {512, 0, 30, 0};
constexpr std::uint16_t kFullPower = 0xFFFF;
constexpr int kProbeClearLatches = 0x10;
constexpr std::uint8_t kNoRasterBuffer = 255;  // RasterBuffer of a row not loaded yet
// Records this short take their tick rate from their chord's time (TickScale).
constexpr int kShortRecordTicks = 2;
// How far off whole steps a float position's travel may measure and still be whole.
constexpr double kWholeStepsNoise = 0.02;

// Switch and probe moves run the engine with fewer card loops per interrupt; the first
// ordinary move after them switches back. True when a command record was queued.
bool SwitchSlowLoops() {
    const int display = DisplayWritePosition();
    if (g_SlowLoopsNext == 0 && g_ProbeFlagsNext == 0) {
        if (g_SlowModeActive == 0) return false;
        g_SlowModeActive = 0;
        QueueCommandRecord(motion::kCommandSlowLoops, g_LoopsPerInterrupt, kSlowModeOff[0], kSlowModeOff[1],
                           kSlowModeOff[2], kSlowModeOff[3], display);
        return true;
    }
    if (g_SlowModeActive != 0) return false;
    g_SlowModeActive = 1;
    const int loops = g_SlowLoopsNext > 1 ? g_SlowLoopsNext : g_DefaultSlowLoops;
    QueueCommandRecord(motion::kCommandSlowLoops, loops, loops, 0, g_ProbeEngineVar, 0, display);
    return true;
}

int AxisCount() { return std::clamp<int>(Load(g_SharedMemory, shm::AxisCount), 0, app::kMaxAxes); }

bool SegmentMoves() {
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (g_StepDelta[axis] != 0) return true;
    }
    return false;
}

void StampLaser(void* r) {
    if (g_MoveKind != interp::kCodeG1 || g_LaserMode != 1) return;
    const double ratio = g_LaserPowerRatio;
    const auto power = ratio < 1.0 ? static_cast<std::uint16_t>(std::max(ratio, 0.0) * kFeedLimitOne) : kFullPower;
    Store(r, rec::PowerRatio, power);
    if (g_StepDelta[0] != 0 || g_StepDelta[1] != 0) Store(r, rec::RasterMode, 1);
    if (Load(g_SharedMemory, shm::RasterActive) != 1) return;
    // A raster row: the engine waits until the row's bytes are in a buffer it names.
    const CBitmapEngrave& e = g_BitmapEngrave;
    const int direction = e.GetRowDirection();
    Store(r, rec::RasterMode, static_cast<std::uint8_t>(direction + raster::kRowModeOffset));
    Store(r, rec::RasterPos, static_cast<std::int32_t>(e.GetRowFilePos()));
    Store(r, rec::RasterBuffer, kNoRasterBuffer);
    const int blank = direction == raster::kRowForward ? e.GetRowLeadBlank() : e.GetRowTrailBlank();
    Store(r, rec::RasterBlank, static_cast<std::int16_t>(blank));
}

// Whether axis i's step and direction lines belong to this record.
bool AxisLinesInUse(int axis) {
    const AppDriverSharedMemory* block = g_SharedMemory;
    return g_HoldAllAxes == 0 || g_StepDelta[axis] != 0 || axis == Load(block, shm::KnifeAxis) ||
           axis == Load(block, shm::HeightAxis) || Load(block, shm::SlaveMaster, axis) >= 0;
}

// Steps of a moving axis with the backlash taken up on a reversal (or the one-shot
// take-up a step-count move asked for).
int WithBacklash(int axis, int steps, int dir) {
    if (g_BacklashEnabled == 0) return steps;
    const int backlash = Load(g_SharedMemory, shm::BacklashSteps, axis);
    if (g_BacklashOverride[axis] != -1) {
        steps += dir > 0 ? backlash - g_BacklashOverride[axis] : g_BacklashOverride[axis];
        g_BacklashOverride[axis] = -1;
    } else if (dir != g_LastAxisDir[axis]) {
        steps += backlash;
    }
    g_LastAxisDir[axis] = dir;
    return steps;
}

// Directions, limits, steps and the leading axis; returns the record's ticks. `pathDir`
// takes each axis's direction along the path, which an axis moving less than a step has
// too: its speed enters the junction though it makes no step in this record.
int FillAxes(void* r, int (&pathDir)[app::kMaxAxes]) {
    const AppDriverSharedMemory* block = g_SharedMemory;
    std::int32_t dirBits = Load(block, shm::DirInvertMask) & 0xFF;
    std::int32_t limitMask = 0;
    std::int32_t linesInUse = 0;
    int ticks = 0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_CurrentPlan.steps[axis] = 0;
        g_CurrentPlan.entrySpeed[axis] = 0;
        g_CurrentPlan.exitSpeed[axis] = 0;
        Store(r, rec::AxisDir, axis, 0);
        pathDir[axis] = 0;
    }
    g_CurrentPlan.leadingAxis = 0;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (AxisLinesInUse(axis)) {
            linesInUse |= Load(block, shm::AxisStepMask, axis) | Load(block, shm::AxisDirMask, axis);
        }
        int steps = g_StepDelta[axis];
        const int dir = steps < 0 ? -1 : steps > 0 ? 1 : 0;
        pathDir[axis] = dir;
        if (dir == 0 && g_AxisMoveSpeed[axis] != 0) {
            const float travel = g_AxisSegmentEnd[axis] - g_AxisPosition[axis];
            pathDir[axis] = travel < 0.0f ? -1 : travel > 0.0f ? 1 : 0;
            g_CurrentPlan.entrySpeed[axis] = g_AxisMoveSpeed[axis];
            g_CurrentPlan.exitSpeed[axis] = g_AxisMoveSpeed[axis];
            // Moving, if by less than a step here: its direction line stays the way it
            // travels. Dropped to rest between short records that step it and records that
            // do not, the line would change twice as often as they alternate, each change
            // costing the engine an empty tick.
            if (pathDir[axis] != 0) linesInUse |= Load(block, shm::AxisDirMask, axis);
            if (pathDir[axis] < 0) dirBits ^= Load(block, shm::AxisDirMask, axis);
        }
        if (dir != 0) {
            g_CurrentPlan.entrySpeed[axis] = g_AxisMoveSpeed[axis];
            g_CurrentPlan.exitSpeed[axis] = g_AxisMoveSpeed[axis];
            steps = WithBacklash(axis, std::abs(steps), dir);
            Store(r, rec::AxisDir, axis, dir);
            if (dir < 0) {
                limitMask |= Load(block, shm::LowLimitMaskBase, axis);
                dirBits ^= Load(block, shm::AxisDirMask, axis);
            } else {
                limitMask |= Load(block, shm::HighLimitMaskBase, axis);
            }
        }
        const int slave = Load(block, shm::MasterSlave, axis);
        if (slave >= 0 && slave < app::kMaxAxes) Store(r, rec::AxisDir, slave, dir);
        g_CurrentPlan.steps[axis] = steps;
        if (steps > ticks) {
            ticks = steps;
            g_CurrentPlan.leadingAxis = static_cast<std::uint8_t>(axis);
        }
    }
    Store(r, rec::DirBits, dirBits & linesInUse);
    Store(r, rec::LimitMask, limitMask);
    Store(r, rec::Ticks, ticks);
    return ticks;
}

// An axis's velocity in steps per second.
double VelocityStepRate(int axis) {
    const double perMinute = g_AxisUnitMode[axis] == app::kUnitModePerRevolution ? 60.0 : 1.0 / 60.0;
    return g_AxisVelocity[axis] * perMinute * g_StepsPerUnit[axis];
}

// The highest tick rate at which no axis of the record steps faster than its velocity.
double VelocityTickRate(int ticks) {
    double rate = 0.0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const int steps = g_CurrentPlan.steps[axis];
        if (steps <= 0) continue;
        const double cap = VelocityStepRate(axis) * ticks / steps;
        if (rate == 0.0 || cap < rate) rate = cap;
    }
    return rate;
}

// The axis rates are each axis's share of the path's speed, from the exact distances,
// and the leading axis's rate is the record's tick rate: over a run of records the whole
// steps add up to the distances, so the steps come at an even rate. A record of one or
// two steps, though, is off its share by as much as its own length, and along a curve
// its leading axis changes from record to record: at 30° a one-step chord led by X runs
// at 87 % of the path's speed, one led by Y at half of it, and the engine cannot follow
// a tick rate that jumps between the two. Such a record runs its steps in no more than
// the time its chord takes at the planned rates (measured on the axis that travels
// furthest), as far as no axis then steps faster than its velocity. One that steps less
// than its share keeps the share's rate: slowed to its chord's time it would hold back
// the records on either side, which meet it at its speed. One whose leading axis travels
// whole steps (a grid line, its float positions a few thousandths off) keeps its rate.
// Only moves whose rates come from distances along linear axes.
double TickScale(int ticks) {
    const int lead = g_CurrentPlan.leadingAxis;
    if (ticks > kShortRecordTicks || ticks <= 0 || g_VectorScaleMode != 0 || g_AxisMoveSpeed[lead] <= 0) return 1.0;
    double travel = 0.0;
    double rate = 0.0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const double exact = std::fabs(static_cast<double>(g_AxisSegmentEnd[axis]) - g_AxisPosition[axis]) *
                             g_StepsPerUnit[axis];
        if (g_StepDelta[axis] == 0 && exact == 0.0) continue;
        const int kind = g_AxisKinds[axis];
        if (kind < app::kAxisKindFirstLinear || kind > app::kAxisKindVertical) return 1.0;
        if (exact > travel && g_AxisMoveSpeed[axis] > 0) {
            travel = exact;
            rate = g_AxisMoveSpeed[axis];
        }
    }
    const double leadTravel = std::fabs(static_cast<double>(g_AxisSegmentEnd[lead]) - g_AxisPosition[lead]) *
                              g_StepsPerUnit[lead];
    if (!(travel > 0.0) || std::fabs(leadTravel - std::round(leadTravel)) < kWholeStepsNoise) return 1.0;
    const double share = g_AxisMoveSpeed[lead];
    const double chordRate = std::abs(g_StepDelta[lead]) * rate / travel;
    return chordRate <= share ? 1.0 : std::min(chordRate, std::max(VelocityTickRate(ticks), share)) / share;
}

// The feed factor ceiling; returns the scale the plan's speeds take from it.
double SetFeedLimit(void* r, int ticks) {
    const int lead = g_CurrentPlan.leadingAxis;
    const double ceiling = g_MaxFeedFactor == 0.0f ? kDefaultFeedFactorCeiling : g_MaxFeedFactor;
    const bool rapid = g_MoveKind == interp::kCodeG0 || g_MoveKind == kMoveKindMachineRapid || g_JogContinuous.load() != 0;
    if (rapid) {
        Store(r, rec::FeedLimit, 0);
        Store(r, rec::BaseRate, TickRate(g_CurrentPlan, g_AxisMoveSpeed[lead]));
        g_CurrentPlan.feedLimited = 0;
        std::fill(std::begin(g_CornerFactor), std::end(g_CornerFactor), 1.0f);
        return 1.0;
    }
    const int baseRate = 2 * TickRate(g_CurrentPlan, g_CurrentPlan.exitSpeed[lead]);
    Store(r, rec::BaseRate, baseRate);
    g_CurrentPlan.feedLimited = 1;
    const double rateShare = g_AxisFeedRate[lead] > 0 ? static_cast<double>(g_AxisMoveSpeed[lead]) / g_AxisFeedRate[lead] : 0.0;
    // The tick rate of the path at the leading axis's velocity, and never one at which
    // an axis would step faster than its own.
    const double perMinute = g_AxisUnitMode[lead] == app::kUnitModePerRevolution ? 60.0 : 1.0 / 60.0;
    int leadingFeed = static_cast<int>(rateShare * g_AxisVelocity[lead] * perMinute * g_StepsPerUnit[lead]);
    if (g_CurrentPlan.tickScale > 0.0 && g_CurrentPlan.tickScale != 1.0) {
        leadingFeed = static_cast<int>(std::min(leadingFeed * g_CurrentPlan.tickScale, VelocityTickRate(ticks)));
    }
    g_CurrentPlan.leadingFeed = leadingFeed;
    if (baseRate <= 0) {
        Store(r, rec::FeedLimit, 0);
        return 1.0;
    }
    double limit = std::min(kFeedLimitMax, static_cast<double>(leadingFeed) / baseRate * kFeedLimitOne);
    limit = std::clamp(std::min(limit, kFeedLimitHalf * ceiling), 0.0, kFeedLimitMax);
    Store(r, rec::FeedLimit, static_cast<std::uint16_t>(limit));
    return std::min(ceiling, std::min(2.0, 2.0 * leadingFeed / baseRate));
}

}  // namespace

void QueueLinearMove(int displayPos) {
    if (!WaitForMotionRoom(PreviewWrite::Skip)) return;
    // A segment without steps would never count down to its end.
    if (!SegmentMoves()) return;
    // Only a record queued since the first wait can have taken the room it found.
    if (SwitchSlowLoops() && !WaitForMotionRoom(PreviewWrite::Skip)) return;

    void* r = CurrentMotionRecord();
    Store(r, rec::ProbeFlags, static_cast<std::uint8_t>(g_ProbeFlagsNext));
    // The latches clear where a move starts: an arc's later chords keep a trip its earlier
    // ones latched (the stop ramp runs on into them).
    g_ProbeFlagsNext &= ~kProbeClearLatches;
    if (g_PendingLaserId != -1) {
        LockedAdd(g_SharedMemory, shm::LaserPowerOn, 1);
        Store(r, rec::LaserPower, g_PendingLaserId);
        g_PendingLaserId = -1;
    }
    Store(r, rec::RasterMode, 0);
    Store(r, rec::ScanSync, g_ScanSyncNext);
    StoreKnifeRecordWords(r);
    StampLaser(r);

    int pathDir[app::kMaxAxes];
    const int ticks = FillAxes(r, pathDir);
    g_CurrentPlan.tickScale = TickScale(ticks);
    const double scale = SetFeedLimit(r, ticks);
    Store(r, rec::DisplayPos, displayPos);
    Store(r, rec::Kind, static_cast<std::uint8_t>(g_RecordKindNext));
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const double share = static_cast<double>(g_CurrentPlan.steps[axis]) / ticks;
        Store(r, rec::AxisIncrement, axis, static_cast<std::int32_t>(share * kOneStepPerTick));
        const int dir = pathDir[axis];
        g_CurrentPlan.exitSpeed[axis] = static_cast<int>(dir * g_CurrentPlan.exitSpeed[axis] * scale);
        g_CurrentPlan.entrySpeed[axis] = static_cast<int>(dir * g_CurrentPlan.entrySpeed[axis] * scale);
    }

    PlanMotionRecord();
    g_PreviousPlan = g_CurrentPlan;
    const bool feedMove = g_MoveKind == interp::kCodeG1 && g_AuxPerFeed > 0.0f;
    Store(r, rec::PowerPerFeed,
          feedMove ? static_cast<std::int32_t>(g_AxisFeedRate[g_PreviousPlan.leadingAxis] * g_AuxPerFeed) : 0);
    Store(r, rec::State, kRecordPlanned);
    AdvanceMotionQueue();
}
