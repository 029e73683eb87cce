// SetDefaultSettings: the settings' defaults, subject by subject, in the order given.
//
// The order matters in one place: the default feeds are set while the block's axis
// count is 8, so all eight axes get them, and the count is 4 afterwards.
#include "files/settings_file/default_settings.h"

#include <algorithm>
#include <iterator>

#include "files/settings_file/default_settings_parts.h"
#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_zero.h"
#include "data/settings/units.h"
#include "motion/compensation_maps.h"
#include "motion/feed_rate.h"
#include "motion/planner_mode.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

// Marks a limit or start position that has no value yet; 0 cannot do that, as it is a real
// coordinate.
constexpr float kUnset = app::kUnsetFloat;

void SetRuntimeDefaults() {
    ClearThreadAliveFlags();
    FillSetting(g_ScaleCentre, 0.0f);
    FillSetting(g_ScaleEnabled, 0);
    FillSetting(g_ScaleFactor, 1.0f);
    g_DistanceMode = g_DistanceModeSaved = app::kDistanceAbsolute;
    for (auto& shifts : g_WorkShifts) FillSetting(shifts, 0.0f);
    FillSetting(g_WorkOffset, 0.0f);
    FillSetting(g_LocalOffset, 0.0f);
    g_WorkMode = g_AutoRun = g_AutoRepeat = g_WatchMode = g_AutoRepeatSecond = g_AutoView = 0;
    g_SimulationUnit = 0;
    FillSetting(g_HomingPending, 0);
    FillSetting(g_HomingSecond, 0);
    g_HomingRun = 0;
    FillSetting(g_HomeStepOffset, 0);
    FillSetting(g_VirtualInputs, 0);
    FillSetting(g_VirtualInputsAtStart, 0);
    g_SubmitState = {0, 1};
    g_ManualDigitizeType = g_ToolbarHidden = g_ToolbarSize = 0;
    g_ButtonOptions = 1;
    if (AppDriverSharedMemory* block = g_SharedMemory) {
        for (int i = 0; i < 6; ++i) {
            Store(block, shm::QuadValues, i, 0);
            Store(block, shm::Reserved836, i, 0);
        }
    }
}

// Stores through the pointer without testing it, so the caller, SetAxisDefaults, makes the null
// test. The first loop runs over all kMaxAxes slots whatever the axis count, so an axis brought in
// by a larger count later already holds its start values.
void SetAxisBlockDefaults(AppDriverSharedMemory* block) {
    Store(block, shm::SlavingAllowed, 1);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        // -1 stands for no partner axis, because 0 is itself an axis number.
        Store(block, shm::MasterSlave, axis, -1);
        Store(block, shm::SlaveMaster, axis, -1);
        Store(block, shm::AxisSeparateLimits, axis, 1);
    }
    Store(block, shm::StepPulseTicks, 5);
    Store(block, shm::AuxStepMode, 1);
    // SetAxisMotionDefaults stores the default axis count only after this, so the loop covers what
    // GetAxisCount returns before that store.
    for (int axis = 0; axis < GetAxisCount(); ++axis) {
        LockedStore(block, shm::BacklashState, axis, 0);
        Store(block, shm::BacklashSteps, axis, 0);
    }
}

// One array of unset values serves all four calls, so low and high ends alike start without a
// value.
void SetLimitDefaults() {
    float unset[motion::kLimitAxes];
    FillSetting(unset, kUnset);
    SetSoftLimitLow(unset);
    SetSoftLimitHigh(unset);
    SetBoundaryLow(1, unset);
    SetBoundaryHigh(1, unset);
}

void SetAxisDefaults() {
    FillSetting(g_AxisStepChannel, -1);
    FillSetting(g_AxisSecondChannel, -1);
    SetLimitDefaults();
    g_DefaultSlowLoops = 6;
    g_SlowLoopsAlt = 60;
    g_SlowLoopsNext = 0;
    g_CornerLow = 1;
    g_CornerHigh = 5;
    g_CornerAngle = 0.0f;
    if (g_SharedMemory != nullptr) SetAxisBlockDefaults(g_SharedMemory);
    g_BacklashEnabled = 1;
    SetAxisGroup("FXY");
    SetAxisGroup("XY");
    SetAxisGroup("ZW");
    SetPlannerMode(motion::kPlannerIterative);
    g_JunctionMode = 1;
    g_CornerMode3 = 0;
    FillSetting(g_JogKeyAxis, -1);
    g_SoftLimitScreenMode = 1;
    g_ContinueDelay = 0;
    g_VectorScaleMode = 0;
    g_MatchThreshold = 0.98f;
    g_PlannerVariant = 2;
    FillSetting(g_FileStartPosition, kUnset);
    FillSetting(g_JobStartPosition, kUnset);
}

