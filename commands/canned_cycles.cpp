// The canned cycles: each cycle line becomes a fixed sequence of rapid and feed moves of
// the drilling axis around one move in X and Y. The cycle's own moves are absolute
// whatever the distance mode; only the X and Y move keeps the program's mode.
#include "commands/canned_cycles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_mode.h"
#include "commands/motion_steps.h"
#include "interp/state.h"
#include "motion/feed_rate.h"
#include "motion/levels/temp_program.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"
#include "motion/record_writers.h"
#include "platform/c_numbers.h"

namespace {

using interp::kUnsetValue;

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kSlotR = kAxes;      // R of G81, G82, G73, G83
constexpr int kSlotSecond = kAxes + 1;  // P of G82, Q of G73 and G83
constexpr int kSlotPitch = kAxes;  // P of G74 and G84
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
constexpr int kTempLineSize = 300;

enum class Cycle { Drill, DrillDwell, Peck, DeepPeck, TapBackward, TapForward };

bool IsTap(Cycle cycle) { return cycle == Cycle::TapBackward || cycle == Cycle::TapForward; }

const char* CycleLetters(Cycle cycle) {
    switch (cycle) {
        case Cycle::Drill: return "R";
        case Cycle::DrillDwell: return "RP";
        case Cycle::Peck:
        case Cycle::DeepPeck: return "RQ";
        default: return "P";
    }
}

float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

// The slot whose position the drilling axis reads: where the axis letter remap sends it.
int DrillPositionSlot() {
    const int axis = g_CycleAxis;
    if (g_AxisMapActive != 0 && g_AxisMapTable[axis] >= 0 && g_AxisMapTable[axis] < app::kMaxAxes) {
        return g_AxisMapTable[axis];
    }
    return axis;
}

void ParseCycle(char* text, Cycle cycle) {
    const char* letters = CycleLetters(cycle);
    if (!ParseAxisArguments(text, letters, kAxes + static_cast<int>(std::strlen(letters)))) return;
    const CommandValues& v = g_CommandValues;
    const int axisCount = GetAxisCount();
    for (int slot = 2; slot < axisCount && slot < kAxes; ++slot) {
        if (Given(v[slot])) {
            g_CycleDepth = v[slot];
            g_CycleAxis = slot;
            break;
        }
    }
    if (!Given(g_CycleDepth) || g_CycleAxis < 0) {
        g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    const float height = ProgramPosition(DrillPositionSlot());
    if (IsTap(cycle)) {
        g_CycleRPlane = height;
        if (Given(v[kSlotPitch])) g_TapPitch = v[kSlotPitch];
        return;
    }
    if (Given(v[kSlotR])) {
        g_CycleRPlane = v[kSlotR];
    } else if (!Given(g_CycleRPlane)) {
        g_CycleRPlane = height;
    }
    if ((cycle == Cycle::Peck || cycle == Cycle::DeepPeck) && Given(v[kSlotSecond])) {
        g_CyclePeckDepth = std::fabs(v[kSlotSecond]);
    }
    if (cycle == Cycle::DrillDwell) {
        if (Given(v[kSlotSecond])) {
            g_CycleDwellMs = v[kSlotSecond];
        } else if (!Given(g_CycleDwellMs)) {
            g_LineError = interp::kErrorParameterNotSpecified;
        }
    }
}

// One cycle's moves. The distance mode is absolute while it lives and comes back after.
class CycleMoves {
public:
    CycleMoves() : saved_(g_DistanceMode) {
        const bool incremental = saved_ == app::kDistanceIncremental;
        const float x = g_CommandValues[0];
        const float y = g_CommandValues[1];
        if (incremental) {
            x_ = Given(x) ? x : 0.0f;
            y_ = Given(y) ? y : 0.0f;
            bottom_ = ProgramPosition(DrillPositionSlot()) + g_CycleDepth;
        } else {
            x_ = Given(x) ? x : ProgramPosition(0);
            y_ = Given(y) ? y : ProgramPosition(1);
            bottom_ = g_CycleDepth;
        }
        g_DistanceMode = app::kDistanceAbsolute;
    }
    ~CycleMoves() { g_DistanceMode = saved_; }
    CycleMoves(const CycleMoves&) = delete;
    CycleMoves& operator=(const CycleMoves&) = delete;

    float Bottom() const { return bottom_; }
    static float R() { return g_CycleRPlane; }

    void RapidTo(float value) { DrillMove(value, motion::kFeedRapid, interp::kCodeG0); }
    void FeedTo(float value) { DrillMove(value, motion::kFeedNormal, interp::kCodeG1); }

    void MoveXY() {
        if (g_LineError != 0) return;
        ClearAxisTargets();
        g_MoveTarget[0] = x_;
        g_MoveTarget[1] = y_;
        g_DistanceMode = saved_;
        SetFeedRate(kNoAxes, -1.0f, motion::kFeedRapid);
        g_MoveKind = interp::kCodeG0;
        ExecuteMove(1, 1, 1);
        g_DistanceMode = app::kDistanceAbsolute;
    }

    // The line's F becomes the drilling axis's feed.
    static void FeedStep() {
        if (g_ProgrammedFeed <= 0.0f) return;
        char mask[motion::kFeedMaskLength + 1] = "        ";
        mask[g_CycleAxis] = '1';
        SetFeedRate(mask, g_ProgrammedFeed, motion::kFeedNormal);
    }

    static void Dwell(float seconds) {
        if (g_LineError == 0) QueueDwellSeconds(seconds);
    }

    // The drilling axis and the turning axis together, at the feed.
    void TapTo(float depth, int turningAxis, float turn) {
        if (g_LineError != 0) return;
        ClearAxisTargets();
        g_MoveTarget[g_CycleAxis] = depth;
        g_MoveTarget[turningAxis] = ProgramPosition(turningAxis) + turn;
        SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
        g_MoveKind = interp::kCodeG1;
        ExecuteMove(1, 1, 1);
    }

    // Steps 1 to 3 of the drilling cycles: above the R plane, over the hole, down to R.
    void Approach() {
        if (R() > ProgramPosition(DrillPositionSlot())) RapidTo(R());
        MoveXY();
        RapidTo(R());
    }

private:
    void DrillMove(float value, int feedMode, int moveKind) {
        if (g_LineError != 0) return;
        ClearAxisTargets();
        g_MoveTarget[g_CycleAxis] = value;
        SetFeedRate(kNoAxes, -1.0f, feedMode);
        g_MoveKind = moveKind;
        ExecuteMove(1, 1, 1);
    }

    char saved_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float bottom_ = 0.0f;
};

// The next peck's depth from the last one (unset before the first). A peck shorter than
// one step of the drilling axis counts as one step, so every peck moves the tool and the
// number of pecks stays bounded by the steps of the hole.
float NextPeck(float last, float bottom) {
    if (g_CyclePeckDepth == 0.0f) return bottom;
    const float perUnit = g_StepsPerUnit[g_CycleAxis];
    const float peck = perUnit > 0.0f ? std::max(g_CyclePeckDepth, 1.0f / perUnit) : g_CyclePeckDepth;
    const float from = Given(last) ? last : g_CycleRPlane;
    const float next = from - peck;
    // A peck too small to lower the depth at this magnitude goes straight to the bottom,
    // so the loop always ends.
    if (bottom >= next || !(next < from)) return bottom;
    return next;
}

void Drill(CycleMoves& moves, Cycle cycle) {
    moves.Approach();
    CycleMoves::FeedStep();
    moves.FeedTo(moves.Bottom());
    if (cycle == Cycle::Drill && g_CycleDwell > 0.0f) CycleMoves::Dwell(g_CycleDwell);
    if (cycle == Cycle::DrillDwell && Given(g_CycleDwellMs)) CycleMoves::Dwell(g_CycleDwellMs / 1000.0f);
    moves.RapidTo(CycleMoves::R());
}

void Peck(CycleMoves& moves, Cycle cycle) {
    moves.Approach();
    CycleMoves::FeedStep();
    const float bottom = moves.Bottom();
    float depth = kUnsetValue;
    // A stopped run drops every further record, yet a deep hole of millions of pecks
    // would still be planned peck by peck before the job could end.
    while (depth > bottom && g_LineError == 0 && !RunStoppedOrClosing()) {
        const float last = depth;
        depth = NextPeck(last, bottom);
        if (cycle == Cycle::DeepPeck && Given(last)) moves.RapidTo(last + g_CycleRetract);
        moves.FeedTo(depth);
        if (g_CycleDwell > 0.0f) CycleMoves::Dwell(g_CycleDwell);
        moves.RapidTo(cycle == Cycle::DeepPeck ? CycleMoves::R() : depth + g_CyclePeck);
    }
    if (cycle == Cycle::Peck) moves.RapidTo(CycleMoves::R());
}

void Tap(CycleMoves& moves, Cycle cycle, int turningAxis) {
    const float turn = (CycleMoves::R() - moves.Bottom()) * g_TapPitch * 360.0f * static_cast<float>(g_TapDirection);
    const float down = cycle == Cycle::TapForward ? turn : -turn;
    moves.MoveXY();
    CycleMoves::FeedStep();
    moves.TapTo(moves.Bottom(), turningAxis, down);
    moves.TapTo(CycleMoves::R(), turningAxis, -down);
}

void RunCycle(Cycle cycle) {
    // The turning axis of a tap must be one of the machine's axes.
    const int turningAxis = g_TapAxisOption;
    if (IsTap(cycle) && (turningAxis < 0 || turningAxis >= GetAxisCount() || turningAxis >= kAxes)) {
        g_LineError = interp::kErrorSyntax;
        return;
    }
    CycleMoves moves;
    if (moves.Bottom() >= CycleMoves::R()) {
        g_LineError = interp::kErrorDepthNotBelowRetract;
        return;
    }
    switch (cycle) {
        case Cycle::Drill:
        case Cycle::DrillDwell: Drill(moves, cycle); break;
        case Cycle::Peck:
        case Cycle::DeepPeck: Peck(moves, cycle); break;
        default: Tap(moves, cycle, turningAxis); break;
    }
}

void CycleCommand(char* text, Cycle cycle) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseCycle(text, cycle);
        return;
    }
    RunCycle(cycle);
}

