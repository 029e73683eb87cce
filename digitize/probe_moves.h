// The moves and latches every probing command shares: the probe axis, the guard, the
// descent, the retract, the deferral of the next step and the operator wait of a stuck
// probe.
//
// Job thread only. The latch readers are meaningful only in a step that runs after the
// move that set them (the deferral guarantees it).
#pragma once

#include <string>

namespace digitize {
// How a move's target is given.
enum class Place { kAbsolute, kIncremental };
// Which coordinates: machine (no mapping, no offsets) or work (all on).
enum class Frame { kMachine, kWork };
// Feeds of MoveAxis and MoveTargets besides a feed in units per minute.
constexpr float kRapid = -1.0f;
constexpr float kStoredFeed = 0.0f;  // the stored rates of the feed mode
constexpr float kKeepRates = -2.0f;  // a feed move at the axis rates already set
}  // namespace digitize

// The probe axis slot of the shared block; -1 (error 3 set) when it names no axis.
int ProbeAxis();
// Work position of an axis: machine position less work and local offset.
float WorkPosition(int axis);
// Work value of a probe-axis machine position.
float WorkValueOf(int axis, float machinePosition);

bool TripLatched();
bool ReleaseLatched();
// The probe axis's machine position at the latched trip.
float LatchedTripPosition(int axis);
void ClearTripLatch();

// The guard byte: armed, and saved into g_SavedProbeArmed once per job (outside preview).
void ArmProbeGuard();
void SaveProbeGuard();
// Whether a step may act: no preview pass and a machine behind the shared block.
bool ProbingActs();

// Every axis target unset.
void UnsetAxisTargets();
// One move of `axis` (the others stay) with `flags` as its probe flags; `feed` in units
// per minute for a feed move capped at each axis's velocity, or one of the feeds above.
void MoveAxis(int axis, float value, digitize::Place place, digitize::Frame frame, int flags, float feed);
// A move of the axes whose targets are set, `feed` as above, in work coordinates.
void MoveTargets(int flags, float feed);
// The descent of L82 and the grid scans: to the false bottom `bottom` (work value) when
// `useBottom`, else to the fence of the probe axis in the probing direction, else by
// g_ProbeDepth.
void DescendToBottomOrFence(int axis, bool useBottom, float bottom);
// The retract of the L82 family: a dwell of 0.1 s, then back to the start height, or up
// by g_ProbeLift when the axis is not below it or the probe was closed at the start.
void RetractToStartHeight(int axis);
// Stores `stepText` as the deferred command: it runs once the machine has reached
// everything queued before it. False (error 2 set) when it does not fit.
bool DeferStep(const std::string& stepText);
// The probe stayed closed: notice 74 and a wait for the operator's Enter.
void WaitForStuckProbe();
// The value of an axis letter and number as the step texts write it ("Z0.500").
std::string AxisValueText(int axis, float value);
// "%.3f" whatever the locale.
std::string Fixed3(float value);
