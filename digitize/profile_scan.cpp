// L810: the steps of a profile scan, from the first descent to the profile file, and
// L810.1, which names the section.
#include "digitize/profile_scan.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "digitize/grid_scan_line.h"
#include "digitize/point_file.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/cutter_comp.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/move_target.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

// Scans a profile along X or Y by repeated touches, as a chain of steps 0 to 9. A step queues its
// move and defers the next, so latches and positions are read after the motion has ended. With
// text, CmdL810 fills g_line; with null text it runs g_line.step. A touch cycle descends (1 or 2),
// backs off (3), records (4), lifts (5) and steps sideways (6) back to 2; 7 steps back after a
// miss, 8 retracts and 9 writes the text file. Deferred lines carry only name and step, so the
// rest lives in g_ProfileScan.
constexpr int kSlotI = interp::kAxisArgumentSlots;
constexpr int kSlotK = kSlotI + 1;
constexpr int kSlotD = kSlotI + 2;
constexpr int kSlotStep = kSlotI + 3;
// RunProfileStep's default branch relies on this bound: past the parse, only step 9 can reach it.
constexpr int kLastStep = 9;
constexpr int kX = 0;
constexpr int kY = 1;
// The message table's "Soft Limit Exceeded", "Boundary Exceeded" (each with the axis and
// side) and "Probe Error".
constexpr int kErrorSoftLimit = 8;
constexpr int kErrorBoundary = 21;
constexpr int kErrorProbe = 59;

// What the parse stage leaves for the execute stage.
struct ProfileLine {
    std::string name;
    // Signed span from the start position; a starting line gives exactly one of x and y.
    float x;
    float y;
    // Length of the sideways step; its sign is dropped.
    float i;
    float k;
    // Only the sign counts: below 0 sets g_ProbeDirection to -1, otherwise to 1.
    float d;
    int step;
};
ProfileLine g_line{};

bool Refuse(int error) {
    g_LineError = error;
    return false;
}

// Machine position less this sum is the work position.
float Offset(int axis) { return g_WorkOffset[axis] + g_LocalOffset[axis]; }

// The latched trip of X, Y or the probe axis, machine units.
float LatchedTrip(int axis, int probeAxis) {
    if (axis == probeAxis) return LatchedTripPosition(axis);
    const std::int32_t steps =
        axis == kX ? Load(g_SharedMemory, shm::ProbeTripA) : Load(g_SharedMemory, shm::ProbeTripB);
    // The X and Y latches count steps: 20000 at 400 steps per unit is 50.0. An axis with 0 steps
    // per unit reads as 0 instead of dividing by zero.
    const float perUnit = g_StepsPerUnit[axis];
    return perUnit != 0.0f ? static_cast<float>(steps) / perUnit : 0.0f;
}

// With an error set nothing is queued, which ends the chain. The name is repeated because the
// parse refuses a line without one: "L810 P1 #3".
void Defer(int step) {
    if (g_LineError == 0) DeferStep("L810 " + g_line.name + " #" + std::to_string(step));
}

float ZFeed() { return g_FrameScanSettings.feedZ; }

void MoveProbeAxis(int axis, float value, digitize::Place place, int flags) {
    // Absolute values are machine positions, so 0 means the machine zero; increments go in the
    // work frame.
    const bool absolute = place == digitize::Place::kAbsolute;
    MoveAxis(axis, value, place, absolute ? digitize::Frame::kMachine : digitize::Frame::kWork, flags, ZFeed());
}

// X and Y to a machine position.
void MovePlane(float x, float y, int flags) {
    UnsetAxisTargets();
    // MoveTargets takes work coordinates, so the machine positions are converted first. The other
    // axes stay unset and do not move.
    g_MoveTarget[kX] = WorkValueOf(kX, x);
    g_MoveTarget[kY] = WorkValueOf(kY, y);
    MoveTargets(flags, g_FrameScanSettings.feedXY);
}

