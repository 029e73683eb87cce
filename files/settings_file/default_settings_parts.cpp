// Defaults of the override, tool, program, cycle, homing, work mode, knife, height,
// map, restart and view settings.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "files/settings_file/default_settings.h"
#include "files/settings_file/default_settings_parts.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_zero.h"
#include "data/settings/units.h"
#include "motion/compensation_maps.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Used where 0 is a usable value, so a setting nobody gave can be told from one set to 0.
constexpr float kUnset = app::kUnsetFloat;

}  // namespace

void SetOverrideDefaults() {
    g_OverrideEnabled = g_OverrideSwitch = 1;
    g_OverrideUpInput = g_OverrideDownInput = -1;
    // With a lowest percentage of 1, a feed scaled by the override slows down but does not reach
    // 0.
    g_OverrideMinPercent = g_OverrideLowPercent = 1;
    g_OverrideMaxPercent = g_OverrideHighPercent = 200;
    g_OverridePercent = g_OverrideCentrePercent = g_OverrideThirdPercent = 100;
    g_OverrideInputMode = 0;
    FillSetting(g_OverrideInputWords, 0);
    if (AppDriverSharedMemory* block = g_SharedMemory) {
        // FeedOverrideWord takes no argument and works from the override settings, so it must come
        // after the lines that set them.
        Store(block, shm::FeedOverride, FeedOverrideWord());
        Store(block, shm::MaxSpeedStep, 50);
    }
}

void SetToolDefaults() {
    g_PositionCount = g_HomeCount = 10;
    g_ToolCount = 8;
    g_PositionSheetL = g_PositionSwitch = 0;
    g_ToolChangers[0] = {2, 0.0f, 0.0f, 0.0f, 0};
    g_ToolChangers[1] = {3, 0.0f, 0.0f, 0.0f, 0};
    FillSetting(g_ToolSenseValues, 0.0f);
    g_ToolSenseSettings = {kUnset, kUnset, kUnset, kUnset, kUnset, 20.0f};
}

void SetProgramDefaults() {
    for (int k = 0; k < app::kArcAngleCount; ++k) {
        // Multiples of a quarter turn: entry 0 is 0 and entry 2 a half turn. Multiplying by k
        // rather than adding up keeps rounding errors from growing along the table.
        g_ArcAngles[k] = static_cast<float>(k) * app::kArcQuarterTurn;
    }
    FillSetting(g_ArcRadiusCorrection, 0.0f);
    g_ArcChordTolerance = 0.0005f;
    g_ArcSettings[0] = 0.01f;
    g_ArcSettings[1] = 0.002f;
    g_ArcAlwaysExpand = 0;
    g_ArcSegmentLength = 0.01f;
    g_ArcCentreMode = g_ArcModal = 0;
    g_ArcSwitch = 1;
    g_CurveFeedLimitMode = 1;
    g_CurveFeedLimits = {30.0f, 0.001f, 0.05f, 20.0f, 10.0f, 0.0f};
    std::strcpy(g_CommentChars, app::kBuiltinCommentChars);
    g_SkipChars[0] = '\0';
    g_SkipCount = 0;
    g_L203TextGiven = 0;
    // SetAxisDefaults gives the same 0 earlier. This later line wins, so a new default has to be
    // made here.
    g_ContinueDelay = 0;
    g_CommaToDecimal = 0;
    g_DistanceModeSetting = 0;
}

void SetCycleAndHomingDefaults() {
    g_CycleDwell = g_CyclePeckDepth = 0.0f;
    g_CycleRetract = g_CyclePeck = 0.05f;
    g_CycleDwellMs = kUnset;
    g_TapAxisOption = 4;
    g_TapDirection = 1;
    g_TapPitch = 10.0f;
    g_HomingRequired = 1;
    g_HomeLimitCount = 0;
    // All phase slots get full values although the phase count is set to 0 below, so a phase
    // brought into use later with only some fields given has start values in the rest.
    for (HomePhase& phase : g_HomePhases) {
        FillSetting(phase.target, kUnset);
        phase.m = 0;
        phase.d = 0.0f;
        phase.f = 50.0f;
        phase.t = 10.0f;
        phase.l = 400.0f;
        phase.r = 0.2f;
        phase.flag = 0;
    }
    g_HomePhaseCount = 0;
    FillSetting(g_HomeCoordinates, 0.0f);
    FillSetting(g_HomeAltMove, 0.0f);
    FillSetting(g_HomeCheckTolerance, 0.0f);
    g_HomeCheck = 0;
    g_LookAheadMaxLength = 0.05f;
    g_LookAheadMinCount = 10;
    g_LookAheadDeviation = 5.0f;
}

