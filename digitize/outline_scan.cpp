// L811: the steps of an outline scan, from the first move toward the wall to the output.
#include "digitize/outline_scan.h"
#include "digitize/outline_output.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/job_levels.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "data/texts/messages.h"
#include "digitize/grid_scan_line.h"
#include "digitize/point_file.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/motion_codes.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/arc_planner.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

// Runs L811 as a chain of steps. CmdL811 parses a line into g_line and later runs the function of
// its step number; that function usually queues one move and defers an L811 line with the next
// number, so the following step sees where the move ended. The usual round is 4 to orbit, 5 to
// judge it, 6 to record the touch, 8 to test for closing, then 4 again; 10 writes the output.
// g_OutlineScan and g_LastArcCentre carry the state from line to line, and the trip and release
// latches tell how a move ended.
OutlineScan g_OutlineScan{};
float g_LastArcCentre[2] = {0.0f, 0.0f};
int g_DoOutlineScan = 0;

namespace {

constexpr int kX = 0;
constexpr int kY = 1;
// The slots follow the order of the letters in "IT#N", the list ParseOutlineLine hands to
// ParseArguments; change both together.
constexpr int kSlotI = 0;
constexpr int kSlotT = 1;
constexpr int kSlotStep = 2;
constexpr int kSlotN = 3;
constexpr int kLastStep = 10;
constexpr int kSlotArcI = 10;
constexpr int kSlotArcJ = 11;
constexpr int kSlotArcK = 12;
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
constexpr float kDegree = 3.1415927f / 180.0f;
// How far past the start, against the X direction, the outline must get to have left it.
constexpr float kLeftStart = 0.01f;

// One parsed L811 line: filled by the call of CmdL811 that has text, used by the later call
// without text.
struct OutlineLine {
    float i;
    int type;
    int step;
    std::string name;
};
OutlineLine g_line{};

bool Refuse(int error) {
    g_LineError = error;
    return false;
}

// Orbits run clockwise when the directions have opposite signs.
bool OppositeSigns() { return (XDirection() < 0) != (YDirection() < 0); }
float OutlineFeed() { return g_OutlineScanSettings.feed; }

void Defer(int step) {
    if (g_LineError == 0) DeferStep("L811 N\"" + g_line.name + "\" #" + std::to_string(step));
}

// The latched trip of X and Y in work coordinates.
void LatchedTripXY(float (&c)[2]) {
    // At 800 steps per unit a latched count of 1600 is machine 2.0, from which WorkValueOf takes
    // the offsets. An axis without a scale gives machine 0 instead of a division by zero.
    const auto at = [](int axis, std::int32_t steps) {
        const float perUnit = g_StepsPerUnit[axis];
        return WorkValueOf(axis, perUnit != 0.0f ? static_cast<float>(steps) / perUnit : 0.0f);
    };
    c[0] = at(kX, Load(g_SharedMemory, shm::ProbeTripA));
    c[1] = at(kY, Load(g_SharedMemory, shm::ProbeTripB));
}

void WorkXY(float (&p)[2]) {
    p[0] = WorkPosition(kX);
    p[1] = WorkPosition(kY);
}

// An arc in XY to the work position (x, y) about the centre at `offset` from the current
// position, at the outline feed; the planner's centre is kept as the last arc centre.
void ArcMove(float x, float y, const float (&offset)[2], bool clockwise, int flags) {
    // Cleared first, so that no axis word of an earlier move travels along with the arc.
    UnsetAxisTargets();
    g_MoveTarget[kX] = x;
    g_MoveTarget[kY] = y;
    g_MoveTarget[kSlotArcI] = offset[0];
    g_MoveTarget[kSlotArcJ] = offset[1];
    // The program's plane and centre mode are modal: the arc needs XY and a centre relative to the
    // current position, so both are held here and put back once the move is planned.
    const ArcPlane plane = g_ArcPlane;
    const int centreMode = g_ArcCentreMode;
    g_ArcPlane = {1, kX, kY};
    g_ArcCentreMode = 0;
    g_DistanceModeOnce = app::kDistanceAbsolute;
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
    SetCappedFeed(OutlineFeed());
    g_MoveKind = clockwise ? interp::kCodeG2 : interp::kCodeG3;
    g_ProbeFlagsNext = flags;
    g_ProbingMotion = 1;
    ExecuteMove(1, 1, 1);
    // The expansion's last line puts the modal G2 or G3 back; centre words left behind
    // would make it another whole circle.
    for (int slot = kSlotArcI; slot <= kSlotArcK; ++slot) g_MoveTarget[slot] = interp::kUnsetValue;
    // Taken after ExecuteMove, which plans the arc. The next steps run from other lines and derive
    // their angle, radius and centre offset from this copy.
    g_LastArcCentre[0] = g_ArcCentre.x;
    g_LastArcCentre[1] = g_ArcCentre.y;
    g_ArcPlane = plane;
    g_ArcCentreMode = centreMode;
}

void ArcCentreWork(float (&c)[2]) {
    c[0] = WorkValueOf(kX, g_LastArcCentre[0]);
    c[1] = WorkValueOf(kY, g_LastArcCentre[1]);
}

// The last arc's centre as an offset from the current position.
void LastCentreOffset(float (&offset)[2]) {
    // Both terms are machine positions, so the work and local offsets must not be applied here.
    offset[0] = g_LastArcCentre[0] - g_AxisPosition[kX];
    offset[1] = g_LastArcCentre[1] - g_AxisPosition[kY];
}

// The frame variant stores X mirrored (12.5 becomes -12.5) and a height of 0, whatever z is. A
// closed file and a failed write both set the line error, and the caller then returns without
// planning further.
bool AppendPoint(const float (&c)[2], float z) {
    OutlineScan& scan = g_OutlineScan;
    const int axis = ProbeAxis();
    const bool frame = FrameVariant();
    const DigitizeRecord record =
        PointRecord(app::kDigitizeLine, frame ? -c[0] : c[0], c[1], axis, frame ? 0.0f : z, 1);
    if (scan.pointFile == nullptr || !AppendPointRecord(scan.pointFile, record)) {
        return Refuse(digitize::kErrorCouldNotCloseFile);
    }
    return true;
}

// g_LineDisplayOff is 0 only while the notice is reported, then gets its earlier value back.
void ReportWithLineDisplay(int notice) {
    const int lineDisplayOff = g_LineDisplayOff;
    g_LineDisplayOff = 0;
    ReportNotice(notice);
    g_LineDisplayOff = lineDisplayOff;
}

// ---- the steps

void Start() {
    OutlineScan& scan = g_OutlineScan;
    g_ClearAttempts = 0;
    scan.increment = scan.incrementArg = g_line.i;
    scan.outputType = g_line.type;
    std::string name = g_line.name;
    // Only type 0 gets an extension; for the other types the N word must bring its own.
    if (scan.outputType == 0) name += ".txt";
    scan.output = OutputPath(name);
    g_OutlineDigitizeFile = g_line.name;
    // Closed before the pointer is overwritten and the file opened again, or the handle of an
    // earlier scan would be lost.
    CloseOutlinePointFile();
    const std::string path = PointFilePath();
    // Mode "w+b" empties the file, so points of an earlier scan cannot mix with this one, and the
    // same handle can read them back.
    scan.pointFile = OpenFileShared(path.c_str(), "w+b");
    if (scan.pointFile == nullptr) {
        Refuse(interp::kErrorCouldNotOpenFile);
        return;
    }
    ArmProbeGuard();
    // Step 2 decides by the trip latch, so a trip from before the scan is dropped here.
    ClearTripLatch();
    Defer(1);
}

void Approach() {
    // A provisional start; FirstTouch replaces it with the position of the touch.
    WorkXY(g_OutlineScan.start);
    // An initialYMove of 50 gives +50 or -50. A Y direction of 0 counts as negative here and in
    // step 2, so the back-off still reverses the approach.
    const float distance = g_OutlineScanSettings.initialYMove * (YDirection() > 0 ? 1.0f : -1.0f);
    MoveAxis(kY, distance, digitize::Place::kIncremental, digitize::Frame::kWork, digitize::kDescentFlags,
             OutlineFeed());
    Defer(2);
}

void BackOffFromFirstTouch() {
    // The approach ran its whole length without a touch: there is no outline to follow, so the
    // scan goes straight to the output.
    if (!TripLatched()) {
        Defer(10);
        return;
    }
    const float distance = g_OutlineScanSettings.initialYMove * (YDirection() > 0 ? -1.0f : 1.0f);
    MoveAxis(kY, distance, digitize::Place::kIncremental, digitize::Frame::kWork,
             digitize::kLatchRelease | digitize::kStopOnRelease, OutlineFeed());
    Defer(3);
}

void FirstTouch() {
    OutlineScan& scan = g_OutlineScan;
    // The probe is still closed after the back-off. After the wait the approach is made again from
    // step 1, because no usable touch has been recorded.
    if (!ReleaseLatched()) {
        WaitForStuckProbe();
        Defer(1);
        return;
    }
    if (FrameVariant()) scan.increment = g_FrameScanFileSettings.outlineIncrement[0];
    float c[2];
    LatchedTripXY(c);
    const int axis = ProbeAxis();
    // The start is the latched touch, not the position after the back-off, because ClosingTest
    // compares later touches with it.
    scan.start[0] = c[0];
    scan.start[1] = c[1];
    if (!AppendPoint(c, WorkPosition(axis))) return;
    scan.last[0] = c[0];
    scan.last[1] = c[1];
    // The centre lies half an increment away, so the increment is the circle's diameter: 4 with a
    // negative X direction gives an offset of -2.
    scan.orbitOffset[0] = XDirection() < 0 ? -scan.increment / 2.0f : scan.increment / 2.0f;
    scan.orbitOffset[1] = 0.0f;
    Defer(4);
}

// The target is the current position, which makes the arc a whole circle about orbitOffset unless
// a touch ends it sooner. AfterOrbit tells the two cases apart by the trip latch.
void Orbit() {
    ArcMove(WorkPosition(kX), WorkPosition(kY), g_OutlineScan.orbitOffset, OppositeSigns(), digitize::kDescentFlags);
    Defer(5);
}

// The frame's outline increment of the zone the scan has reached in Y; unchanged outside
// both zones.
void ResetIncrement() {
    OutlineScan& scan = g_OutlineScan;
    if (!FrameVariant()) {
        scan.increment = scan.incrementArg;
        return;
    }
    const FrameScanFileSettings& s = g_FrameScanFileSettings;
    const float y = WorkPosition(kY);
    const float y0 = scan.start[1];
    const auto reached = [&](float start) {
        // A zone whose start is unset is never reached. Otherwise, with a positive Y direction, a
        // first touch at Y 10 and a zone start of 30, the zone begins at Y 40.
        if (start == digitize::kUnset) return false;
        return YDirection() > 0 ? y >= y0 + start : y <= y0 - start;
    };
    if (reached(s.outlineStart[1])) scan.increment = s.outlineIncrement[1];
    // Tested last, so the second zone wins where both have been reached.
    if (reached(s.outlineStart[2])) scan.increment = s.outlineIncrement[2];
}

float BackoffAngle() { return FrameVariant() ? 90.0f : g_OutlineScanSettings.backOffDegrees; }

// A latched trip means the orbit met the wall, and the probe goes back along the same circle.
// Without one the circle was completed, and only the next centre is worked out.
void AfterOrbit() {
    OutlineScan& scan = g_OutlineScan;
    float c[2];
    float p[2];
    ArcCentreWork(c);
    WorkXY(p);
    if (TripLatched()) {
        float a = std::atan2(p[1] - c[1], p[0] - c[0]);
        const bool opposite = OppositeSigns();
        // The turn is against the orbit. With opposite signs the orbit ran clockwise, so a stop at
        // 30 degrees with a back-off of 90 gives a target at 120 degrees, reached
        // counter-clockwise about the same centre.
        a += (opposite ? 1.0f : -1.0f) * BackoffAngle() * kDegree;
        const float r = std::hypot(p[0] - c[0], p[1] - c[1]);
        float offset[2];
        LastCentreOffset(offset);
        // Chosen before step 6, which sizes the next orbit with it.
        ResetIncrement();
        // State 2 means the outline has closed and one more touch was wanted; this is that touch,
        // and ClosingTest may now end the scan.
        if (scan.loopState == 2) scan.loopState = 3;
        ArcMove(c[0] + r * std::cos(a), c[1] + r * std::sin(a), offset, !opposite,
                digitize::kLatchRelease | digitize::kStopOnRelease);
        Defer(6);
        return;
    }
    // The whole circle missed the wall: the next orbit a quarter turn on.
    float a = std::atan2(c[1] - scan.last[1], c[0] - scan.last[0]);
    // For directions other than 0 the quarter turn goes the way the orbit runs: plus 90 degrees
    // when the signs agree, minus 90 when they differ.
    const bool plus = (XDirection() < 0) != (YDirection() > 0);
    a += (plus ? 90.0f : -90.0f) * kDegree;
    const float inc2 = scan.increment * scan.increment;
    // Each axis has its own length, half the root of the squared increment plus the squared
    // distance from the last position. With increment 4, no such distance and the missed centre at
    // (2, 0) from there, a plus turn puts the next centre at (0, 2).
    scan.orbitOffset[0] = std::sqrt(inc2 + (p[0] - scan.last[0]) * (p[0] - scan.last[0])) / 2.0f * std::cos(a);
    scan.orbitOffset[1] = std::sqrt(inc2 + (p[1] - scan.last[1]) * (p[1] - scan.last[1])) / 2.0f * std::sin(a);
    Defer(4);
}

// The height of the bottom centre profile where it reaches `y`, in machine terms of the
// probe axis; the current height when bcenter.txt is not the frame output's profile.
bool BottomCentreHeight(float y, float& z) {
    const int axis = ProbeAxis();
    z = WorkPosition(axis);
    const std::string path = platform::JoinPath(g_ProgramFolder, "bcenter.txt");
    std::FILE* in = OpenFileShared(path.c_str(), "rt");
    if (in == nullptr) return Refuse(interp::kErrorCouldNotOpenFile);
    char line[256];
    const std::string header = std::string("[") + g_FrameScanFileName + "\n";
    // The comparison ignores case. An empty file or another header skips the loop and leaves z at
    // the current height, which is not an error.
    bool matches = std::fgets(line, sizeof line, in) != nullptr && strcasecmp(line, header.c_str()) == 0;
    while (matches && std::fgets(line, sizeof line, in) != nullptr) {
        if (line[std::strspn(line, " \t\r\n")] == '\0') continue;
        double px = 0.0;
        double py = 0.0;
        double pz = 0.0;
        if (!ReadThreeValues(line, px, py, pz)) continue;
        // The first line at or past y is taken, without interpolation: in the positive direction a
        // y of 12 between lines at 10 and 15 gets the height of 15. This needs the lines in scan
        // order; past the last one z keeps the current height.
        const bool reached = YDirection() > 0 ? py >= y : py <= y;
        if (reached) {
            z = static_cast<float>(pz) + g_LocalOffset[axis] + g_WorkOffset[axis];
            break;
        }
    }
    if (CloseFileShared(in) != 0) return Refuse(digitize::kErrorCouldNotCloseFile);
    return true;
}

// Tries to free a probe that stayed closed by running the last circle on to the touch and backing
// off again. With optionU 2 this happens twice; the next call waits for the operator instead. The
// count runs on through the scan until it is used up or Start zeroes it.
void ClearStuckProbe() {
    if (g_ClearAttempts < g_ProbeSettings.optionU) {
        ++g_ClearAttempts;
        g_ClearingProbe = 1;
        ReportWithLineDisplay(digitize::kNoticeClearingProbe);
        float trip[2];
        LatchedTripXY(trip);
        float offset[2];
        LastCentreOffset(offset);
        // Forced before the arc is queued: once queued the engine may latch at any time.
        RunUnderInterruptLock([] {
            // The forced trip makes step 5 treat the arc as a touch and back off once more.
            Store(g_SharedMemory, shm::ProbeTripped, std::uint8_t{1});
            Store(g_SharedMemory, shm::ProbeReleased, std::uint8_t{0});
        });
        ArcMove(trip[0], trip[1], offset, OppositeSigns(), digitize::kLatchRelease);
        Defer(5);
        return;
    }
    g_ClearAttempts = 0;
    g_ClearingProbe = 0;
    WaitForStuckProbe();
    // After the wait the next orbit keeps the centre of the last circle, now measured from where
    // the probe stands.
    LastCentreOffset(g_OutlineScan.orbitOffset);
    Defer(4);
}

void AfterBackOff() {
    OutlineScan& scan = g_OutlineScan;
    // The probe counts as stuck only when a touch was latched and no release followed it.
    if (!ReleaseLatched() && TripLatched()) {
        ClearStuckProbe();
        return;
    }
    g_ClearingProbe = 0;
    float c[2];
    float p[2];
    // From here c is the touch on the wall and p the place where the back-off ended; the two must
    // not be swapped.
    LatchedTripXY(c);
    WorkXY(p);
    const int axis = ProbeAxis();
    float z = WorkPosition(axis);
    if (FrameVariant() && !BottomCentreHeight(c[1], z)) return;
    // The direction from the last position to the new touch is taken as the way along the wall,
    // and the next centre is set off from p in that direction.
    const float a = std::atan2(c[1] - scan.last[1], c[0] - scan.last[0]);
    const float inc2 = scan.increment * scan.increment;
    // The further the back-off went, the larger the circle, so that it can reach the wall again.
    // Increment 3 with a back-off of 4 in X and 0 in Y gives lengths 2.5 and 1.5; at an angle of 0
    // the offset is (2.5, 0).
    scan.orbitOffset[0] = std::sqrt(inc2 + (p[0] - c[0]) * (p[0] - c[0])) / 2.0f * std::cos(a);
    scan.orbitOffset[1] = std::sqrt(inc2 + (p[1] - c[1]) * (p[1] - c[1])) / 2.0f * std::sin(a);
    // Replaced only now, because the angle above needs the previous position.
    scan.last[0] = p[0];
    scan.last[1] = p[1];
    if (scan.loopState == 0) {
        // With a negative X direction and a start at X 5, a touch at 5.01 or beyond marks the
        // start as left.
        const bool left = XDirection() < 0 ? c[0] >= scan.start[0] + kLeftStart : c[0] <= scan.start[0] - kLeftStart;
        if (left) scan.loopState = 1;
    }
    if (scan.recordingDone == 0 && !AppendPoint(c, z)) return;
    // A half turn ends here, after the point that crossed the start has been recorded.
    if (g_OutlineScanSettings.fullTurn == 0 && scan.loopState > 0) {
        Defer(10);
        return;
    }
    // In the frame variant the probe axis follows the height found for this touch before the next
    // orbit; otherwise the height stays as it is.
    if (FrameVariant()) {
        MoveAxis(axis, z - g_FrameScanFileSettings.probeLength, digitize::Place::kAbsolute, digitize::Frame::kWork,
                 digitize::kDescentFlags, OutlineFeed());
    }
    Defer(8);
}

// Ends a full turn. The first touch near the start stops the recording and asks for one more orbit
// aimed at the start; AfterOrbit turns state 2 into 3 at its touch, and if that is near the start
// too, step 10 follows. Otherwise orbiting goes on.
void ClosingTest() {
    OutlineScan& scan = g_OutlineScan;
    float c[2];
    float p[2];
    LatchedTripXY(c);
    WorkXY(p);
    const float* s = scan.start;
    const bool nearStart = std::hypot(c[0] - s[0], c[1] - s[1]) <= scan.increment;
    // The first touches are near the start as well, so loopState must show that the outline has
    // left it.
    if (g_OutlineScanSettings.fullTurn != 0 && scan.loopState > 0 && nearStart) {
        const float a = std::atan2(s[1] - c[1], s[0] - c[0]);
        // Squared distances along X from position to start and from position to touch. With 3 and
        // 4 the root is 5 and the centre's length 2.5.
        const float dx = (s[0] - p[0]) * (s[0] - p[0]) + (p[0] - c[0]) * (p[0] - c[0]);
        const float dy = (s[1] - p[1]) * (s[1] - p[1]) + (p[1] - c[1]) * (p[1] - c[1]);
        scan.orbitOffset[0] = std::sqrt(dx) / 2.0f * std::cos(a);
        scan.orbitOffset[1] = std::sqrt(dy) / 2.0f * std::sin(a);
        scan.last[0] = p[0];
        scan.last[1] = p[1];
        scan.recordingDone = 1;
        if (scan.loopState == 1) scan.loopState = 2;
        Defer(scan.loopState == 3 ? 10 : 4);
        return;
    }
    Defer(4);
}

// Runs about the centre of the last arc, so an arc must have been planned before. No step here
// defers number 9; a line has to name it.
void OrbitFromProgram() {
    float c[2];
    float p[2];
    ArcCentreWork(c);
    WorkXY(p);
    const float a = std::atan2(p[1] - c[1], p[0] - c[0]);
    const float r = std::hypot(p[0] - c[0], p[1] - c[1]);
    float offset[2];
    LastCentreOffset(offset);
    // The first case returns to the current position, a whole circle. The second ends at its
    // mirror image in X about the centre: from 30 degrees the arc goes to 150.
    if (OppositeSigns()) {
        ArcMove(c[0] + r * std::cos(a), c[1] + r * std::sin(a), offset, false, digitize::kDescentFlags);
    } else {
        ArcMove(c[0] - r * std::cos(a), c[1] + r * std::sin(a), offset, true, digitize::kDescentFlags);
        g_OutlineScan.loopState = 1;
    }
    Defer(5);
}

bool ParseOutlineLine(char* text) {
    if (g_ScanType < 2) return Refuse(digitize::kErrorProbeNotEnabled);
    if (ParseArguments(text, "IT#N") == nullptr) return false;
    OutlineLine line{};
    const char* name = g_ArgumentSlots[kSlotN];
    if (name == nullptr || name[0] == '\0') return Refuse(interp::kErrorParameterNotSpecified);
    line.name = name;
    const float i = ArgumentValue(kSlotI);
    const float type = ArgumentValue(kSlotT);
    const float step = ArgumentValue(kSlotStep);
    line.step = Given(step) ? IntValue(step) : 0;
    if (line.step < 0 || line.step > kLastStep) return Refuse(interp::kErrorSyntax);
    if (!Given(step)) {
        // Without an increment the orbit would have no size, without a type no output.
        if (!Given(i) || !Given(type)) return Refuse(interp::kErrorParameterNotSpecified);
        // A line without a step number begins a new scan, so the loop state of the last one must
        // go.
        g_OutlineScan.loopState = 0;
        g_OutlineScan.recordingDone = 0;
    }
    // An orbit of no size never meets the wall: the scan would circle on the spot.
    if (Given(i) && !(i > 0.0f)) return Refuse(interp::kErrorSyntax);
    line.i = Given(i) ? i : g_OutlineScan.incrementArg;
    line.type = Given(type) ? IntValue(type) : g_OutlineScan.outputType;
    if (Given(i)) g_OutlineScan.increment = g_OutlineScan.incrementArg = i;
    if (Given(type)) g_OutlineScan.outputType = line.type;
    // Set after all checks, so a refused line never replaces the one in use.
    g_line = line;
    // Saved while parsing, before Start arms the guard, so that the job's end can put the earlier
    // value back.
    if (ProbingActs()) {
        SaveProbeGuard();
        SaveCompensationSwitches();
    }
    return true;
}

void RunOutlineStep() {
    switch (g_line.step) {
        case 0: Start(); break;
        case 1: Approach(); break;
        case 2: BackOffFromFirstTouch(); break;
        case 3: FirstTouch(); break;
        case 4: Orbit(); break;
        case 5: AfterOrbit(); break;
        case 6: AfterBackOff(); break;
        case 8: ClosingTest(); break;
        case 9: OrbitFromProgram(); break;
        case 10: WriteOutlineOutput(); break;
        // Step 7 passes the range check in ParseOutlineLine but has no function, and is refused
        // here.
        default: Refuse(interp::kErrorSyntax); break;
    }
}

}  // namespace

void CmdL811(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l811$")) return;
        ParseOutlineLine(text);
        return;
    }
    // The step runs only when the line has no error, is not itself waiting to be deferred, and
    // probing acts.
    if (g_LineError != 0 || IsCommandDeferred() || !ProbingActs()) return;
    // Steps index arrays with the probe axis; ProbeAxis has already set the error when it is out
    // of range.
    if (ProbeAxis() < 0) return;
    RunOutlineStep();
}

void CloseOutlinePointFile() {
    if (g_OutlineScan.pointFile == nullptr) return;
    CloseFileShared(g_OutlineScan.pointFile);
    // Cleared so that a second call, at the job's end or a reset, does nothing.
    g_OutlineScan.pointFile = nullptr;
}

void ResetOutlineScan() {
    // Must come before the assignment, which would drop the open handle.
    CloseOutlinePointFile();
    g_OutlineScan = OutlineScan{};
    g_LastArcCentre[0] = g_LastArcCentre[1] = 0.0f;
    g_DoOutlineScan = 0;
}