// Away from the surface: to the probe axis's zero (or the most negative move when probing
// upward), or by the stuck clearance when already past it.
void BackOff(int axis, int flags) {
    const float z = g_AxisPosition[axis];
    const FrameScanSettings& s = g_FrameScanSettings;
    // With direction 1 a probe at -12 goes to 0, and one already at 0 or above goes up by
    // stuckClearance.
    if (g_ProbeDirection >= 0) {
        if (z < 0.0f) {
            MoveProbeAxis(axis, 0.0f, digitize::Place::kAbsolute, flags);
        } else {
            MoveProbeAxis(axis, s.stuckClearance, digitize::Place::kIncremental, flags);
        }
    } else if (z > s.maxNegativeMove) {
        MoveProbeAxis(axis, s.maxNegativeMove, digitize::Place::kAbsolute, flags);
    } else {
        MoveProbeAxis(axis, -s.stuckClearance, digitize::Place::kIncremental, flags);
    }
}

// Start stores K only when the line gives one and does not clear an earlier value.
float Lift() { return g_ProfileScan.lift != digitize::kUnset ? g_ProfileScan.lift : g_ProbeSettings.h; }

bool CreateEmpty(const std::string& path) {
    // "wb" empties the points of an earlier scan; AppendPoint then only adds.
    std::FILE* file = OpenFileShared(path.c_str(), "wb");
    if (file == nullptr) return Refuse(interp::kErrorCouldNotOpenFile);
    if (CloseFileShared(file) != 0) return Refuse(digitize::kErrorCouldNotCloseFile);
    return true;
}

bool WriteSectionLine(const std::string& path) {
    std::FILE* file = OpenFileShared(path.c_str(), "wt");
    if (file == nullptr) return Refuse(interp::kErrorCouldNotOpenFile);
    // The bracket is left unclosed: the merge of L810.2 compares just "[" and the section name at
    // the start of this line.
    std::fprintf(file, "[%s\n", g_SectionName.c_str());
    if (CloseFileShared(file) != 0) return Refuse(digitize::kErrorCouldNotCloseFile);
    return true;
}

void Start(int axis) {
    ProfileScan& scan = g_ProfileScan;
    // RefuseDescent measures the probe depth from here when the axis has no fence.
    scan.startZ = g_AxisPosition[axis];
    scan.stopError = 0;
    scan.stopText.clear();
    scan.file = ProgramFolderFile(g_line.name);
    if (scan.file.empty()) {
        Refuse(interp::kErrorCouldNotOpenFile);
        return;
    }
    // Only a pending section starts the output file anew with its header; otherwise step 9 adds to
    // what the file already holds.
    if (g_SectionPending == 1 && !WriteSectionLine(scan.file)) return;
    if (!CreateEmpty(PointFilePath())) return;
    // Armed after the files could be opened, so a scan refused above leaves the guard as it was.
    ArmProbeGuard();
    // givenX and givenY keep the not-given mark for later tests, while the spans turn it into 0 so
    // that the end positions can be summed.
    scan.givenX = g_line.x;
    scan.givenY = g_line.y;
    scan.spanX = Given(g_line.x) ? g_line.x : 0.0f;
    scan.spanY = Given(g_line.y) ? g_line.y : 0.0f;
    scan.endX = g_AxisPosition[kX] + scan.spanX;
    scan.endY = g_AxisPosition[kY] + scan.spanY;
    const float length = Given(g_line.i) ? std::fabs(g_line.i) : scan.stepLength;
    scan.lineStep = length;
    // Length from I, sign from the span: at X 10, a line with X-30 I2 gives endX -20, stepX -2 and
    // stepY 0.
    scan.stepX = Given(g_line.x) ? std::copysign(length, g_line.x) : 0.0f;
    scan.stepY = Given(g_line.x) ? 0.0f : std::copysign(length, g_line.y);
    if (Given(g_line.k)) scan.lift = g_line.k;
    if (Given(g_line.d)) g_ProbeDirection = g_line.d < 0.0f ? -1 : 1;
    // Marks that no point is recorded yet, so step 4 skips its comparisons with the previous
    // touch.
    for (float& value : scan.last) value = digitize::kUnset;
    ClearTripLatch();
    Defer(1);
}

