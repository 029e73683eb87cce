// Planning of the record at the write index: junction, backward pass, release.
//
// The backward pass lowers speeds of planned records until each can reach the end speed
// the next one needs; the release then hands over every record that could still stop in
// time even if the machine had to stop at the end of the newest planned record.
#include "motion/speed/speed_planning.h"

#include <algorithm>
#include <cstring>

#include "motion/motion_queue.h"
#include "motion/speed/ramp.h"
#include "motion/speed/stopping_speeds.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

SegmentPlan g_CurrentPlan;
SegmentPlan g_PreviousPlan;

namespace {

// Share of the ticks the ramps may take before the cruise speed is lowered.
constexpr double kRampShare = 0.9;

std::uint16_t SpeedStepCap() { return Load(g_SharedMemory, shm::MaxSpeedStep); }

bool IsPlanned(int index) { return Load(MotionRecordAt(index), rec::State) == kRecordPlanned; }

// The speeds and tick split of one record, read and written as a unit.
struct RecordSpeeds {
    int start, cruise, end, accel, ticks, accelTicks, decelTicks;

    static RecordSpeeds Of(const void* r) {
        return {Load(r, rec::StartSpeed), Load(r, rec::CruiseSpeed), Load(r, rec::EndSpeed),
                Load(r, rec::Accel),      Load(r, rec::Ticks),       Load(r, rec::AccelTicks),
                Load(r, rec::DecelTicks)};
    }

    void StoreTo(void* r) const {
        Store(r, rec::StartSpeed, start);
        Store(r, rec::CruiseSpeed, cruise);
        Store(r, rec::EndSpeed, end);
        Store(r, rec::AccelTicks, accelTicks);
        Store(r, rec::DecelTicks, decelTicks);
    }
};

// The ticks of each ramp to and from the cruise speed. A tick count ends one past a speed
// its straight start reaches on a tick, so a deceleration the record only just fits can
// count one tick more than the record has; the engine starts decelerating on the tick
// whose count left equals the deceleration's, so that one would never come and the record
// would run on its acceleration fields. It is held to the record's ticks, and so is the
// acceleration, which a straight rise (StraightRiseReach) covers in fewer ticks than the
// square marks count.
void CountRampTicks(RecordSpeeds& s, int cap) {
    s.accelTicks = std::min(RampTickCount(s.start, s.cruise, s.accel, cap), s.ticks);
    s.decelTicks = std::min(RampTickCount(s.end, s.cruise, s.accel, motion::kFallStep), s.ticks);
}

// Neither ramp changes the speeds: split the ticks, lowering the cruise speed when the
// ramps would take more than their share.
void SplitTicks(RecordSpeeds& s, int cap) {
    CountRampTicks(s, cap);
    if (s.accelTicks + s.decelTicks <= kRampShare * s.ticks) return;
    const int low = std::min(s.start, s.end);
    const int high = std::max(s.start, s.end);
    const int g = static_cast<int>(kRampShare * s.ticks - RampTickCount(low, high, s.accel, cap)) / 2;
    if (g >= 0) s.cruise = RampSpeedAfter(low, s.accel, g, cap);
    if (g < 0 || s.cruise < high) s.cruise = high;
    CountRampTicks(s, cap);
}

// A record whose speed change does not fit its ticks gets the speed it can reach (on a
// rise, the tick rate the engine's speed limiter gets to, which trails the ramp inside a
// square gap that rises faster than Accel / v + 1 a tick), and its neighbour meets it
// there: the engine steps its ramp before each tick, so the first
// tick of the next record already runs one step above its start speed. A neighbour set
// one tick further on (the speed after ticks + 1) would ask the engine for two steps in
// one tick, which its speed limiter does not follow.
void BackwardPass(int cap) {
    for (int i = g_MotionPrevIndex; IsPlanned(i); i = PreviousRingIndex(i)) {
        void* r = MotionRecordAt(i);
        RecordSpeeds s = RecordSpeeds::Of(r);
        if (s.start < s.end) {
            const int reach = FollowedSpeedAfter(s.start, s.accel, s.ticks, cap);
            if (reach < s.end) {
                s.end = reach;
                s.cruise = reach;
                s.accelTicks = s.ticks;
                s.decelTicks = 0;
                s.StoreTo(r);
                Store(MotionRecordAt(NextRingIndex(i)), rec::StartSpeed, reach);
                return;
            }
        } else if (s.end < s.start) {
            const int reach = StopSpeedAfter(s.end, s.accel, s.ticks, cap);
            if (reach < s.start) {
                s.start = reach;
                s.cruise = reach;
                s.accelTicks = 0;
                s.decelTicks = s.ticks;
                s.StoreTo(r);
                const int before = PreviousRingIndex(i);
                if (IsPlanned(before)) Store(MotionRecordAt(before), rec::EndSpeed, reach);
                continue;
            }
        }
        SplitTicks(s, cap);
        s.StoreTo(r);
        return;
    }
}

// The walk back from the newest record runs through the whole stopping distance for
// every record written, so it reaches the ring directly rather than through the queue's
// calls.
void Release(int cap) {
    MotionRecord* const ring = g_MotionRecords;
    const int length = g_MotionQueueLength;
    int i = g_MotionPrevIndex;
    // The stop is the backward pass's (StopSpeedAfter), record by record.
    const void* r = RecordAt(ring, length, i);
    if (Load(r, rec::State) != kRecordPlanned) return;  // nothing planned; the engine may be running that record
    int v = g_StoppingSpeeds.StartFor(motion::kMinStepRate, Load(r, rec::Ticks), Load(r, rec::Accel), motion::kFallStep);
    while (v < Load(r, rec::StartSpeed)) {
        i = i <= 0 ? length - 1 : i - 1;
        r = RecordAt(ring, length, i);
        if (Load(r, rec::State) != kRecordPlanned) break;
        v = g_StoppingSpeeds.StartFor(v, Load(r, rec::Ticks), Load(r, rec::Accel), motion::kFallStep);
    }
    for (int j = PreviousRingIndex(i); IsPlanned(j); j = PreviousRingIndex(j)) {
        PlanRecordRamp(j);
        Store(MotionRecordAt(j), rec::State, kRecordReleased);
    }
}

}  // namespace

