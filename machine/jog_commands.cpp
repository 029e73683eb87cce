// L309, L310 and L311. A jog move runs with the vector laser and the tangential knife
// switched off and puts both back afterwards. A jog names its own move kind (a rapid, or
// a feed for a step jog at feed rate), so a modal arc code never turns it into an arc.
#include "machine/jog_commands.h"

#include <algorithm>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/state/job_mode.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "commands/motion_steps.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "motion/feed_rate.h"
#include "interp/motion_codes.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/record_writers.h"
#include "platform/operator_services.h"

namespace {

constexpr int kAxes = interp::kAxisArgumentSlots;
constexpr int kErrorOutOfRange = 33;
constexpr float kNoSpeed = 1e8f;
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
// Jog modes of the continuous jogs.
constexpr int kJogSlow = 5;
constexpr int kJogMedium = 6;
constexpr int kJogFast = 7;

// The laser and knife switches, off for the time of a jog move; the laser's record mode
// too, which would otherwise stamp laser power into a feed move's records.
class JogSwitchesOff {
public:
    JogSwitchesOff()
        : laser_(g_LaserOn), laserMode_(g_LaserMode), knife_(g_KnifeActive), knifeMode_(g_KnifeSwivelMode) {
        g_LaserOn = g_LaserMode = g_KnifeActive = g_KnifeSwivelMode = 0;
    }
    ~JogSwitchesOff() {
        g_LaserOn = laser_;
        g_LaserMode = laserMode_;
        g_KnifeActive = knife_;
        g_KnifeSwivelMode = knifeMode_;
    }
    JogSwitchesOff(const JogSwitchesOff&) = delete;
    JogSwitchesOff& operator=(const JogSwitchesOff&) = delete;

private:
    int laser_;
    int laserMode_;
    int knife_;
    int knifeMode_;
};

// Parse stage: the axis targets; true in the execute stage once they are the move's
// targets and at least one axis is named.
bool JogTargetsDue(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", kAxes);
        return false;
    }
    ClearAxisTargets();
    bool any = false;
    for (int axis = 0; axis < kAxes; ++axis) {
        if (!Given(g_CommandValues[axis])) continue;
        SetAxisTarget(axis, g_CommandValues[axis]);
        any = true;
    }
    return any;
}

float JogVelocity(int axis) {
    switch (g_JogMode) {
        case kJogSlow: return g_AxisSpeedLow[axis];
        case kJogMedium: return g_AxisSpeedMedium[axis];
        case kJogFast: return g_AxisSpeedHigh[axis];
        default: return kNoSpeed;
    }
}

}  // namespace

void CmdL309(char* text) {
    RequestExecuteStage();
    if (text == nullptr) {
        if (IsCommandDeferred()) return;
        const float t = g_CommandValues[0];
        const int command = Given(t) ? machine::kMenuJogSlow + static_cast<int>(t)
                                     : machine::kMenuJogStep0001 + static_cast<int>(g_CommandValues[1]);
        platform::GetViewPost().PostCommand(command);
        return;
    }
    if (!ParseStageDue(text, "l309$")) return;
    if (ParseArguments(text, "TJ") == nullptr) return;
    StoreArgumentValues(2);
    const float t = g_CommandValues[0];
    const float j = g_CommandValues[1];
    if (Given(t)) {
        if (!(t > -1.0f && t < 3.0f)) g_LineError = kErrorOutOfRange;
    } else if (Given(j)) {
        if (!(j > -1.0f && j < 5.0f)) g_LineError = kErrorOutOfRange;
    } else {
        g_LineError = interp::kErrorParameterNotSpecified;
    }
}

void CmdL310(char* text) {
    if (!JogTargetsDue(text)) return;
    float savedRapid[app::kMaxAxes];
    std::copy(g_AxisRapidAccel, g_AxisRapidAccel + app::kMaxAxes, savedRapid);
    float speed = kNoSpeed;
    for (int axis = 0; axis < kAxes; ++axis) {
        if (!Given(g_CommandValues[axis])) continue;
        speed = std::min(speed, JogVelocity(axis));
        g_AxisRapidAccel[axis] *= g_AxisAccelScale[axis];
    }
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
    SetCappedFeed(speed);
    ComputeAxisStepRates(g_AxisRapidAccel);
    {
        const JogSwitchesOff off;
        g_MoveKind = interp::kCodeG0;
        ExecuteMove(1, 1, 1);
    }
    std::copy(savedRapid, savedRapid + app::kMaxAxes, g_AxisRapidAccel);
    ComputeAxisStepRates(g_AxisRapidAccel);
}

void CmdL311(char* text) {
    if (!JogTargetsDue(text)) return;
    const bool rapid = g_RapidJogOption == 1;
    SetFeedRate(kNoAxes, -1.0f, rapid ? motion::kFeedRapid : motion::kFeedNormal);
    const JogSwitchesOff off;
    g_MoveKind = rapid ? interp::kCodeG0 : interp::kCodeG1;
    ExecuteMove(1, 1, 1);
}
