// G28: the generated homing program, its deferral, and the homing run's phase loop.
//
// The run sets no position: the program's L28 line does, once the machine has run every
// homing move (L28 waits for it).
#include "machine/homing_command.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "machine/axis_remap_commands.h"
#include "machine/configured_limits.h"
#include "machine/deferred_stage.h"
#include "machine/homing_engine.h"
#include "motion/compensation_maps.h"
#include "motion/display/display_queue.h"
#include "motion/levels/temp_program.h"
#include "motion/move_target.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "platform/c_numbers.h"

namespace {

constexpr float kNotInPhase = app::kUnsetFloat;
constexpr int kProgramLineSize = 300;

int Axes() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

bool Preview() { return g_PreviewMode.load() != 0; }

// Lines from CNC.TMP (or a file it calls) run the homing itself; any other level only
// writes the program that does.
bool TempProgramLevel() {
    return g_LevelKind[std::clamp(g_JobLevel, 0, motion::kJobLevelCount - 1)] != motion::kLevelUserFile;
}

// What the program must switch off around the homing run, and on again after it.
struct SwitchedOff {
    bool axisMaps = false;
    bool surfaceMap = false;
    bool gridMap = false;
    bool softLimits = false;
};

SwitchedOff WhatIsOn() {
    SwitchedOff on;
    for (int axis = 0; axis < Axes(); ++axis) {
        if (g_AxisMap.configured != 0 && g_AxisMap.axisInEffect[axis] != 0) on.axisMaps = true;
    }
    on.surfaceMap = g_SurfaceMap.area.inEffect != 0;
    on.gridMap = g_GridMap.area.inEffect != 0;
    on.softLimits = SoftLimitsEnabled();
    return on;
}

void WriteLine(const char* format, auto... values) {
    char line[kProgramLineSize];
    platform::FormatC(line, sizeof line, format, values...);
    WriteTempLine(line);
}

// "L28" and the home coordinate of each selected axis, from the argument text's letters.
// False, with the parse error set, when the letters cannot be read.
bool HomeCoordinatesLine(const char* text, std::string& line) {
    char copy[kProgramLineSize];
    platform::FormatC(copy, sizeof copy, "%s", text);
    if (!ParseAxisArguments(copy, "", interp::kAxisArgumentSlots)) return false;
    const bool anyNamed = AnyAxisValue();
    line = "L28";
    for (int axis = 0; axis < Axes(); ++axis) {
        if (anyNamed && !Given(g_CommandValues[axis])) continue;
        char item[48];
        platform::FormatC(item, sizeof item, "%c%.4f", g_AxisLetters[axis],
                          static_cast<double>(g_HomeCoordinates[axis]));
        line += item;
    }
    return true;
}

void WriteHomingProgram(char* text) {
    const SwitchedOff on = WhatIsOn();
    RewindTempProgram();
    if (on.axisMaps) WriteTempLine("L600");
    if (on.surfaceMap) WriteTempLine("L610");
    if (on.gridMap) WriteTempLine("L620");
    if (on.softLimits) WriteTempLine("L21");
    if (g_HomeLimitCount != 0) WriteLine("L901 D%d", g_HomeLimitCount);
    WriteLine("G28 %s", text);
    if (g_HomeLimitCount != 0) WriteTempLine("L901");
    std::string coordinates;
    if (!HomeCoordinatesLine(text, coordinates)) return;
    WriteTempLine(coordinates.c_str());
    if (on.axisMaps) WriteTempLine("L601");
    if (on.surfaceMap) WriteTempLine("L611");
    if (on.gridMap) WriteTempLine("L621");
    if (on.softLimits) WriteTempLine("L20");
    text[0] = '\0';
}

// The machine's state the homing moves must not inherit, then the program as the next
// level.
void RunHomingProgram() {
    if (g_LineError != 0) return;
    g_OverridePercent = g_OverrideCentrePercent;
    if (g_SharedMemory != nullptr) {
        const std::uint16_t word = FeedOverrideWord();
        RunUnderInterruptLock([&] {
            Store(g_SharedMemory, shm::FeedOverride, word);
            Store(g_SharedMemory, shm::HeightHold, 0);
        });
    }
    g_OverrideChanged = 1;
    g_KnifeSwivelMode = 0;
    g_KnifeActive = 0;
    g_KnifeSettings.state = -1;
    g_LaserMode = 0;
    g_LaserOn = 0;
    g_MoveKind = interp::kCodeG0;
    ClearAxisLetterRemap();
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 0);
}

