// The moves of a tilting head: stepped through the temporary program, each step with the
// work offsets of its own attitude.
#include "commands/tilt_head_moves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_steps.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/levels/temp_program.h"
#include "motion/move_execution.h"
#include "motion/soft_limits.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/programmed_feed.h"
#include "motion/tilt_head.h"
#include "platform/c_numbers.h"

namespace {

using interp::kUnsetValue;

constexpr int kAxes = interp::kAxisArgumentSlots;
// Axis slots a stepped move carries: X, Y, Z and up to three more.
constexpr int kSteppedSlots = 6;
constexpr int kSteppedLetters = 3;
constexpr float kAttitudeLimit = 90.0f;
constexpr int kTempLineSize = 256;
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

bool InAxes(int slot) { return slot >= 0 && slot < AxisCount(); }

float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

bool Incremental() {
    return g_DistanceModeOnce == app::kDistanceIncremental ||
           (g_DistanceMode == app::kDistanceIncremental && g_DistanceModeOnce != app::kDistanceAbsolute);
}

const WorkModeSettings& Mode() { return g_WorkModes[g_WorkMode]; }

// The word of axis `slot` on the line; unset for a slot outside the axes.
float Word(int slot) { return InAxes(slot) ? g_CommandValues[slot] : kUnsetValue; }

// The absolute target of an axis word (an increment added to the program position); the
// program position when the word is missing; 0 for a slot outside the axes.
float AbsoluteTarget(int slot) {
    if (!InAxes(slot)) return 0.0f;
    const float word = g_CommandValues[slot];
    if (!Given(word)) return ProgramPosition(slot);
    return Incremental() ? ProgramPosition(slot) + word : word;
}

bool OutsideAttitude(float degrees) { return std::fabs(degrees) > kAttitudeLimit; }

// The parse stage of both: the axis words into g_CommandValues.
void ParseWords(int rapid, char* text) {
    if (rapid != 0) {
        ParseAxisArguments(text, "PHT", kAxes + 3);
    } else {
        ParseAxisArguments(text, "PHTL", kAxes + 4);
    }
}

// The line's F word for the marked axes, then the stored rates of the mode in force.
void ApplyFeeds(int rapid) {
    const int mode = rapid != 0 ? motion::kFeedRapid : motion::kFeedNormal;
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(g_FeedAxisMask, g_ProgrammedFeed, mode);
    SetFeedRate(kNoAxes, -1.0f, mode);
}

void WriteLine(const char* format, auto... values) {
    char line[kTempLineSize];
    platform::FormatC(line, sizeof line, format, values...);
    WriteTempLine(line);
}

// "F<feed><letter>" for each of `slots`, with the stored feed of `feedMode`.
void WriteAxisFeeds(const int* slots, int count, int feedMode) {
    for (int i = 0; i < count; ++i) {
        const int slot = slots[i];
        if (!InAxes(slot)) continue;
        WriteLine("F%.1f%c", static_cast<double>(g_StoredAxisFeed[feedMode][slot]), g_AxisLetters[slot]);
    }
}

// The number of steps: none longer than the step length at the tip (the tilt swings it
// through the head's length, the rotation through the pivot's radius) or along X, Y, Z.
int StepCount(const float (&start)[kSteppedSlots], const float (&target)[kSteppedSlots], int tilt, int rotation) {
    const float step = g_TiltStepLength;
    const auto delta = [&](int slot) { return slot >= 0 && slot < kSteppedSlots ? target[slot] - start[slot] : 0.0f; };
    if ((delta(tilt) == 0.0f && delta(rotation) == 0.0f) || step <= 0.0f) return 1;
    const WorkModeSettings& mode = Mode();
    const float length = mode.r + mode.h + g_WorkShifts[2][0];
    const float tiltStart = tilt >= 0 && tilt < kSteppedSlots ? start[tilt] : 0.0f;
    const float tiltEnd = tilt >= 0 && tilt < kSteppedSlots ? target[tilt] : 0.0f;
    const float radius =
        std::max(std::fabs(length * std::sin(Radians(tiltStart))), std::fabs(length * std::sin(Radians(tiltEnd))));
    double steps = std::trunc(std::max(1.0, static_cast<double>(std::fabs(Radians(delta(tilt))) * length / step)));
    steps = std::trunc(std::max(steps, static_cast<double>(std::fabs(Radians(delta(rotation))) * radius / step)));
    for (int slot = 0; slot < kSteppedLetters; ++slot) {
        steps = std::trunc(std::max(steps, static_cast<double>(std::fabs(delta(slot)) / step)));
    }
    // A count past any real move is a bad target, not a program to write.
    constexpr double kMostSteps = 10'000'000.0;
    return static_cast<int>(std::min(steps, kMostSteps));
}

}  // namespace

