// L83: move to the point, descend, retract, and write the touched height into scan.csv;
// the guard commands L800 and L801.
#include "digitize/probe_point_command.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_laser.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/move_target.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace {

// Probes one point in three deferred steps and writes the touched height as a text line. With
// text, CmdL83 only fills g_point; with null text it runs the step g_point.step names, and steps 0
// and 1 queue "L83 #1" and "L83 #2". Parsing such a line overwrites g_point, so what a later step
// needs from an earlier one is kept in g_ProbeWork and g_ScanAppend. L800 and L801 write the armed
// byte of the shared block, and L800 also closes the text file, which stays open between points.
constexpr int kSlotStep = interp::kAxisArgumentSlots;
constexpr int kSlotAppend = interp::kAxisArgumentSlots + 1;
constexpr double kSettleDwellS = 0.1;
constexpr int kSecondAxis = 1;

struct PointLine {
    int step;
    int append;
    float targets[app::kMaxAxes];
};
PointLine g_point{};

std::string StepText(int step) { return "L83 #" + std::to_string(step); }

void MoveToPointAndDescend(int axis) {
    ArmProbeGuard();
    UnsetAxisTargets();
    std::copy(std::begin(g_point.targets), std::end(g_point.targets), g_MoveTarget);
    // The stored feed of the line's feed mode: no feed of its own.
    MoveTargets(digitize::kClearLatches, 0.0f);
    if (g_LineError != 0) return;
    // Kept outside g_point because "L83 #2" carries no A word and parses as append 0.
    g_ScanAppend = g_point.append;
    // Taken between the two moves; step 1 returns to this height as an absolute machine target.
    g_ProbeWork.startHeight = g_AxisPosition[axis];
    MoveAxis(axis, -g_ProbeTravel, digitize::Place::kIncremental, digitize::Frame::kMachine,
             digitize::kDescentFlags, g_ProbeSettings.p);
}

void Retract(int axis) {
    // The descent has ended by this step, so this is where it stopped, touched or not.
    g_ProbeWork.descentEnd = g_AxisPosition[axis];
    QueueDwellSeconds(kSettleDwellS);
    // kRetractFlags latches the release without clearing, so the trip of the descent is still
    // there for step 2.
    MoveAxis(axis, g_ProbeWork.startHeight, digitize::Place::kAbsolute, digitize::Frame::kMachine,
             digitize::kRetractFlags, -1.0f);
}

// A scan.csv that cannot be opened ends the line rather than losing the point unseen.
bool OpenScanText() {
    // A file already open is kept, so the append choice counts only for the point that opens it.
    if (g_ScanTextFile != nullptr) return true;
    const std::string path = platform::JoinPath(g_ProgramFolder, "scan.csv");
    // A1 with type 2 opens with "at"; A1 with type 1 still opens with "wt" and empties the old
    // file.
    const bool append = g_ScanAppend != 0 && g_ScanType == 2;
    g_ScanTextFile = OpenFileShared(path.c_str(), append ? "at" : "wt");
    if (g_ScanTextFile == nullptr) {
        g_LineError = interp::kErrorCouldNotOpenFile;
        return false;
    }
    return true;
}

void WritePoint(int axis) {
    const bool tripped = TripLatched();
    if (tripped) g_ProbeWork.tripPosition = LatchedTripPosition(axis);
    // Type 2 needs both a trip and a release. Without them "L83 #0" starts over, and as it names
    // no axis the descent repeats where the axes stand.
    if (g_ScanType == 2 && (!tripped || !ReleaseLatched())) {
        DeferStep(StepText(0));
        return;
    }
    // A probe of type 1 that did not trip reports where its descent ended.
    const float height = tripped ? g_ProbeWork.tripPosition : g_ProbeWork.descentEnd;
    if (!OpenScanText()) return;
    char line[160];
    platform::FormatC(line, sizeof line, "%.4f, %.4f, %.4f\n", static_cast<double>(WorkPosition(0)),
                      static_cast<double>(WorkPosition(kSecondAxis)),
                      static_cast<double>(WorkValueOf(axis, height)));
    std::fseek(g_ScanTextFile, 0, SEEK_END);
    std::fputs(line, g_ScanTextFile);
    // Flushed for each point, since the file stays open and the last lines would otherwise wait in
    // the buffer.
    std::fflush(g_ScanTextFile);
}

// The deferred run of L800 and L801 refuses without a probe.
bool GuardParseDue(char* text, const char* prefix) {
    RequestExecuteStage();
    if (text == nullptr) return false;
    if (!ParseStageDue(text, prefix)) return false;
    if (g_ScanType == 0) g_LineError = digitize::kErrorProbeNotEnabled;
    return true;
}

bool GuardActs(const char* text) {
    return text == nullptr && !IsCommandDeferred() && g_PreviewMode.load() == 0 && g_SharedMemory != nullptr;
}

}  // namespace

void CloseScanTextFile() {
    if (g_ScanTextFile == nullptr) return;
    CloseFileShared(g_ScanTextFile);
    // The null pointer makes OpenScanText open the file anew and a second close do nothing.
    g_ScanTextFile = nullptr;
}

void CmdL83(char* text) {
    RequestExecuteStage();
    const int axis = ProbeAxis();
    if (axis < 0) return;
    if (text != nullptr) {
        if (g_ScanType == 0) {
            g_LineError = digitize::kErrorProbeNotEnabled;
            return;
        }
        if (!ParseAxisArguments(text, "#A", kSlotAppend + 1)) return;
        std::copy(g_CommandValues.begin(), g_CommandValues.begin() + app::kMaxAxes, g_point.targets);
        const float step = g_CommandValues[kSlotStep];
        const float append = g_CommandValues[kSlotAppend];
        g_point.step = Given(step) ? IntValue(step) : 0;
        g_point.append = Given(append) ? IntValue(append) : 0;
        // Saved at the parse, before step 0 arms the guard; later it would record the armed value.
        SaveProbeGuard();
        return;
    }
    if (!ProbingActs()) return;
    switch (g_point.step) {
        case 0: MoveToPointAndDescend(axis); break;
        case 1: Retract(axis); break;
        // The last step queues nothing after it except its own restart.
        case 2: WritePoint(axis); return;
        default: g_LineError = interp::kErrorSyntax; return;
    }
    if (g_LineError == 0) DeferStep(StepText(g_point.step + 1));
}

void CmdL800(char* text) {
    GuardParseDue(text, "l800$");
    if (!GuardActs(text)) return;
    Store(g_SharedMemory, shm::ProbeArmed, std::uint8_t{0});
    CloseScanTextFile();
}

void CmdL801(char* text) {
    GuardParseDue(text, "l801$");
    if (!GuardActs(text)) return;
    Store(g_SharedMemory, shm::ProbeArmed, std::uint8_t{1});
}