// The phase values of every axis homed and not yet finished.
struct HomingAxes {
    HomingFlags homed{};
    HomingValues distance{};
    HomingValues backOff{};
    HomingValues slowFeed{};
};

void FinishHomed(HomingAxes& axes) {
    HomeFinish(axes.homed, axes.distance, axes.backOff, axes.slowFeed);
    std::fill(std::begin(axes.homed), std::end(axes.homed), 0);
}

// The axes of phase `phase` among `selected`; a phase homing on the second motors'
// switches hands them to the card first.
bool TakePhaseAxes(int phase, const HomingFlags& selected, HomingFlags& inPhase, HomingAxes& axes) {
    const HomePhase& values = g_HomePhases[phase];
    bool any = false;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        inPhase[axis] = 0;
        if (axis >= Axes() || selected[axis] == 0 || values.target[axis] == kNotInPhase) continue;
        inPhase[axis] = axes.homed[axis] = 1;
        axes.distance[axis] = values.target[axis];
        axes.backOff[axis] = values.r;
        axes.slowFeed[axis] = values.t;
        any = true;
        if (values.flag == 0) continue;
        RunUnderInterruptLock([&] {
            Store(g_SharedMemory, shm::LowLimitMaskBase, axis, Load(g_SharedMemory, shm::Motor2LowLimitMask, axis));
            Store(g_SharedMemory, shm::HighLimitMaskBase, axis, Load(g_SharedMemory, shm::Motor2HighLimitMask, axis));
        });
        QueueCommandRecord(machine::kCommandMotor2Low, axis, 0, 0, 0, 0, DisplayWritePosition());
        QueueCommandRecord(machine::kCommandMotor2High, axis, 0, 0, 0, 0, DisplayWritePosition());
        QueueDwellSeconds(machine::kHomingDwellS);
    }
    return any;
}

// Every axis's configured switches, both motors' on a gantry whose motors have their own.
void ConfiguredSwitchesBack() {
    RestoreConfiguredLimitMasks();
    QueueCommandRecord(machine::kCommandConfiguredLimits, 0, 0, 0, 0, 0, DisplayWritePosition());
    QueueDwellSeconds(machine::kHomingDwellS);
}

void HomingRun() {
    g_HomingActive = 1;
    g_HomingRun = 1;
    HomingFlags selected{};
    const bool anyNamed = AnyAxisValue();
    for (int axis = 0; axis < Axes(); ++axis) selected[axis] = !anyNamed || Given(g_CommandValues[axis]) ? 1 : 0;
    const char distanceMode = g_DistanceMode;
    g_DistanceMode = app::kDistanceIncremental;
    // The phases' distances are measured from the switches: a program's scaling must not
    // stretch them.
    float scales[app::kMaxAxes];
    std::copy(std::begin(g_ScaleFactor), std::end(g_ScaleFactor), scales);
    std::fill(std::begin(g_ScaleFactor), std::end(g_ScaleFactor), 1.0f);
    HomingAxes axes;
    for (int phase = 0; phase < app::kHomePhaseCount && g_LineError == 0; ++phase) {
        HomingFlags inPhase{};
        if (!TakePhaseAxes(phase, selected, inPhase, axes)) continue;
        HomePhaseAxes(phase, inPhase);
        // Finishing here finishes every axis homed so far, earlier phases' too: none of
        // them may be finished a second time from its home offset.
        if (g_HomePhases[phase].m != 0 && g_LineError == 0) FinishHomed(axes);
    }
    if (g_LineError == 0) FinishHomed(axes);
    ConfiguredSwitchesBack();
    std::copy(std::begin(scales), std::end(scales), g_ScaleFactor);
    g_DistanceMode = distanceMode;
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::HeightHold, 0);
    // After an error the job end clears g_HomingActive; g_HomingRun, which lets moves
    // past the homing and soft-limit checks, never outlasts the run.
    if (g_LineError == 0) g_HomingActive = 0;
    g_LineBuffer[0] = '\0';
    g_HomingRun = 0;
}

}  // namespace

void CmdG28(char* text) {
    RequestExecuteStage();
    if (Preview()) {
        if (text != nullptr) ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (!TempProgramLevel()) {
        if (text != nullptr) {
            WriteHomingProgram(text);
        } else {
            RunHomingProgram();
        }
        return;
    }
    if (text != nullptr) {
        if (ParseStageDue(text, "g28$")) ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (IsCommandDeferred() || g_SharedMemory == nullptr || g_LineError != 0) return;
    HomingRun();
}