void FirstDescent(int axis) {
    int kind = 0;
    // The probe travels against the sign of g_ProbeDirection: direction 1 asks for the limit on
    // the -1 side. An unset result of either sign means there is none, and g_ProbeDepth bounds the
    // descent.
    const float fence = DistanceToLimit(axis, -g_ProbeDirection, kind);
    if (fence != digitize::kUnset && fence != -digitize::kUnset) {
        MoveAxis(axis, fence, digitize::Place::kAbsolute, digitize::Frame::kWork, digitize::kDescentFlags, ZFeed());
    } else {
        MoveProbeAxis(axis, -static_cast<float>(g_ProbeDirection) * g_ProbeDepth, digitize::Place::kIncremental,
                      digitize::kDescentFlags);
    }
    Defer(3);
}

// Probing down (direction 1) the descent goes to the last point's height less the lift,
// in signed heights: the same move as the heights' magnitudes give while both lie at or
// below the axis's zero, and still a descent above it, where magnitudes would turn it into
// a rise that never ends. Probing up keeps its own rule.
float DescentNearLastPoint(int axis, float lift) {
    const float last = g_ProfileScan.last[2];
    const float z = g_AxisPosition[axis];
    // With z -10, last -12 and lift 1 this is 2 + (12 - 10 - 1) = 3; the caller's z - 3 gives -13,
    // one lift below the last point.
    if (g_ProbeDirection >= 0) return 2.0f * lift + ((-last) - (-z) - lift);
    // With z -30, last -20 and lift 1 this is -2 + (20 - 30 - 1) = -13, so the caller's target is
    // -17.
    return -2.0f * lift + (std::fabs(last) - std::fabs(z) - lift);
}

// Why a descent to `target` may not be made: 0 when it may. It must not go against the
// probing direction, nor past the probe axis's fence in that direction, nor, without a
// fence, further than the probe depth from where the scan started (the first descent's
// reach).
int RefuseDescent(int axis, float z, float target, std::string& text) {
    const float toward = -static_cast<float>(g_ProbeDirection >= 0 ? 1 : -1);
    // Multiplying by toward makes "further along the probing direction" positive for both
    // directions. Probing down from -10, a target of -13 gives 3 and passes, -8 gives -2 and is
    // refused.
    if ((target - z) * toward < 0.0f) return kErrorProbe;
    int kind = motion::kLimitKindNone;
    const float fence = DistanceToLimit(axis, static_cast<int>(toward), kind);
    if (kind != motion::kLimitKindNone) {
        // The fence is a work value and the target a machine one, hence the offset. Fence -40 with
        // offset -5 lies at machine -45: a target of -45 passes, -46 is refused.
        if ((target - (fence + Offset(axis))) * toward <= 0.0f) return 0;
        char side[8];
        std::snprintf(side, sizeof side, toward < 0.0f ? "[%c-]" : "[%c+]", g_AxisLetters[axis]);
        text = side;
        return kind == motion::kLimitKindSoft ? kErrorSoftLimit : kErrorBoundary;
    }
    // Probing down from startZ 5 with a depth of 1000, the furthest target allowed is -995.
    const float reach = g_ProfileScan.startZ + toward * g_ProbeDepth;
    return (target - reach) * toward > 0.0f ? kErrorProbe : 0;
}

void DescendNearLastPoint(int axis) {
    const float z = g_AxisPosition[axis];
    const float distance = DescentNearLastPoint(axis, Lift());
    ProfileScan& scan = g_ProfileScan;
    // The error is only stored here. Setting g_LineError now would keep Defer from queuing the
    // retract and leave the probe down; step 9 raises it after step 8 has moved away.
    scan.stopError = RefuseDescent(axis, z, z - distance, scan.stopText);
    if (scan.stopError != 0) {
        Defer(8);
        return;
    }
    MoveProbeAxis(axis, -distance, digitize::Place::kIncremental, digitize::kDescentFlags);
    Defer(3);
}

void AfterDescent(int axis) {
    // After a miss, step 7 goes back and step 2 tries again. If no point was recorded yet, last[2]
    // is still 1e8, so the new target lies against the probing direction and the scan ends with
    // kErrorProbe.
    if (!TripLatched()) {
        Defer(7);
        return;
    }
    // Stops as soon as the probe opens; step 4 needs the release latched here.
    BackOff(axis, digitize::kLatchRelease | digitize::kStopOnRelease);
    Defer(4);
}

