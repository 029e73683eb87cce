// The straight motion commands G0, G0.1, G1, G1.9 and G53.
#include "interp/motion_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/settings_axes.h"
#include "app/settings_laser.h"
#include "app/settings_motion.h"
#include "app/settings_runtime.h"
#include "app/settings_tools.h"
#include "app/settings_workmodes.h"
#include "app/startup.h"
#include "app/stored_positions.h"
#include "interp/axis_arguments.h"
#include "interp/command_protocol.h"
#include "interp/motion_mode.h"
#include "interp/motion_steps.h"
#include "interp/state.h"
#include "motion/axis_positions.h"
#include "motion/display_writers.h"
#include "motion/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/job_levels.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/move_transform.h"
#include "motion/planner_mode.h"
#include "motion/programmed_feed.h"
#include "motion/record_writers.h"
#include "motion/segment_positions.h"
#include "motion/shared/shared_fields.h"
#include "motion/state.h"

namespace {

using interp::kUnsetValue;

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kTiltHeadKind = 5;

bool Given(float value) { return value != kUnsetValue; }

// The moves of a tilting head, a tangential knife, a rotating saw and rotary wrapping
// are not part of this controller yet: a line that needs one is refused rather than
// moved as a plain straight move.
bool RefuseUnbuilt(bool needed) {
    if (needed) g_LineError = interp::kErrorNotImplemented;
    return needed;
}

bool TiltHeadSelected() {
    return g_WorkMode >= 0 && g_WorkMode < app::kWorkModeCount && g_WorkModes[g_WorkMode].kind == kTiltHeadKind;
}

bool KnifeEngaged() { return g_KnifeActive != 0 || g_KnifeSwivelMode != 0; }

// Each commanded axis slot of the parse stage becomes a target.
void TargetCommandedAxes() {
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (Given(g_CommandValues[slot])) SetAxisTarget(slot, g_CommandValues[slot]);
    }
}

// L in percent, clamped to 1..100, becomes the laser word of the following records.
void ApplyLaserPower(float percent) {
    percent = std::clamp(percent, 1.0f, 100.0f);
    const float clock = static_cast<float>(Load(g_SharedMemory, shm::TickClock)) * static_cast<float>(g_LaserClockFactor);
    g_PendingLaserId = static_cast<int>(percent / 100.0f * g_LaserFeedFraction * clock);
    WriteDisplayLaserPower(percent);
}

bool WrapsRotaryTarget() {
    if (g_RotaryWrap.on == 0) return false;
    for (int slot = 0; slot < kAxes; ++slot) {
        if (g_AxisKinds[slot] == app::kAxisKindRotary && Given(g_MoveTarget[slot])) return true;
    }
    return false;
}

void FeedMove() {
    const int index = PositionIndex();
    if (index == interp::kBadPosition) return;
    RestoreStoredRates(motion::kFeedNormal);
    g_MoveKind = interp::kCodeG1;
    if (index == interp::kNoPosition) {
        if (Given(g_CommandValues[interp::kSlotL])) ApplyLaserPower(g_CommandValues[interp::kSlotL]);
        TargetCommandedAxes();
        ApplyLineFeed(motion::kFeedNormal);
        if (RefuseUnbuilt(WrapsRotaryTarget())) return;
        ExecuteMove(1, 1, 1);
    } else if (IsHomeIndex(index)) {
        MoveToHome(index);
    } else {
        MoveToStoredPosition(index, motion::kFeedNormal);
    }
}

// The position in units at which the axis counter reads `steps`: the nearest value whose
// truncated step count matches, found in small steps from steps / perUnit.
float UnitsForSteps(float steps, float perUnit) {
    float units = steps / perUnit;
    const float delta = std::fabs(units) >= 1000.0f ? 0.001f : 0.0001f;
    const auto count = [&] { return std::trunc(units * perUnit); };
    for (int i = 0; i < 20 && steps < count(); ++i) units -= delta;
    for (int i = 0; i < 20 && steps > count(); ++i) units += delta;
    return units;
}

// One rapid of G53, in machine coordinates.
void MachineRapid(const float* ends, AxisPick pick, bool lineFeed) {
    g_MoveKind = interp::kMoveKindMachine;
    MoveAxes(ends, pick, lineFeed ? motion::kFeedRapid : -1, 0, 0);
}

void MoveInMachineCoordinates(int index) {
    float ends[kAxes];
    const bool axisWords = AnyAxisValue();
    for (int slot = 0; slot < kAxes; ++slot) {
        const float word = g_CommandValues[slot];
        if (index == interp::kNoPosition) {
            ends[slot] = axisWords ? word : (IsVerticalAxis(slot) ? 0.0f : kUnsetValue);
        } else {
            const float stored = StoredAxisValue(index, slot);
            // Axis words are offsets from the record; an axis it does not store stays put.
            ends[slot] = !axisWords ? stored : (Given(stored) && Given(word) ? stored + word : kUnsetValue);
        }
    }
    if (index == interp::kNoPosition || axisWords || g_PositionRecords[index].lift == 0) {
        MachineRapid(ends, AllAxes, true);
        return;
    }
    float lift[kAxes];
    for (int slot = 0; slot < kAxes; ++slot) lift[slot] = IsVerticalAxis(slot) ? 0.0f : kUnsetValue;
    MachineRapid(lift, AllAxes, false);
    MachineRapid(ends, LevelAxes, true);
    MachineRapid(ends, IsVerticalAxis, true);
}