void TiltHeadMove(int rapid, char* text) {
    const bool tempLevel = g_JobLevel >= 0 && g_JobLevel < motion::kJobLevelCount && g_LevelKind[g_JobLevel] != 0;
    if (tempLevel) {
        TiltHeadMoveDirect(rapid, text);
    } else {
        TiltHeadMoveToTemp(rapid, text);
    }
}

void TiltHeadMoveDirect(int rapid, char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseWords(rapid, text);
        return;
    }
    if (g_LineError != 0 || !TiltHeadSelected()) return;
    const WorkModeSettings& mode = Mode();
    if ((Given(Word(mode.b)) && OutsideAttitude(AbsoluteTarget(mode.b))) ||
        (Given(Word(mode.c)) && OutsideAttitude(AbsoluteTarget(mode.c)))) {
        g_LineError = interp::kErrorIllegalValue;
        return;
    }
    ClearAxisTargets();
    for (int slot = 0; slot < AxisCount(); ++slot) {
        if (Given(g_CommandValues[slot])) SetAxisTarget(slot, g_CommandValues[slot]);
    }
    const float tilt = AbsoluteTarget(mode.b);
    const float rotation = InAxes(mode.c) ? AbsoluteTarget(mode.c) : 0.0f;
    float held[3];
    std::copy(g_WorkOffset, g_WorkOffset + 3, held);
    SetTiltWorkOffsets(TiltHeadOffsets(tilt, rotation));
    ApplyFeeds(rapid);
    g_MoveKind = rapid != 0 ? interp::kCodeG0 : interp::kCodeG1;
    ExecuteMove(1, 1, 1);
    // A refused move leaves the head where it was, so its offsets stay those of there.
    if (g_LineError != 0) {
        std::copy(held, held + 3, g_WorkOffset);
        RecomputeStepLimits();
        return;
    }
    WriteDisplayWorkMode(g_WorkMode);
}

void TiltHeadMoveToTemp(int rapid, char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseWords(rapid, text);
        return;
    }
    if (g_LineError != 0 || !TiltHeadSelected()) return;
    const WorkModeSettings& mode = Mode();
    const int tiltSlot = mode.b;
    const int rotationSlot = mode.c;
    float start[kSteppedSlots] = {};
    float target[kSteppedSlots] = {};
    for (int slot = 0; slot < kSteppedSlots && slot < AxisCount(); ++slot) {
        start[slot] = ProgramPosition(slot);
        target[slot] = AbsoluteTarget(slot);
    }
    if ((Given(Word(tiltSlot)) && OutsideAttitude(AbsoluteTarget(tiltSlot))) ||
        (Given(Word(rotationSlot)) && OutsideAttitude(AbsoluteTarget(rotationSlot)))) {
        g_LineError = interp::kErrorIllegalValue;
        return;
    }
    for (int slot = 0; slot < kSteppedSlots; ++slot) {
        if (slot != tiltSlot && slot != rotationSlot && target[slot] != start[slot]) g_FeedAxisMask[slot] = '1';
    }
    ApplyFeeds(rapid);
    const int steps = StepCount(start, target, tiltSlot, rotationSlot);
    const int lineSlots[5] = {0, 1, 2, tiltSlot, rotationSlot};
    const int levelSlots[kSteppedLetters] = {0, 1, 2};
    RewindTempProgram();
    if (rapid != 0) WriteAxisFeeds(levelSlots, kSteppedLetters, motion::kFeedRapid);
    for (int j = 0; j < steps && g_LineError == 0; ++j) {
        char line[kTempLineSize] = "L90 G1";
        for (const int slot : lineSlots) {
            // A head axis the machine does not have gets no word.
            if (!InAxes(slot) || slot >= kSteppedSlots) continue;
            const float from = start[slot];
            const float to = target[slot];
            const float value = j + 1 == steps ? to : from + static_cast<float>(j + 1) * (to - from) / static_cast<float>(steps);
            const std::size_t used = std::strlen(line);
            platform::FormatC(line + used, sizeof line - used, " %c%.4f", g_AxisLetters[slot], static_cast<double>(value));
        }
        WriteTempLine(line);
    }
    if (rapid != 0 && g_LineError == 0) {
        WriteAxisFeeds(levelSlots, kSteppedLetters, motion::kFeedNormal);
        for (const int slot : {tiltSlot, rotationSlot}) {
            if (slot >= 0 && slot < kSteppedSlots && target[slot] != start[slot]) WriteAxisFeeds(&slot, 1, motion::kFeedNormal);
        }
        WriteTempLine("G0");
    }
    if (g_LineError != 0) return;
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 0);
}