bool AppendPoint(int axis) {
    const std::string path = PointFilePath();
    // Opened and closed for each point, so no handle stays open across the deferred steps.
    std::FILE* file = OpenFileShared(path.c_str(), "ab");
    if (file == nullptr) return Refuse(interp::kErrorCouldNotOpenFile);
    const float* trip = g_ProfileScan.trip;
    const DigitizeRecord record = PointRecord(app::kDigitizeLine, WorkValueOf(kX, trip[0]), WorkValueOf(kY, trip[1]),
                                              axis, WorkValueOf(axis, trip[2]), 0);
    const bool written = AppendPointRecord(file, record);
    // The close stands first in the test so that it also runs when the write failed.
    if (CloseFileShared(file) != 0 || !written) return Refuse(digitize::kErrorCouldNotCloseFile);
    return true;
}

// The profile has flattened out at its far end: the touch no further along than the
// last one (within the threshold) and lower.
bool AtProfileEnd(int scanAxis) {
    const ProfileScan& scan = g_ProfileScan;
    if (scan.last[scanAxis] == digitize::kUnset) return false;
    // With a tolerance of 0.01, touches at X 20.000 and then 20.005 with the height falling from
    // -14 to -15 end the profile. A scan axis standing exactly at work zero does not count as the
    // end.
    return g_AxisPosition[scanAxis] - Offset(scanAxis) != 0.0f &&
           std::fabs(scan.trip[scanAxis] - scan.last[scanAxis]) <= g_FrameScanSettings.tolerance &&
           scan.last[2] > scan.trip[2];
}

void RecordPoint(int axis) {
    ProfileScan& scan = g_ProfileScan;
    // No release means the probe is still closed: nothing is recorded, and after the operator wait
    // the scan resumes with a full first descent.
    if (!ReleaseLatched()) {
        WaitForStuckProbe();
        Defer(1);
        return;
    }
    scan.trip[0] = LatchedTrip(kX, axis);
    scan.trip[1] = LatchedTrip(kY, axis);
    scan.trip[2] = LatchedTrip(axis, axis);
    // Compares distances from the work zero: after a touch at X 20, one at 19.9 has turned back.
    // Either axis is enough, and that touch is not recorded.
    const auto turnedBack = [&](int a) {
        return std::fabs(scan.last[a] - Offset(a)) > std::fabs(scan.trip[a] - Offset(a));
    };
    // Testing last[0] is enough, since the three values are set together.
    if (scan.last[0] != digitize::kUnset && (turnedBack(kX) || turnedBack(kY))) {
        Defer(8);
        return;
    }
    // Stored before the end test, so the touch that ends the profile is still part of it.
    if (!AppendPoint(axis)) return;
    const bool onlyX = scan.spanX != 0.0f && scan.spanY == 0.0f;
    const bool onlyY = scan.spanY != 0.0f && scan.spanX == 0.0f;
    if ((onlyX && AtProfileEnd(kX)) || (onlyY && AtProfileEnd(kY))) {
        Defer(8);
        return;
    }
    for (int n = 0; n < 3; ++n) scan.last[n] = scan.trip[n];
    Defer(5);
}

void LiftProbe(int axis) {
    // Away from the surface in both directions: a lift of 2 moves +2 with direction 1 and -2 with
    // direction -1.
    MoveProbeAxis(axis, Lift() * static_cast<float>(g_ProbeDirection), digitize::Place::kIncremental,
                  digitize::kClearLatches);
    Defer(6);
}

// A step of 0 gives false, so the axis that is not scanned cannot end the scan.
bool Reached(float position, float step, float end) {
    return (step > 0.0f && position >= end) || (step < 0.0f && position <= end);
}

// Keeps the last step from overshooting: 9.5 + 1 with an end of 10 gives 10.
float Clamped(float value, float step, float end) {
    if (step > 0.0f) return std::fmin(value, end);
    if (step < 0.0f) return std::fmax(value, end);
    return value;
}