void SetAxisMotionDefaults() {
    FillSetting(g_AxisRapidAccel, 200.0f);
    FillSetting(g_AxisFeedAccel, 200.0f);
    FillSetting(g_AxisFeedAccelSet, 200.0f);
    FillSetting(g_StepsPerUnit, app::kDefaultStepsPerUnit);
    FillSetting(g_AxisVelocity, 99999.0f);
    FillSetting(g_AxisSpeedLow, 10.0f);
    FillSetting(g_AxisSpeedMedium, 100.0f);
    FillSetting(g_AxisSpeedHigh, 300.0f);
    FillSetting(g_AxisAccelScale, 1.0f);
    g_MaxStepRate = 75000;
    g_MaxStepRateLaser = 0;
    g_RapidMode = app::kFullRapidMode;
    g_RapidScale = 1.0f;
    g_RapidLock = 1;
    g_RapidJogOption = 0;
    FillSetting(g_AxisWords, 0);
    g_AuxPerFeed = 0.0f;
    SetDefaultFeeds(1.0f);
    FillSetting(g_AxisJumpSpeed, 20);
    // SetDefaultFeeds puts back the count it found, so this store is what leaves the block at 4
    // axes.
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::AxisCount, app::kDefaultAxisCount);
    g_MaxJogTravel = 720.0f;
    g_MaxTargetValue = 99999.0f;
    FillSetting(g_AxisHasBrake, 0);
    g_AnyAxisBrake = 0;
    g_RotaryWrap = {0, 1};
    g_HoldAllAxes = 1;
    // Without a block, demo is false and the ordinary loop count applies. The null test must stay
    // in front of the load, since && stops there.
    const bool demo = g_SharedMemory != nullptr && Load(g_SharedMemory, shm::DemoMode) != 0;
    g_LoopsPerInterrupt = demo ? app::kDemoLoopsPerInterrupt : app::kDefaultLoopsPerInterrupt;
    if (g_SharedMemory != nullptr) {
        LockedStore(g_SharedMemory, shm::LoopsPerInterrupt, g_LoopsPerInterrupt);
    }
}

}  // namespace

// Widens the axis count, sets two feeds for each of two groups of axes, then puts the count back.
// Anything that reads the block's count in between sees 8. With no block the four feeds are still
// set and the count steps drop out.
void SetDefaultFeeds(float factor) {
    AppDriverSharedMemory* block = g_SharedMemory;
    const int axisCount = block != nullptr ? Load(block, shm::AxisCount) : 0;
    if (block != nullptr) Store(block, shm::AxisCount, app::kMaxAxes);
    // Each character place is an axis: a 1 selects it and a blank passes it over, so this mask
    // names axes 0 and 1. A factor of 25.4 would make the rapid feed 200 * 25.4 = 5080.
    SetFeedRate("11      ", 200.0f * factor, motion::kFeedRapid);
    SetFeedRate("11      ", 100.0f * factor, motion::kFeedNormal);
    // This mask is the complement of the one above, so together they give each of the eight axes
    // both feeds exactly once.
    SetFeedRate("  111111", 100.0f * factor, motion::kFeedRapid);
    SetFeedRate("  111111", 50.0f * factor, motion::kFeedNormal);
    if (block != nullptr) Store(block, shm::AxisCount, axisCount);
}

// Some groups join file names to g_ProgramFolder as they run, so it must be filled before this
// call.
void SetDefaultSettings() {
    SetRuntimeDefaults();
    SetAxisDefaults();
    SetAxisMotionDefaults();
    SetOverrideDefaults();
    SetToolDefaults();
    SetOutputDefaults();
    SetProgramDefaults();
    SetCycleAndHomingDefaults();
    SetWorkModeAndKnifeDefaults();
    SetHeightAndCardDefaults();
    SetHeightControlDefaults();
    SetDigitizeDefaults();
    SetLaserScanDefaults();
    SetMapRestartAndViewDefaults();
    SetScreenAndFileDefaults();
    SetScreenDefaults();
}

// The calls go by the group that holds a setting, not by the subject that gave its default, so
// this list does not pair line by line with SetDefaultSettings. A default placed in a group
// without a call here would keep its value after a reset.
void ResetDefaultSettings() {
    ResetAxisSettings();
    ResetMotionSettings();
    ResetLimitSettings();
    ResetGcodeSettings();
    ResetCommandSettings();
    ResetToolSettings();
    ResetRuntimeSettings();
    ResetUnitSettings();
    ResetSoftLimits();
    ResetFeedRateState();
    ResetPlannerMode();
    ResetCompensationMaps();
    ResetDigitizeSettings();
    ResetScreenSettings();
    ResetConverterSettings();
}