int TickRate(const SegmentPlan& plan, int speed) {
    if (!(plan.tickScale > 0.0) || plan.tickScale == 1.0) return speed;
    return static_cast<int>(speed * plan.tickScale);
}

void PlanMotionRecord() {
    if (!HaveMotionQueue()) return;
    const int lead = g_CurrentPlan.leadingAxis;
    if (lead < app::kMaxAxes && g_CurrentPlan.steps[lead] != 0) PlanJunctionSpeeds();
    const int cap = SpeedStepCap();
    BackwardPass(cap);
    Release(cap);
}

void ReleaseForFullRing() {
    if (!HaveMotionQueue() || !IsPlanned(g_MotionPrevIndex)) return;
    Store(PreviousMotionRecord(), rec::EndSpeed, motion::kMinStepRate);
    const int cap = SpeedStepCap();
    BackwardPass(cap);
    Release(cap);
}

void PlanRecordRamp(int index) {
    void* r = MotionRecordAt(index);
    const RecordSpeeds s = RecordSpeeds::Of(r);
    const RampPlan plan{s.start, s.cruise, s.end, s.accel, s.accelTicks, s.decelTicks, s.ticks};
    const RampState ramp = ReleaseRamp(plan, SpeedStepCap());
    Store(r, rec::RampStep, ramp.step);
    Store(r, rec::RampInc, ramp.inc);
    Store(r, rec::RampBase, ramp.base);
    Store(r, rec::RampCount, ramp.count);
    Store(r, rec::RampNextSquare, ramp.nextSquare);
    Store(r, rec::RampLinearMark, ramp.linearMark);
    Store(r, rec::RampGap, ramp.gap);
}

void ResetSpeedPlanning() {
    std::memset(&g_CurrentPlan, 0, sizeof g_CurrentPlan);
    std::memset(&g_PreviousPlan, 0, sizeof g_PreviousPlan);
    g_StoppingSpeeds.Clear();
}
