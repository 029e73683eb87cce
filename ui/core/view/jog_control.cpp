// Jog start, jog stop and the lines they submit.
#include "ui/core/view/jog_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/height_step_periods.h"
#include "data/state/axis_positions.h"
#include "data/state/job_mode.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "data/texts/messages.h"
#include "machine/input_actions.h"
#include "motion/run_control.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "ui/core/view/jog_modes.h"

namespace uicore {

// Keeps a held flag and a direction for each axis, set by OnJogStart and cleared by OnJogStop, and
// builds a continuous move from whatever is held at that moment. OnJogStart checks the axis and
// the input actions, then submits a step, submits a continuous line, asks a running jog to
// decelerate, or steers the height axis of a running job. A submitted line has fixed end points,
// so a change of the held axes during a jog goes through a deceleration stop.
int g_JogHeld[kJogAxisSlots] = {};
int g_JogHeldDirection[kJogAxisSlots] = {};

namespace {

constexpr int kNoticeAborted = 27;
constexpr int kNoticeSoftLow = 33;
constexpr int kNoticeSoftHigh = 34;
constexpr int kNoticeBoundaryLow = 35;
constexpr int kNoticeBoundaryHigh = 36;
constexpr int kErrorForcedLimit = 40;
constexpr int kLimitKindForced = 3;
constexpr float kAtLimitTolerance = 0.001f;
constexpr int kFirstContinuousMode = 5;
constexpr int kLastContinuousMode = 7;

bool AxisPresent(int axis) {
    // The range is tested before the axis is used as an index, because it comes straight from a
    // message word. Without shared memory every axis counts as absent.
    if (g_SharedMemory == nullptr || axis < 0 || axis >= kJogAxisSlots) return false;
    return Load(g_SharedMemory, shm::AxisPresent, axis) != 0;
}

std::string Letter(int axis) { return std::string(1, g_AxisLetters[axis]); }

void ReportLimit(int axis, int direction, int kind) {
    if (kind == kLimitKindForced) {
        ReportMessage(app::kReportError, kErrorForcedLimit, Letter(axis).c_str(), 0);
        return;
    }
    const bool boundary = kind == motion::kLimitKindBoundary;
    const int code = direction == 1 ? (boundary ? kNoticeBoundaryHigh : kNoticeSoftHigh)
                                    : (boundary ? kNoticeBoundaryLow : kNoticeSoftLow);
    ReportNotice(code, Letter(axis));
}

bool ContinuousMode() { return g_JogMode >= kFirstContinuousMode && g_JogMode <= kLastContinuousMode; }

// The input actions refuse motion: the notice names the stop condition or the input
// function, and the request they raised is dropped.
bool InputsRefuseJog() {
    if (CheckInputActions(1, 1) == 0) return false;
    ReportNotice(kNoticeAborted, InputActionName());
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::InputStopRequest, 0);
    return true;
}

bool AdjustWhileRunning(int axis) {
    if (g_HeightAdjust.optionT == 0 || g_SharedMemory == nullptr) return false;
    return Load(g_SharedMemory, shm::HeightAxis) == axis;
}

}  // namespace

// A machine position of 120 with a local offset of 10 and a work offset of 50 gives 60.
float ProgramPosition(int axis) { return g_AxisPosition[axis] - g_LocalOffset[axis] - g_WorkOffset[axis]; }

float ContinuousJogTarget(int axis, int direction) {
    int kind = motion::kLimitKindNone;
    float target = DistanceToLimit(axis, direction == 1 ? 1 : 0, kind);
    // A result of 1e8 or more means no limit in that direction, so the configured travel stands in
    // and no limit kind is left to report.
    if (std::fabs(target) >= kNoJogTarget) {
        kind = motion::kLimitKindNone;
        target = direction == 1 ? g_MaxJogTravel : -g_MaxJogTravel;
    }
    // Pulls the target back from the limit: a plus limit of 300 with an adjustment of 0.5 gives
    // 299.5, a minus limit of 0 gives 0.5.
    target += direction == 1 ? -g_JogTravelAdjust : g_JogTravelAdjust;
    if (kind == motion::kLimitKindNone) return target;
    const float position = ProgramPosition(axis);
    // The tolerance keeps rounding from producing a tiny move at the limit: with a target of
    // 299.5, a position of 299.4995 already counts as there.
    const bool atLimit = direction == 1 ? position >= target - kAtLimitTolerance : position <= target + kAtLimitTolerance;
    if (!atLimit) return target;
    ReportLimit(axis, direction, kind);
    return kNoJogTarget;
}