void WriteFormatted(const char* format, auto... values) {
    char line[kTempLineSize];
    platform::FormatC(line, sizeof line, format, values...);
    WriteTempLine(line);
}

}  // namespace

void CmdG73(char* text) { CycleCommand(text, Cycle::Peck); }
void CmdG74(char* text) { CycleCommand(text, Cycle::TapBackward); }
void CmdG81(char* text) { CycleCommand(text, Cycle::Drill); }
void CmdG82(char* text) { CycleCommand(text, Cycle::DrillDwell); }
void CmdG83(char* text) { CycleCommand(text, Cycle::DeepPeck); }
void CmdG84(char* text) { CycleCommand(text, Cycle::TapForward); }

void CmdG80(char* text) {
    RequestExecuteStage();
    if (text == nullptr) SetMotionMode(interp::kCodeG0);
}

void CmdG81_1(char* text) {
    // Inside a generated program, and in previews, the rest of the line is read as words.
    const bool generatedLevel = g_JobLevel >= 0 && g_JobLevel < motion::kJobLevelCount && g_LevelKind[g_JobLevel] != 0;
    if (generatedLevel || g_PreviewMode.load() != 0) {
        CancelExecuteStage();
        return;
    }
    RequestExecuteStage();
    if (text != nullptr) {
        RewindTempProgram();
        WriteFormatted("M11 C%d", g_CycleOptionH);
        WriteFormatted("~G81 %s", text);
        WriteFormatted("M12 C%d", g_CycleOptionH);
        WriteFormatted("G4 D%.2f", static_cast<double>(g_CycleOptionW));
        text[0] = '\0';
        return;
    }
    if (g_LineError != 0) return;
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 0);
}