// The Y step of a Y scan: the centre zone's increment the position has reached.
float CentreZoneStep() {
    const ProfileScan& scan = g_ProfileScan;
    const FrameScanFileSettings& s = g_FrameScanFileSettings;
    const float d = scan.givenY >= 0.0f ? 1.0f : -1.0f;
    // The Y where the scan began, from which the zone starts are measured.
    const float y0 = scan.endY - scan.spanY;
    const float y = g_AxisPosition[kY];
    const auto passed = [&](float start) {
        if (start == digitize::kUnset) return false;
        // Scanning toward negative Y from 10, a zone start of 5 lies at Y 5 and counts as passed
        // at 5 and below.
        const float at = y0 + d * start;
        return d > 0.0f ? y >= at : y <= at;
    };
    float increment = s.centerIncrement[0];
    if (passed(s.centerStart[1])) increment = s.centerIncrement[1];
    // Tested last, so the outer zone wins when both have been passed.
    if (passed(s.centerStart[2])) increment = s.centerIncrement[2];
    // A zone without an increment (0 by default) would step on the spot for ever: the
    // scan's own step serves there.
    if (!(increment > 0.0f) || increment == digitize::kUnset) increment = scan.lineStep;
    return increment * d;
}

void StepSideways() {
    ProfileScan& scan = g_ProfileScan;
    const float x0 = g_AxisPosition[kX];
    const float y0 = g_AxisPosition[kY];
    // Tested before the move: the clamped last step lands on the end and is probed like the
    // others, and only the next pass here finishes the scan.
    if (Reached(x0, scan.stepX, scan.endX) || Reached(y0, scan.stepY, scan.endY)) {
        Defer(8);
        return;
    }
    const float x = Clamped(x0 + scan.stepX, scan.stepX, scan.endX);
    // A Y scan picks its step anew each time, from the zone it stands in; an X scan keeps the step
    // set by Start.
    if (scan.givenX == digitize::kUnset) scan.stepY = CentreZoneStep();
    const float y = Clamped(y0 + scan.stepY, scan.stepY, scan.endY);
    // The flags also stop this move on a trip, so step 2 goes on from wherever the axes came to
    // rest.
    MovePlane(x, y, digitize::kDescentFlags);
    Defer(2);
}

void StepBack() {
    const ProfileScan& scan = g_ProfileScan;
    // stepY is the step last taken, so a Y scan goes back by the increment of its zone.
    MovePlane(g_AxisPosition[kX] - scan.stepX, g_AxisPosition[kY] - scan.stepY, digitize::kDescentFlags);
    Defer(2);
}

void Retract(int axis) {
    // Without kStopOnRelease the move runs its whole length instead of ending when the probe
    // opens.
    BackOff(axis, digitize::kClearLatches);
    Defer(9);
}

// The probe ball's radius taken off the points, in the plane of the scan axis and the
// probe axis. False when it could not be.
bool CompensateStylus(int axis) {
    const ProfileScan& scan = g_ProfileScan;
    const float radius = g_FrameScanSettings.stylusDiameter - g_FrameScanSettings.triggerAdjust;
    const bool onlyOne = Given(scan.givenX) != Given(scan.givenY);
    // No radius to take off, or no single scan axis, counts as success and leaves the points as
    // touched.
    if (!(radius > 0.0f) || !onlyOne) return true;
    const std::string path = PointFilePath();
    if (Given(scan.givenY)) {
        // The sign argument turns with the scan direction: -1 for a span of 0 or more, 1 for a
        // negative one. A result other than 1 is a failure.
        return g_CutterComp.OffsetPointFile(path.c_str(), radius, kY, axis, kX, scan.givenY >= 0.0f ? -1 : 1, 1,
                                            axis) == 1;
    }
    return g_CutterComp.OffsetPointFile(path.c_str(), radius, kX, axis, kY, scan.givenX >= 0.0f ? -1 : 1, 1, axis) ==
           1;
}