bool JogContinuousCommand(JogScreen& screen) {
    float targets[kJogAxisSlots];
    float travel = kNoJogTarget;
    for (int axis = 0; axis < kJogAxisSlots; ++axis) {
        targets[axis] = g_JogHeld[axis] != 0 ? ContinuousJogTarget(axis, g_JogHeldDirection[axis]) : kNoJogTarget;
        // The shortest distance among the held axes becomes the common travel. With one axis at 10
        // aiming for 300 and another at 50 aiming for 100, travel is 50 and they end at 60 and
        // 100.
        if (targets[axis] != kNoJogTarget) travel = std::min(travel, std::fabs(targets[axis] - ProgramPosition(axis)));
    }
    std::string line = "L90 L310";
    bool any = false;
    for (int axis = 0; axis < kJogAxisSlots; ++axis) {
        if (targets[axis] == kNoJogTarget) {
            // An axis that cannot move loses its held flag, so a later restart doesn't try it
            // again until it is pressed anew.
            g_JogHeld[axis] = 0;
            continue;
        }
        const float end = ProgramPosition(axis) + (g_JogHeldDirection[axis] == 1 ? travel : -travel);
        char word[64];
        std::snprintf(word, sizeof word, " %c%.8f", g_AxisLetters[axis], static_cast<double>(end));
        line += word;
        any = true;
    }
    if (!any) return false;
    // Set before the line is submitted, because submission is handled before it returns and the
    // start and stop handlers tell a screen jog from other jobs by this flag.
    g_JogContinuous = 1;
    screen.SubmitJogLine(line);
    return true;
}

void JogStepCommand(JogScreen& screen, int axis, int direction) {
    if (IsMachineBusy()) return;
    char line[64];
    const float step = direction == 1 ? g_JogStep : -g_JogStep;
    // The sign is carried by the step: 0.1 in the minus direction on axis X gives "L91 L311
    // X-0.1000".
    std::snprintf(line, sizeof line, "L91 L311 %c%4.4f", g_AxisLetters[axis], static_cast<double>(step));
    screen.SubmitJogLine(line);
}

void OnJogStart(JogScreen& screen, std::intptr_t wParam) {
    const int axis = static_cast<int>(wParam & 0xFFFF);
    // Undoes JogWord: 65538 is axis 2, direction 1. A high half other than 1 is taken as minus.
    const int direction = static_cast<int>((wParam >> 16) & 0xFFFF) == 1 ? 1 : 0;
    if (!AxisPresent(axis)) return;
    g_JogInProgress = 1;
    if (InputsRefuseJog()) return;
    if (!ContinuousMode()) {
        JogStepCommand(screen, axis, direction);
        return;
    }
    // Flag and direction must be stored before JogContinuousCommand runs, since it reads the axes
    // to move from these arrays and takes no axis itself.
    g_JogHeld[axis] = 1;
    g_JogHeldDirection[axis] = direction;
    if (!IsMachineBusy()) {
        JogContinuousCommand(screen);
    } else if (g_JogContinuous.load() != 0) {
        // The job's end restarts the jog with every held axis.
        RequestDecelStop();
    } else if (AdjustWhileRunning(axis)) {
        SetHeightAdjustPeriod(axis);
        int way = direction == 1 ? 1 : -1;
        JogLimitTarget(way, kNoJogTarget);
    }
}

void OnJogStop(JogScreen& screen, std::intptr_t wParam) {
    screen.FocusView();
    if (g_HeightAdjust.optionT != 0) {
        int none = 0;
        // Direction 0 ends a height move on any release, whichever axis the word names.
        JogLimitTarget(none, kNoJogTarget);
    }
    const int axis = static_cast<int>(wParam & 0xFFFF);
    const int direction = static_cast<int>((wParam >> 16) & 0xFFFF);
    bool released = false;
    for (int a = 0; a < kJogAxisSlots; ++a) {
        if (g_JogHeld[a] == 0) continue;
        // The direction must match as well, so releasing the minus button doesn't end a plus jog
        // of the same axis.
        if (axis == kJogAllAxes || (a == axis && direction == g_JogHeldDirection[a])) {
            g_JogHeld[a] = 0;
            released = true;
        }
    }
    // The stop applies to the whole move, but axes still pressed keep their flags. A release that
    // matched nothing stops nothing.
    if (released && g_JogContinuous.load() != 0 && IsMachineBusy()) RequestDecelStop();
}

bool OnAppDeactivated(JogScreen& screen) {
    if (g_JogContinuous.load() == 0) return false;
    // The direction half is ignored when all axes are released, so its value here doesn't matter.
    OnJogStop(screen, JogWord(kJogAllAxes, kJogAllAxes));
    return true;
}

bool AnyJogAxisHeld() {
    return std::any_of(std::begin(g_JogHeld), std::end(g_JogHeld), [](int held) { return held != 0; });
}

void ResetJogControl() {
    std::fill(std::begin(g_JogHeld), std::end(g_JogHeld), 0);
    std::fill(std::begin(g_JogHeldDirection), std::end(g_JogHeldDirection), 0);
}

}  // namespace uicore
