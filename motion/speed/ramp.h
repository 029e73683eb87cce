// Integer speed ramps of the segment ring: square-mark acceleration ramps, the speeds and
// tick counts they give, and the ramp state a released record carries for the engine.
//
// Speeds are step rates of a record's leading axis (one tick = one step of that axis);
// ramp values are 16.16 fixed point. Accelerating at a steps/s² from standstill, the speed
// after n ticks is sqrt(2an): the ramp is kept as square marks (speed sqrt(2a)·k at tick
// k²) joined by straight runs, below a linear start limited to the per-tick speed step.
// Everything the engine needs per tick is worked out here, once, at release.
#pragma once

#include <cstdint>

namespace motion {
// No record ever runs slower than this, in steps per second.
constexpr int kMinStepRate = 20;
// One step per second in 16.16.
constexpr std::int64_t kRampOne = 65536;
// The speed step of a falling ramp: the engine's limiter holds only a rising tick rate to
// MaxSpeedStep; a falling one drops Accel / v + 1 a tick, below 0x8000. Every ramp down
// to an end speed is modelled with this as its cap, so that stops do not climb down the
// speed step the way starts must climb up it.
constexpr int kFallStep = 0x7FFF;
}  // namespace motion

// The acceleration ramp from a start speed: first square mark N = k² at speed vk, the
// gap 2k + 1 to the next mark, and the linear start of lin ticks rising inc per tick.
struct AccelRamp {
    std::int64_t vk;
    std::int64_t n;
    std::int64_t gap;
    std::int64_t inc;  // 16.16
    std::int64_t lin;
};

// The square mark M = m² at or below a speed: its speed vm, the ticks `rest` from the
// speed down to it, and the gap 2m + 1 above it. Without a mark below the speed, M is
// -999999 and vm the minimum rate.
struct DecelRamp {
    std::int64_t vm;
    std::int64_t m;
    std::int64_t rest;
    std::int64_t gapD;
};

// The ramp fields of a record, as the planner hands them to the engine.
struct RampState {
    std::uint32_t step = 0;        // RampStep
    std::uint32_t inc = 0;         // RampInc
    std::int64_t base = 0;         // RampBase
    std::int32_t count = 0;        // RampCount
    std::int32_t nextSquare = 0;   // RampNextSquare
    std::int32_t linearMark = 0;   // RampLinearMark
    std::uint16_t gap = 0;         // RampGap

    bool operator==(const RampState&) const = default;
};

// The speeds and tick split of one record that its ramp is computed from.
struct RampPlan {
    int startSpeed;
    int cruiseSpeed;
    int endSpeed;
    int accel;       // steps/s²
    int accelTicks;
    int decelTicks;
    int ticks;       // the record's length, for the engine fit
};

// `cap` is the shared block's MaxSpeedStep. An acceleration or cap of 0 is taken as 1, so
// no setting divides by zero. The linear start rises by at most cap a tick, and by no more
// than the engine's speed limiter follows at vk (a / vk + 1), so that every speed planned
// from these ramps is one the engine's tick rate can reach.
AccelRamp ComputeAccelRamp(std::int64_t s0, std::int64_t a, std::int64_t cap);
DecelRamp ComputeDecelRamp(std::int64_t v, std::int64_t a);

// Speed reached from s0 after n ticks of acceleration a; s0 itself for n = 0, otherwise
// never below the minimum rate.
int RampSpeedAfter(std::int64_t s0, std::int64_t a, std::int64_t n, std::int64_t cap);
// RampSpeedAfter for one acceleration and cap, the same speeds to the step, with what
// depends on those two alone (the mark speed, the linear start's reach) worked out once:
// the release walk asks it for every record of the stopping distance, line after line.
class RampSpeedsAt {
public:
    RampSpeedsAt(std::int64_t a, std::int64_t cap);
    bool Matches(std::int64_t a, std::int64_t cap) const { return a == a_ && cap == cap_; }
    int After(std::int64_t s0, std::int64_t n) const;

private:
    std::int64_t a_, cap_;        // as given
    std::int64_t accel_, step_;   // at least 1
    std::uint64_t linearReach_;   // accel / step: the linear start's reach
    std::uint64_t twoAccel_;
    double markSpeed_;            // sqrt(2a)
    std::int64_t markStep_;       // the same in 16.16
};

// Ticks to ramp from sa up to sb; 0 when sb is not above sa.
int RampTickCount(std::int64_t sa, std::int64_t sb, std::int64_t a, std::int64_t cap);

// The ramp fields of a record by the square-mark model alone.
RampState ComputeRecordRamp(const RampPlan& plan, std::uint16_t cap);

// Adapts the fields to the engine that steps them. The engine leaves the speed as it is on
// the tick of an acceleration square mark (it only moves its level on), so a stretch of
// 2k + 1 ticks gains 2k/(2k + 1) of a square step; over a ramp the shortfall adds up, the
// engine's tick count runs ahead of its speed and its deceleration, which walks that count
// back down, no longer ends at the end speed. The fit banks the shortfall in the linear
// start (steeper, or a few ticks longer, within the speed step) so the engine reaches the
// cruise speed by the planned tick count; keeps every added word non-negative (the engine
// adds RampInc unsigned); and chooses where the straight run to the end speed starts (the
// linear mark): at a square mark the engine's speed arrives at not below the end speed
// (the engine divides that difference unsigned), and such that its speed limiter, which
// lets a tick fall by at most Accel / v + 1, brings the tick rate down to the end speed:
// the end speed's own mark when it does, else the whole deceleration straight, else the
// mark whose straight run is gentlest. A record that only accelerates runs as one
// straight line when its speed limiter follows that line to the cruise speed.
RampState FitRampToEngine(RampState state, const RampPlan& plan, std::uint16_t cap);

// 16.16 speed the engine reaches after `ticks` accelerating ticks from startSpeed with
// these fields, as if the cruise speed were no limit.
std::int64_t EngineRampSpeedAfter(const RampState& state, int startSpeed, std::int64_t ticks);

// The fields a record is released with: its ramp fitted to the engine. A record that only
// accelerates runs the ramp to the highest speed its ticks reach, cut at its cruise speed,
// so that its tick rate is at that speed by its last tick whenever FollowedSpeedAfter
// allows it.
RampState ReleaseRamp(const RampPlan& plan, std::uint16_t cap);

// The tick rate the engine ends at after n ticks of a record that accelerates all the way
// from s0, its speed limiter trailing the ramp where a square-mark gap rises faster than
// Accel / v + 1 a tick (at most RampSpeedAfter's speed). The planner gives a record that
// cannot reach its end speed this end speed, so the engine reaches what was planned.
int FollowedSpeedAfter(int s0, int a, int n, int cap);

// The highest speed a record of `ticks` ticks reaches from startSpeed along one straight
// rise that the engine's speed limiter follows every tick (min(Accel / v + 1, cap) a tick
// at its top v).
int StraightRiseReach(int startSpeed, int accel, int ticks, int cap);
// The highest speed from which a record of `ticks` ticks falls to endSpeed along one
// straight line (linear mark 0) that the limiter follows every tick (Accel / v + 1 a tick
// at its top v; the speed step does not limit a fall).
int StraightFallReach(int endSpeed, int accel, int ticks);
// Whether the straight fall from startSpeed to endSpeed over `ticks` ticks is followed.
bool StraightFallFollowed(int startSpeed, int endSpeed, int accel, int ticks);
// The highest speed from which a record of `ticks` ticks can stop at endSpeed: the higher
// of the square-mark ramp's speed and the straight fall's.
int StopSpeedAfter(int endSpeed, int accel, int ticks, int cap);