void SetWorkModeAndKnifeDefaults() {
    for (WorkModeSettings& mode : g_WorkModes) {
        FillSetting(mode.offset, kUnset);
        mode.e = 0.0f;
        mode.m = 1;
    }
    // Runs after the loop, which would overwrite it. Only the first mode gets zero offsets, and
    // only in entries 0 and 1; any other offset, in this mode or the rest, stays unset.
    g_WorkModes[0].offset[0] = g_WorkModes[0].offset[1] = 0.0f;
    g_TiltStepLength = 0.01f;
    g_SawSafeHeight = 0.1f;
    g_SawOn = 0;
    // Emptied first, so fields not assigned below are 0 even when the defaults are given a second
    // time.
    g_KnifeSettings = {};
    g_KnifeSettings.state = -1;
    g_KnifeSettings.stateValue = kUnset;
    g_KnifeSettings.z = 0.1f;
    g_KnifeSettings.n = 4;
    g_KnifeSettings.v = 2;
    g_KnifeSettings.r = 1;
    g_KnifeActive = g_KnifeSwivelMode = 0;
    if (AppDriverSharedMemory* block = g_SharedMemory) {
        Store(block, shm::KnifeAxis, -1);
        Store(block, shm::KnifeStepsPerTurn, 0);
        Store(block, shm::KnifeSpeedDivisor, 0);
    }
}

void SetHeightAndCardDefaults() {
    g_HeightAdjust = {.axis = 0, .velocity = 20.0f, .upInput = -1, .downInput = -1,
                      .optionT = 0, .enable = 0, .optionB = -1, .selectInput = -1};
    if (AppDriverSharedMemory* block = g_SharedMemory) {
        Store(block, shm::HeightHold, 0);
        // No height axis yet. AxisStepPeriod rejects -1, so HeightFeedStepPeriod returns 0 for
        // every feed until an axis is stored here.
        Store(block, shm::HeightAxis, -1);
        Store(block, shm::HeightSpeedGate, 0);
        LockedStore(block, shm::HeightTarget, 0);
        LockedStore(block, shm::HeightTargetValid, 0);
        // The velocity of 20 above is not converted here: SetHeightAdjustPeriod works out the
        // period for the axis it is given, and 0 is also what it stores when no period can be
        // formed.
        Store(block, shm::HeightSpeedDivisor, 0);
        Store(block, shm::ProbeAxis, 2);
        Store(block, shm::StopSpeedLimit, 32767);
        Store(block, shm::ProbeReadLimit, 10);
        Store(block, shm::ProbeDebounce, 0);
        Store(block, shm::FreqCountersEnabled, 0);
        // Has to name the same unit as g_MachineUnit in SetMapRestartAndViewDefaults; changing one
        // alone would leave block and settings in different units.
        Store(block, shm::UnitsPerMetre, app::kUnitsPerMetre[app::kUnitInch]);
    }
    FillSetting(g_Dio48Ports, -1);
    g_Dio24Port = -1;
    g_NumericKeypad = 1;
    g_JogTravelAdjust = 0.0001f;
    g_KeyboardPauseEnabled = 1;
}

void SetMapRestartAndViewDefaults() {
    g_AxisMap.splitRapids = 0;
    g_AxisMap.splitLength = 0.5f;
    FillSetting(g_AxisMap.spacing, 1.0f);
    FillSetting(g_AxisMap.start, 0.0f);
    FillSetting(g_AxisMap.end, 50.0f);
    // Agrees with the lines above: from 0 to 50 at a spacing of 1 makes 50 cells. Change one of
    // them and the count must follow, for example 100 at a spacing of 0.5.
    FillSetting(g_AxisMap.cellCount, 50);
    g_CutCompOptions.e = 0.0005f;
    g_CutCompOptions.tolerance[0] = 0.003f;
    g_CutCompOptions.tolerance[1] = 0.1f;
    g_RestartOptions = {0, 1, 1, 1, app::kMaxRestartEntries};
    g_MachineUnit = g_PreviousUnit = g_CurrentUnit = app::kUnitInch;
    g_UnitMarks[0] = 1;
    g_UnitMarks[1] = g_UnitMarks[2] = 0;
    g_UnitConvMode = 1;
    g_GraphicsEnabled = 1;
    g_TableExtents[0] = 0.0f;
    g_TableExtents[1] = app::kFallbackTableSize;
    g_TableExtents[2] = 0.0f;
    g_TableExtents[3] = app::kFallbackTableSize;
    g_TableWord = 0;
    FillSetting(g_TableFloats, 0.0f);
    g_TableMargin = app::kFallbackTableMargin;
    g_ViewExtentsMode = 1;
    g_TableWordsAfter[0] = 10;
    g_TableWordsAfter[1] = 0;
}