void WriteProfile(int axis) {
    const ProfileScan& scan = g_ProfileScan;
    // A stored refusal surfaces here, after the retract, and the points are not written to the
    // output file.
    if (scan.stopError != 0) {
        std::snprintf(g_LineErrorText, sizeof g_LineErrorText, "%s", scan.stopText.c_str());
        Refuse(scan.stopError);
        return;
    }
    // Must run before the points are read back, because it works on that same point file.
    const bool compensated = CompensateStylus(axis);
    std::vector<DigitizeRecord> records;
    if (!ReadPointFile(PointFilePath(), records)) {
        Refuse(interp::kErrorCouldNotOpenFile);
        return;
    }
    // "at" keeps the section header that Start may have written.
    std::FILE* out = OpenFileShared(g_ProfileScan.file.c_str(), "at");
    if (out == nullptr) {
        Refuse(interp::kErrorCouldNotOpenFile);
        return;
    }
    for (const DigitizeRecord& record : records) {
        char line[160];
        platform::FormatC(line, sizeof line, "%.3f, %.3f, %.3f\n", static_cast<double>(record.Axis[kX]),
                          static_cast<double>(record.Axis[kY]), static_cast<double>(record.Axis[axis]));
        std::fputs(line, out);
    }
    // Asked before the close, after which the stream may no longer be used.
    const bool failed = std::ferror(out) != 0;
    if (CloseFileShared(out) != 0 || failed) {
        Refuse(digitize::kErrorCouldNotCloseFile);
        return;
    }
    // Reported only after the profile is written, so the points are kept even when the
    // compensation failed.
    if (!compensated) Refuse(digitize::kErrorRadiusCompensation);
}

bool ParseProfileLine(char* text) {
    if (g_ScanType < 2) return Refuse(digitize::kErrorProbeNotEnabled);
    ProfileLine line{};
    // The name comes off first, so the argument parser does not have to deal with its letters.
    line.name = TakeFirstWord(text);
    if (!ParseAxisArguments(text, "IKD#", kSlotStep + 1)) return false;
    const auto value = [](int slot) { return g_CommandValues[slot]; };
    line.x = value(kX);
    line.y = value(kY);
    line.i = value(kSlotI);
    line.k = value(kSlotK);
    line.d = value(kSlotD);
    // Deferred lines carry # and no axis words; only a line without # must name exactly one of X
    // and Y.
    const bool stepGiven = Given(value(kSlotStep));
    line.step = stepGiven ? IntValue(value(kSlotStep)) : 0;
    if (line.step < 0 || line.step > kLastStep) return Refuse(interp::kErrorSyntax);
    // A diagonal scan has no sound step or end test: one axis at a time.
    if (!stepGiven && Given(line.x) == Given(line.y)) return Refuse(interp::kErrorSyntax);
    if (line.name.empty()) return Refuse(interp::kErrorParameterNotSpecified);
    // Copied only once the checks have passed, so a refused line leaves the previous one
    // untouched.
    g_line = line;
    if (ProbingActs()) {
        // The guard is saved before step 0 arms it.
        SaveProbeGuard();
        SaveCompensationSwitches();
    }
    return true;
}

void RunProfileStep(int axis) {
    switch (g_line.step) {
        case 0: Start(axis); break;
        case 1: FirstDescent(axis); break;
        case 2: DescendNearLastPoint(axis); break;
        case 3: AfterDescent(axis); break;
        case 4: RecordPoint(axis); break;
        case 5: LiftProbe(axis); break;
        case 6: StepSideways(); break;
        case 7: StepBack(); break;
        case 8: Retract(axis); break;
        default: WriteProfile(axis); break;
    }
}

}  // namespace

void CmdL810(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l810$")) return;
        ParseProfileLine(text);
        return;
    }
    // After a refused parse g_line still holds an older line, and without the error test its step
    // would run again.
    if (g_LineError != 0 || IsCommandDeferred() || !ProbingActs()) return;
    const int axis = ProbeAxis();
    if (axis < 0) return;
    RunProfileStep(axis);
}

void CmdL810_1(char* text) {
    // All the work is done in the call with text; the call with null text has nothing left to do.
    if (text == nullptr) return;
    if (g_ScanType < 2) {
        g_LineError = digitize::kErrorProbeNotEnabled;
        return;
    }
    const std::string name = TakeFirstWord(text);
    if (name.empty()) {
        g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    g_SectionName = name;
    // Stays set across scans until a merge by L810.2 clears it. A preview pass sets the name but
    // does not mark the section pending.
    if (g_PreviewMode.load() == 0) g_SectionPending = 1;
    // Whatever follows the name on the line is dropped.
    text[0] = '\0';
}