// The stages of G0 and G53: the words in the parse stage (kBadPosition then); in the
// execute stage the record the line names, or kBadPosition when it cannot move.
int RapidStage(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "PHT", kAxes + 3);
        return interp::kBadPosition;
    }
    const int index = PositionIndex();
    if (index == interp::kBadPosition || RefuseUnbuilt(KnifeEngaged())) return interp::kBadPosition;
    return index;
}

}  // namespace

void CmdG0(char* text) {
    if (RefuseUnbuilt(TiltHeadSelected())) return;
    const int index = RapidStage(text);
    if (index == interp::kBadPosition) return;
    RestoreStoredRates(motion::kFeedRapid);
    g_MoveKind = interp::kCodeG0;
    if (index == interp::kNoPosition) {
        TargetCommandedAxes();
        // A feed word on a rapid line sets the rapid rate of the commanded axes.
        ApplyLineFeed(motion::kFeedRapid);
        ExecuteMove(1, 1, 1);
    } else if (IsHomeIndex(index)) {
        MoveToHome(index);
    } else {
        MoveToStoredPosition(index, motion::kFeedRapid);
    }
}

void CmdG0_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "PHT", kAxes + 3);
        return;
    }
    float heldAt[kAxes];
    std::copy(g_AxisPosition, g_AxisPosition + kAxes, heldAt);
    g_MoveKind = interp::kCodeG0;
    // The lift and the return are machine positions, so they are absolute in G91 too.
    const auto rapid = [](int mapping) {
        ApplyLineFeed(motion::kFeedRapid);
        RestoreStoredRates(motion::kFeedRapid);
        ForceAbsoluteOnce();
        ExecuteMove(mapping, mapping, mapping);
    };
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (IsVerticalAxis(slot)) SetAxisTarget(slot, 0.0f);
    }
    rapid(0);
    if (g_LineError != 0) return;
    TargetCommandedAxes();
    rapid(1);
    if (g_LineError != 0) return;
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        if (IsVerticalAxis(slot)) SetAxisTarget(slot, heldAt[slot]);
    }
    rapid(0);
}

void CmdG1(char* text) {
    if (RefuseUnbuilt(TiltHeadSelected())) return;
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseAxisArguments(text, "PHTL", kAxes + 4)) return;
        if (KnifeEngaged() && g_KnifeSettings.configured == 0) {
            g_LineError = interp::kErrorKnifeNotEnabled;
        } else if (g_SawOn != 0 && g_SawMode == 0) {
            g_LineError = interp::kErrorSawNotEnabled;
        } else if (g_InverseTimeMode != 0 && std::strchr(text, 'F') == nullptr) {
            g_LineError = interp::kErrorInverseTimeNeedsF;
        }
        return;
    }
    if (RefuseUnbuilt(KnifeEngaged() || g_SawOn != 0)) return;
    FeedMove();
}

void CmdG1_9(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseAxisArguments(text, "", kAxes)) return;
        const bool incremental = g_DistanceMode != app::kDistanceAbsolute || g_DistanceModeOnce == app::kDistanceIncremental;
        for (int slot = 0; slot < kAxes && incremental; ++slot) {
            if (Given(g_CommandValues[slot])) g_CommandValues[slot] += static_cast<float>(g_SegmentEndSteps[slot]);
        }
        return;
    }
    ForceAbsoluteOnce();
    g_JunctionMode = 0;
    const std::uint8_t backlash = g_BacklashEnabled;
    g_BacklashEnabled = 0;
    for (int slot = 0; slot < kAxes; ++slot) {
        g_BacklashOverride[slot] = 0;
        Store(g_SharedMemory, shm::BacklashSteps, slot, 0);
    }
    RestoreStoredRates(motion::kFeedNormal);
    ClearAxisTargets();
    for (int slot = 0; slot < kAxes; ++slot) {
        const float steps = g_CommandValues[slot];
        if (!Given(steps) || g_StepsPerUnit[slot] == 0.0f) continue;
        SetAxisTarget(slot, UnitsForSteps(steps, g_StepsPerUnit[slot]));
    }
    if (g_ProgrammedFeed > 0.0f) SetFeedRate(g_FeedAxisMask, g_ProgrammedFeed, motion::kFeedNormal);
    g_MoveKind = interp::kCodeG1;
    ExecuteMove(0, 0, 0);
    g_BacklashEnabled = backlash;
}

void CmdG53(char* text) {
    const int index = RapidStage(text);
    if (index == interp::kBadPosition) return;
    if (index != interp::kNoPosition && IsHomeIndex(index)) return;
    RestoreStoredRates(motion::kFeedRapid);
    MoveInMachineCoordinates(index);
}

void QueueDwellOrWait() {
    const float seconds = g_MoveTarget[motion::kTargetDwell];
    const bool wait = !Given(seconds);
    if (wait) {
        const char* bracket = std::strchr(g_LineBuffer, '[');
        if (bracket != nullptr) std::memmove(g_LineBuffer, bracket, std::strlen(bracket) + 1);
    }
    if (wait || std::trunc(seconds * 200.0f) > 0.0f) QueueDwell(DisplayWritePosition(), 0, 1);
}
