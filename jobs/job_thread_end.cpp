// The end steps of the job thread: stop notices, motors, work mode, tools and the words
// put back for the next job.
#include <cstdint>
#include <string>

#include "data/settings/current_tools.h"
#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_devices.h"
#include "data/state/next_line_peek.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/settings/stored_positions.h"
#include "machine/input_actions.h"
#include "machine/override_log.h"
#include "machine/timed_override.h"
#include "data/state/registers.h"
#include "motion/axis_masks.h"
#include "motion/display/display_records.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_state.h"
#include "motion/feed_rate.h"
#include "motion/knife_move.h"
#include "data/state/job_mode.h"
#include "jobs/job_runner.h"
#include "jobs/job_thread_steps.h"
#include "motion/linear_planner.h"
#include "motion/move_transform.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

// Stop codes the engine reports in StopCodeActive.
constexpr int kStopByInput = 1;
constexpr int kStopByLimit = 2;
constexpr int kStopByProbe = 3;

constexpr float kUnsetTarget = 1e8f;

// The tool length offset a changer's tool gives: the tool's height and height offset
// from the library when the changer reads them (M), else the register the card names.
float ReachedToolOffset(int changer, int tool) {
    if (g_ToolChangers[changer].m != 0) {
        // Tool numbers count from 1 to g_ToolCount inclusive. A number outside that range, or an
        // absent library, gives a zero offset, so ToolRecordIndex is not used for a tool that has
        // no record.
        if (tool < 1 || tool > g_ToolCount || g_PositionRecords == nullptr) return 0.0f;
        const PositionRecord& record = g_PositionRecords[ToolRecordIndex(tool)];
        return record.toolHeight + record.heightOffset;
    }
    const int reg = Load(g_SharedMemory, shm::ToolOffsetReached, changer);
    // The register number comes from the card, so it is checked before it indexes g_Registers; one
    // out of range means no offset.
    return reg >= 0 && reg < machine::kRegisterCount ? g_Registers[reg] : 0.0f;
}

}  // namespace

void ReportAbort(int stopCode) {
    if (stopCode == kStopByInput) {
        const std::string input = InputActionName();
        // Without a name for the input a different notice is used, one that takes no text.
        if (input.empty()) {
            ReportNotice(32);
        } else {
            ReportNotice(27, input);
        }
    } else if (stopCode == kStopByLimit) {
        const int limitHit = Load(g_SharedMemory, shm::LimitHit);
        // LimitHit counts from 1 with two numbers per axis, odd ones taking notice 28 and even
        // ones 29. So 3 and 4 both give axis 1: (4 - 1) / 2 = 1, and 4 is even, hence notice 29. A
        // value of 0 also divides to axis 0, which is why the next test asks for limitHit > 0.
        const int axis = (limitHit - 1) / 2;
        // The axis bound must be tested before the letter is read. An axis with a blank letter
        // cannot be named, so the raw number is shown instead.
        if (limitHit > 0 && axis < GetAxisCount() && g_AxisLetters[axis] != ' ') {
            ReportNotice(limitHit % 2 == 1 ? 28 : 29, std::string(1, g_AxisLetters[axis]));
        } else {
            ReportNotice(30, std::to_string(limitHit));
        }
    } else if (stopCode == kStopByProbe) {
        ReportNotice(31);
    } else {
        return;
    }
    // Reached only after one of the three causes was reported, as any other code has returned by
    // now.
    if (g_CommandLineJob == 0) ReportNotice(37, std::to_string(g_ShownLine.load()));
}

void RestoreDualMotorMasks() {
    AppDriverSharedMemory* b = g_SharedMemory;
    for (int axis = 0; axis < GetAxisCount(); ++axis) {
        // An axis with a single motor keeps the masks it has.
        if (Load(b, shm::AxisDualMotor, axis) == 0) continue;
        // One mask drives both motors: with motor 1 on bit 0x01 and motor 2 on 0x04, the axis
        // steps with 0x05.
        Store(b, shm::AxisStepMask, axis, Load(b, shm::Motor1StepMask, axis) | Load(b, shm::Motor2StepMask, axis));
        Store(b, shm::AxisDirMask, axis, Load(b, shm::Motor1DirMask, axis) | Load(b, shm::Motor2DirMask, axis));
        const std::int32_t low = Load(b, shm::Motor1LowLimitMask, axis) | Load(b, shm::Motor2LowLimitMask, axis);
        const std::int32_t high = Load(b, shm::Motor1HighLimitMask, axis) | Load(b, shm::Motor2HighLimitMask, axis);
        Store(b, shm::LowLimitMask, axis, low);
        // The base copy gets the same value as the working mask, so neither still holds the bits
        // of one motor alone.
        Store(b, shm::LowLimitMaskBase, axis, low);
        Store(b, shm::HighLimitMask, axis, high);
        Store(b, shm::HighLimitMaskBase, axis, high);
    }
    // Runs after the loop, when the limit masks of all two-motor axes are whole again.
    DeriveInputMasks();
}

void TakeShownWorkMode() {
    const int mode = g_ShownWorkMode.load();
    // The range test guards against a shown mode that is no real one. When the mode has not
    // changed, the offsets are left alone too.
    if (mode < 0 || mode >= kDisplayWorkModeCount || mode == g_WorkMode) return;
    g_WorkMode = mode;
    // The planner and the display size their axis arrays separately, so the loop stops at the
    // shorter one.
    for (int axis = 0; axis < app::kMaxAxes && axis < kDisplayAxes; ++axis) {
        g_WorkOffset[axis] = g_ShownWorkOffset[axis].load();
    }
}

void TakeToolsReached() {
    const int present[app::kToolChangerCount] = {g_ToolChanger1Present, g_ToolChanger2Present};
    bool changed = false;
    for (int changer = 0; changer < app::kToolChangerCount; ++changer) {
        if (present[changer] == 0) continue;
        const int tool = LockedLoad(g_SharedMemory, shm::ToolReached, changer);
        // An unchanged tool is skipped, which also leaves its present offset untouched.
        if (tool == g_CurrentTool[changer]) continue;
        // The tool number is taken over before the axis is checked, so a changer without a valid
        // axis still updates its current tool but shifts nothing.
        g_CurrentTool[changer] = tool;
        const int axis = g_ToolChangers[changer].axis;
        if (axis < 0 || axis >= app::kMaxAxes) continue;
        // The shift is replaced, not added to, so offsets of successive tools do not pile up:
        // after 12.5, a tool of 10 gives 10.
        g_WorkShifts[axis][0] = ReachedToolOffset(changer, tool);
        g_WorkOffset[axis] = g_WorkShifts[axis][0];
        changed = true;
    }
    // Once for all changers, and only when an offset moved.
    if (changed) RecomputeStepLimits();
}

void ClearFeedMarkers() {
    g_InverseTimeMode = 0;
    g_RotaryFeed.on = 0;
    g_DistanceModeOnce = 0;
}

void ResetAfterJob() {
    // What the torch commands set aside for the job: the timed override's percentage comes
    // back, and no early torch-off or end-of-cut peek outlives the job; so does the log.
    EndTimedOverrideWithJob();
    g_ActiveThcConfig.EarlyOffArmed = 0;
    g_TorchNextLineTest = 0;
    CloseOverrideLog();
    g_LineTextOn = 1;
    // Overwrites whatever the job left in the block with the value of the height setting.
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::HeightHold, g_HeightAdjust.enable);
    g_JogInProgress = 0;
    int direction = 0;
    JogLimitTarget(direction, kUnsetTarget);
    ForgetKnifeState();
    ClearFeedMarkers();
    g_SubmitState.submitter = 1;
}
