// The steps of L802 and L803: set-up, the node's moves and the recording of its height.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/texts/messages.h"
#include "digitize/grid_scan.h"
#include "digitize/grid_scan_line.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "interp/command_protocol.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/move_target.h"
#include "platform/files.h"

namespace {

// Runs L802 and L803 as chains of small steps. A call with text parses the line into g_ScanLine; a
// call with null text runs the step held there, which typically issues one move and defers the
// text of the next step. Step 0 sizes the grid, creates scan.bin and sets the scan running, and
// node lines then enter at step 2. The trip and release latches carry the outcome of one step's
// move to the next, which records the height, goes back to an earlier step or waits for a stuck
// probe.
constexpr int kL802 = 802;
constexpr int kL803 = 803;
// Nodes along one side of a grid, at most: a scan.bin of more is refused.
constexpr double kMostNodesPerSide = 100000.0;

int ProbeAxisOfLine() { return g_ScanLine.axes[2]; }

// A grid count refused when it cannot be a grid (error 3).
bool CountsFit(double columns, double rows) {
    // A width and increment of opposite sign fail here: 10 with -0.5 gives -19 columns, while -10
    // with -0.5 gives 21 and passes. The upper limit also keeps the callers' casts to int in
    // range.
    return columns >= 1.0 && rows >= 1.0 && columns <= kMostNodesPerSide && rows <= kMostNodesPerSide;
}

// scan.bin, created before anything moves; error 35 when it cannot be.
bool CreateScanBin() {
    if (g_ScanBinFile != nullptr) CloseFileShared(g_ScanBinFile);
    const std::string path = platform::JoinPath(g_ProgramFolder, "scan.bin");
    g_ScanBinFile = OpenFileShared(path.c_str(), "wb");
    if (g_ScanBinFile == nullptr) {
        g_LineError = interp::kErrorCouldNotOpenFile;
        return false;
    }
    // The counts come from the cursor, so StartGrid must run before this. They form the 8-byte
    // header that RecordScanNode skips.
    const std::int32_t counts[2] = {g_ScanCursor.columns, g_ScanCursor.rows};
    std::fwrite(counts, sizeof counts, 1, g_ScanBinFile);
    return true;
}

void StartGrid(int kind, int columns, int rows) {
    g_ScanKind = kind;
    // The walk starts at column 0 of row 1, so the first advance lands on the first node.
    g_ScanCursor = {columns, rows, 0, 1};
    g_ScanDirection = 1;
    // The present work position is the grid's origin; node coordinates are counted from it.
    g_ProbeWork.startA = WorkPosition(g_ScanLine.axes[0]);
    g_ProbeWork.startB = WorkPosition(g_ScanLine.axes[1]);
}

void DescendAtNode() {
    DescendToBottomOrFence(ProbeAxisOfLine(), g_ScanLine.useBottom, g_ScanLine.bottom);
}

void Defer(int step) {
    // After an error nothing is deferred, and the chain ends at this step.
    if (g_LineError == 0) DeferStep(ScanStepText(step));
}

// z of a node from the trip position, in work coordinates (less the false bottom).
float NodeHeight(float trip) {
    // With a false bottom the height is measured from it: a trip at work -3.2 over a bottom of -5
    // gives 1.8. Without one it is the work coordinate itself.
    const int axis = ProbeAxisOfLine();
    float z = WorkValueOf(axis, trip);
    if (g_ScanLine.useBottom) z -= g_ScanLine.bottom;
    return z;
}

void RecordHere(float z) {
    // Takes x and y from where the axes stand, not from the values on the line.
    RecordScanNode(WorkPosition(g_ScanLine.axes[0]), WorkPosition(g_ScanLine.axes[1]), z);
}

// ---- L803 ("Up/Down")

void SetUpUpDown() {
    const float width = g_ScanLine.values[0];
    const float length = g_ScanLine.values[1];
    // The cast below drops the fraction: a width of 10 at increment 0.25 gives 41 columns, and at
    // 0.3 it gives 34.33, so 34.
    const float columns = width / g_ScanLine.incrementI + 1.0f;
    const float rows = length / g_ScanLine.incrementJ + 1.0f;
    if (!CountsFit(columns, rows)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    g_ClearAttempts = 0;
    g_ClearingProbe = 0;
    ArmProbeGuard();
    StartGrid(digitize::kScanUpDown, static_cast<int>(columns), static_cast<int>(rows));
    if (!CreateScanBin()) return;
    // Set after scan.bin is open; a failed set-up must not leave the job runner a scan to step.
    g_ScanState = digitize::kScanRunning;
    g_ProbeWork.startHeight = g_ScanLine.retract;
}

void MoveToNodeAndDescend() {
    // After a clearing move the old trip is still latched and has to go before the probe descends
    // again.
    if (g_ClearingProbe != 0) ClearTripLatch();
    UnsetAxisTargets();
    g_MoveTarget[g_ScanLine.axes[0]] = g_ScanLine.values[0];
    g_MoveTarget[g_ScanLine.axes[1]] = g_ScanLine.values[1];
    MoveTargets(0, digitize::kRapid);
    if (g_LineError == 0) DescendAtNode();
}

// Judges the node after the retract of step 3. A trip followed by a release is a reading; a
// release without a trip counts as height 0 when a false bottom is set. A trip without a release
// means the probe is still pressed, and a clearing move or a wait follows. The remaining cases
// repeat the node from step 2.
void TakeUpDownNode() {
    const int axis = ProbeAxisOfLine();
    const bool tripped = TripLatched();
    const bool released = ReleaseLatched();
    if (released || !tripped) {
        if (tripped) g_ProbeWork.tripPosition = LatchedTripPosition(axis);
        if (released && (tripped || g_ScanLine.useBottom)) {
            RecordHere(tripped ? NodeHeight(g_ProbeWork.tripPosition) : 0.0f);
            g_ClearAttempts = 0;
            g_ClearingProbe = 0;
        } else {
            Defer(2);
        }
        return;
    }
    g_ProbeWork.tripPosition = LatchedTripPosition(axis);
    // With optionU at 3, the first three stuck results each try a clearing move; the fourth resets
    // the count and waits for the probe instead. At 0 it waits at once.
    if (g_ClearAttempts < g_ProbeSettings.optionU) {
        ++g_ClearAttempts;
        MoveAxis(axis, g_ProbeWork.tripPosition - g_ClearLift, digitize::Place::kAbsolute, digitize::Frame::kMachine,
                 digitize::kLatchRelease | digitize::kStopOnRelease, digitize::kRapid);
        g_ClearingProbe = 1;
        ReportNotice(digitize::kNoticeClearingProbe);
    } else {
        g_ClearAttempts = 0;
        g_ClearingProbe = 0;
        WaitForStuckProbe();
    }
    Defer(2);
}

void RunUpDownStep() {
    const int axis = ProbeAxisOfLine();
    switch (g_ScanLine.step) {
        case 0: SetUpUpDown(); return;
        case 1:
            MoveAxis(axis, g_ProbeDepth, digitize::Place::kIncremental, digitize::Frame::kMachine,
                     digitize::kClearLatches, digitize::kRapid);
            Defer(2);
            return;
        // Node lines enter here. A repeated node comes back here too, with the same coordinates in
        // its text.
        case 2: MoveToNodeAndDescend(); Defer(3); return;
        case 3:
            // This retract lets the probe open again, and step 4 reads from the latches whether it
            // did.
            MoveAxis(axis, g_ProbeWork.startHeight, digitize::Place::kAbsolute, digitize::Frame::kMachine,
                     digitize::kRetractFlags, digitize::kRapid);
            Defer(4);
            return;
        case 4: TakeUpDownNode(); return;
        default: return;
    }
}

// ---- L802 ("Up/Down/Side")

// The scan axes at their scan feeds (F, or R for a rotary axis), the probe axis at P,
// each held to its velocity.
void ApplySideScanFeeds() {
    const auto set = [](int axis, float feed) {
        if (axis < 0 || axis >= app::kMaxAxes) return;
        // The feed is per minute and the rate per second in steps. Feed 600 on an axis limited to
        // 500, at 200 steps per unit, gives 500 / 60 * 200 = 1666 after the cast.
        const float capped = std::min(feed, g_AxisVelocity[axis]);
        g_AxisFeedRate[axis] = static_cast<std::int32_t>(capped / 60.0f * g_StepsPerUnit[axis]);
    };
    for (int n = 0; n < 2; ++n) {
        const int axis = g_ScanLine.axes[n];
        set(axis, g_AxisKinds[axis] == app::kAxisKindRotary ? g_ProbeSettings.r : g_ProbeSettings.f);
    }
    set(ProbeAxisOfLine(), g_ProbeSettings.p);
}

void SideMoveProbeAxis(float machineValue, int flags) {
    // The move below keeps the rates it finds, so the scan feeds must be set first.
    ApplySideScanFeeds();
    MoveAxis(ProbeAxisOfLine(), machineValue, digitize::Place::kAbsolute, digitize::Frame::kMachine, flags,
             digitize::kKeepRates);
}

// Gives the grid complete x and y values with height 0 before probing starts, so a node where step
// 5 finds no trip still has a usable record. It writes straight behind the header and in the row
// order RecordScanNode seeks by, so it has to follow CreateScanBin directly.
void WriteAllNodes() {
    const AutoDigitizeSettings& s = g_AutoDigitizeSettings;
    for (int row = 0; row < g_ScanCursor.rows; ++row) {
        for (int column = 0; column < g_ScanCursor.columns; ++column) {
            const float node[3] = {static_cast<float>(column) * s.incrementI + g_ProbeWork.startA,
                                   static_cast<float>(row) * s.incrementJ + g_ProbeWork.startB, 0.0f};
            std::fwrite(node, sizeof node, 1, g_ScanBinFile);
        }
    }
    std::fflush(g_ScanBinFile);
}

void SetUpUpDownSide() {
    // The added 0.001 saves a node when the division lands just under a whole number: 0.9 / 0.3 in
    // floats is 2.9999998, which would give 3 columns; with it the sum is about 4.003, giving 4.
    const double columns = (static_cast<double>(g_ScanLine.values[0]) + 0.001) / g_ScanLine.incrementI + 1.0;
    const double rows = (static_cast<double>(g_ScanLine.values[1]) + 0.001) / g_ScanLine.incrementJ + 1.0;
    if (!CountsFit(columns, rows)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    ArmProbeGuard();
    // L802 has no Q, so the walk's final retract goes back to the height the probe axis has at
    // set-up.
    g_ProbeWork.startHeight = g_AxisPosition[ProbeAxisOfLine()];
    ApplySideScanFeeds();
    StartGrid(digitize::kScanUpDownSide, static_cast<int>(columns), static_cast<int>(rows));
    ClearTripLatch();
    if (!CreateScanBin()) return;
    WriteAllNodes();
    g_ScanState = digitize::kScanRunning;
}

void TakeUpDownSideNode() {
    const int axis = ProbeAxisOfLine();
    const bool tripped = TripLatched();
    const bool released = ReleaseLatched();
    if (tripped && !released) {
        WaitForStuckProbe();
        ClearTripLatch();
        Defer(3);
        return;
    }
    if (tripped) g_ProbeWork.tripPosition = LatchedTripPosition(axis);
    if (tripped && released) {
        g_SideLiftCount = 0;
        RecordHere(NodeHeight(g_ProbeWork.tripPosition));
        return;
    }
    // No trip is latched, so lift and probe again from step 3. The lift grows with each try: with
    // h at 0.5 it is 0.5, then 1.0, then 1.5, until a recorded node resets the count.
    ++g_SideLiftCount;
    ApplySideScanFeeds();
    MoveAxis(axis, g_ProbeSettings.h * static_cast<float>(g_SideLiftCount), digitize::Place::kIncremental,
             digitize::Frame::kWork, digitize::kClearLatches, digitize::kKeepRates);
    Defer(3);
}

void RunUpDownSideStep() {
    const int axis = ProbeAxisOfLine();
    switch (g_ScanLine.step) {
        case 0: SetUpUpDownSide(); return;
        case 1: DescendAtNode(); Defer(2); return;
        case 2:
            ApplySideScanFeeds();
            UnsetAxisTargets();
            g_MoveTarget[g_ScanLine.axes[0]] = g_ScanLine.values[0];
            g_MoveTarget[g_ScanLine.axes[1]] = g_ScanLine.values[1];
            // Travels with the descent flags, so a wall met on the way latches a trip that step 3
            // can see.
            MoveTargets(digitize::kDescentFlags, digitize::kKeepRates);
            Defer(3);
            return;
        case 3:
            // A trip here came from the sideways move: back off upwards until the probe releases.
            // Otherwise the node is reached and the probe descends.
            if (TripLatched()) {
                SideMoveProbeAxis(0.0f, digitize::kClearLatches | digitize::kStopOnRelease | digitize::kLatchRelease);
                Defer(4);
            } else {
                DescendAtNode();
                Defer(5);
            }
            return;
        case 4:
            // At machine 0 or above there is no room left to lift, so wait for the probe to be
            // freed.
            if (g_AxisPosition[axis] >= 0.0f) {
                WaitForStuckProbe();
                ClearTripLatch();
            } else {
                // Adds h as clearance over the wall but stops at machine 0: from -4 with h 0.5 it
                // goes to -3.5, from -0.3 to 0. Step 2 then resumes the travel to the same node.
                SideMoveProbeAxis(std::min(g_AxisPosition[axis] + g_ProbeSettings.h, 0.0f), digitize::kClearLatches);
            }
            Defer(2);
            return;
        case 5:
            // Without a trip the chain ends here, and the record keeps the height 0 written at
            // set-up.
            if (TripLatched()) {
                SideMoveProbeAxis(0.0f, digitize::kStopOnRelease | digitize::kLatchRelease);
                Defer(6);
            }
            return;
        case 6: TakeUpDownSideNode(); return;
        default: g_LineError = interp::kErrorSyntax; return;
    }
}

void ScanCommandStage(int command, char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseScanLine(command, text);
        return;
    }
    // Outside active probing, as in preview, the line is parsed but no step runs.
    if (!ProbingActs()) return;
    if (command == kL802) {
        RunUpDownSideStep();
    } else {
        RunUpDownStep();
    }
}

}  // namespace

void CmdL802(char* text) { ScanCommandStage(kL802, text); }
void CmdL803(char* text) { ScanCommandStage(kL803, text); }
