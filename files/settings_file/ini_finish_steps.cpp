// The derivations made after the settings file's last line.
#include "files/settings_file/ini_finish_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "data/state/machine_busy.h"
#include "data/texts/messages.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "motion/compensation_maps.h"
#include "data/shared/shared_fields.h"

namespace {

// Stands in for the configured resolution of each enabled axis in demo mode, see CountAxes.
constexpr float kDemoStepsPerUnit = 1000.5f;
// Bit 5, the mask that "AXISSPEC=" stores for step channel 5 (1 << 5); CountAxes looks for an axis
// on that channel.
constexpr int32_t kLaserStepMask = 32;
constexpr int kNoticeLaserDisabled = 502;
constexpr int kNoticeDigitizingDisabled = 505;
constexpr int kNoticeVelocityDecreased = 506;
constexpr int kNoticeArcFeedAuto = 572;
constexpr double kMicrosecondsPerSecond = 1000000.0;

void Notice(int number, const char* text) {
    ReportMessage(app::kReportNotice, number - app::kFirstNotice, text, 0);
}

// TickClock over a step rate of `unitsPerMinute` on `axis`, or 0 when there is no rate;
// held to the 16-bit word it goes into.
uint16_t StepDivisor(AppDriverSharedMemory* block, float unitsPerMinute, int axis) {
    // Velocity is per minute and the clock per second: 600 units a minute at 100 steps per unit is
    // 1000 steps a second, so a clock of 1,000,000 gives 1000 ticks per step.
    const double stepsPerSecond = unitsPerMinute / 60.0 * g_StepsPerUnit[axis];
    // The negated comparisons also catch NaN, and they keep a zero rate from becoming a divisor
    // below.
    if (!(unitsPerMinute > 0.0f) || !(stepsPerSecond > 0.0)) return 0;
    const double divisor = Load(block, shm::TickClock) / stepsPerSecond;
    // Slow rates stop at 65535 instead of wrapping into a short period; the fraction of a tick is
    // dropped.
    return static_cast<uint16_t>(std::clamp(divisor, 0.0, 65535.0));
}

}  // namespace

void DropFrequencyCounters(AppDriverSharedMemory* block) {
    if (Load(block, shm::AdInputEnabled) != 0 && Load(block, shm::FreqCountersEnabled) != 0) {
        Store(block, shm::FreqCountersEnabled, 0);
    }
}

void FinishCurveFeeds() {
    // IniArcFeed selects mode 0 for each table line it takes up, so mode 0 with too few entries
    // means the table was begun but cannot be used. The short table is then left unsorted.
    if (g_CurveFeedLimitMode == 0 && g_CurveFeedCount < app::kMinCurveFeedEntries) {
        g_CurveFeedLimitMode = 1;
        Notice(kNoticeArcFeedAuto, "");
        return;
    }
    // Exchange sort that restarts after every swap, so equal radii keep their order.
    for (int i = 0; i + 1 < g_CurveFeedCount;) {
        if (g_CurveFeedRadius[i] > g_CurveFeedRadius[i + 1]) {
            std::swap(g_CurveFeedRadius[i], g_CurveFeedRadius[i + 1]);
            // The rate moves together with its radius, since the two arrays are matched by index.
            std::swap(g_CurveFeedRate[i], g_CurveFeedRate[i + 1]);
            // A smaller radius may have to move further down. Radii 3, 1, 2 become 1, 3, 2, then
            // after a fresh pass 1, 2, 3.
            i = 0;
        } else {
            ++i;
        }
    }
}

void CountAxes(AppDriverSharedMemory* block) {
    int count = 0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (Load(block, shm::AxisPresent, axis) != 0) ++count;
    }
    Store(block, shm::AxisCount, count);
    const bool demo = Load(block, shm::DemoMode) != 0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (Load(block, shm::AxisPresent, axis) == 0) continue;
        // Demo mode takes this branch first, so the laser's channel is not checked there.
        if (demo) {
            g_StepsPerUnit[axis] = kDemoStepsPerUnit;
        } else if (Load(block, shm::VectorLaserEnabled) != 0 &&
                   Load(block, shm::AxisPortLane, axis) == 0 &&
                   Load(block, shm::AxisStepMask, axis) == kLaserStepMask) {
            // Once this word is cleared, the condition above fails for the remaining axes, so
            // notice 502 comes once at most.
            Store(block, shm::VectorLaserEnabled, 0);
            g_LaserConfigured = 0;
            Notice(kNoticeLaserDisabled, "");
        }
    }
    if (count < 2 && (Load(block, shm::ScannerPresent) != 0 || g_ScanType != 0)) {
        Store(block, shm::ScannerPresent, 0);
        g_ScanType = 0;
        Notice(kNoticeDigitizingDisabled, "");
    }
    g_AxisLetters[count] = '\0';
}

// Does no range check of its own and indexes the axis arrays with `knife`; DeriveCardTimings tests
// the slot before calling.
void SetKnifeAxisWords(AppDriverSharedMemory* block, int knife) {
    g_AxisKinds[knife] = app::kAxisKindRotary;
    Store(block, shm::KnifeAxis, knife);
    // Steps per unit above about 5.9 million give more steps per turn than the card's
    // word holds: they stay at its bound.
    const double perTurn = static_cast<double>(g_StepsPerUnit[knife]) * 360.0;
    // NaN passes through a clamp unchanged and has no integer value, so it is turned into 0 first.
    // A normal case is 100 steps per degree, giving 36000 per turn.
    Store(block, shm::KnifeStepsPerTurn,
          static_cast<int32_t>(std::isnan(perTurn) ? 0.0 : std::clamp(perTurn, -2147483648.0, 2147483647.0)));
    Store(block, shm::KnifeSpeedDivisor, StepDivisor(block, g_AxisVelocity[knife], knife));
}

void DeriveCardTimings(const MachineIniReader& reader, AppDriverSharedMemory* block) {
    const double tickClock = Load(block, shm::TickClock);
    // Without a pending value the word already in the block is taken as microseconds and
    // overwritten below with ticks, so a second run would convert it again. A pulse of 5 with a
    // clock of 10,000,000 becomes 50 ticks.
    const int pulseUs =
        reader.pendingStepPulse != 0 ? reader.pendingStepPulse : Load(block, shm::StepPulseTicks);
    const double ticks = pulseUs * tickClock / kMicrosecondsPerSecond;
    Store(block, shm::StepPulseTicks, static_cast<int32_t>(std::clamp(ticks, 0.0, 2147483647.0)));
    Store(block, shm::HeightHold, g_HeightAdjust.enable);
    const int axisCount = GetAxisCount();
    const int heightAxis = Load(block, shm::HeightAxis);
    // A height axis outside the axis count is stored as -1, and its speed divisor is left as it
    // was. The count must therefore be final before this runs.
    if (heightAxis < 0 || heightAxis >= axisCount) {
        Store(block, shm::HeightAxis, -1);
    } else {
        Store(block, shm::HeightSpeedDivisor,
              StepDivisor(block, g_HeightAdjust.velocity, heightAxis));
    }
    const int knife = g_KnifeSettings.n;
    if (g_KnifeSettings.configured != 0 && knife >= 0 && knife < axisCount) SetKnifeAxisWords(block, knife);
}

void LimitAxisVelocities(AppDriverSharedMemory*) {
    ComputeAxisStepRates(g_AxisRapidAccel);
    // A laser limit of 0 means none was set, and the general step rate limit is used.
    if (g_MaxStepRateLaser == 0) g_MaxStepRateLaser = g_MaxStepRate;
    for (int axis = 0; axis < GetAxisCount(); ++axis) {
        const float stepsPerUnit = g_StepsPerUnit[axis];
        // Both velocities below divide by the resolution, so an axis without a positive one keeps
        // its values.
        if (!(stepsPerUnit > 0.0f)) continue;
        // With a limit of 10000 steps a second and 200 steps per unit, 4000 units a minute would
        // need 13333 steps a second, so the velocity drops to 10000 / 200 * 60 = 3000.
        if (g_AxisVelocity[axis] / 60.0f * stepsPerUnit > static_cast<float>(g_MaxStepRate)) {
            g_AxisVelocity[axis] = static_cast<float>(g_MaxStepRate) / stepsPerUnit * 60.0f;
            const char letter[2] = {g_AxisLetters[axis], '\0'};
            Notice(kNoticeVelocityDecreased, letter);
        }
        g_AxisLaserVelocity[axis] = static_cast<float>(g_MaxStepRateLaser) / stepsPerUnit * 60.0f;
    }
}

void DeriveViewWindow() {
    const float toInch = UnitFactor(g_MachineUnit, app::kUnitInch);
    // The extents and the margin are scaled in place, so with a unit other than inches a second
    // run would scale them again.
    for (float& extent : g_TableExtents) extent *= toInch;
    g_TableMargin *= toInch;
    // Entries 0 and 2 are low edges and 1 and 3 high ones, so the margin widens the window on each
    // side: 0 to 48 with a margin of 2 becomes -2 to 50.
    g_ViewWindow[0] = g_TableExtents[0] - g_TableMargin;
    g_ViewWindow[1] = g_TableExtents[1] + g_TableMargin;
    g_ViewWindow[2] = g_TableExtents[2] - g_TableMargin;
    g_ViewWindow[3] = g_TableExtents[3] + g_TableMargin;
}

void FinishAxes(const MachineIniReader& reader, AppDriverSharedMemory* block) {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        // Has to come first, because the map and homing loops below read AxisPresent to skip
        // disabled axes.
        if (g_AxisKinds[axis] == app::kAxisKindNone) Store(block, shm::AxisPresent, axis, 0);
    }
    // One map kind at most stays configured: the axis map wins over the surface map, and that over
    // the grid map. The losers are cleared and get no Allocate call here.
    if (g_AxisMap.configured != 0) {
        g_SurfaceMap.area.configured = 0;
        g_GridMap.area.configured = 0;
        g_AxisMap.Allocate();
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            if (g_AxisMap.axisConfigured[axis] != 0 && Load(block, shm::AxisPresent, axis) != 0) {
                g_AxisMap.axisInEffect[axis] = 1;
            }
        }
    } else if (g_SurfaceMap.area.configured != 0) {
        g_GridMap.area.configured = 0;
        g_SurfaceMap.Allocate();
    } else if (g_GridMap.area.configured != 0) {
        g_GridMap.Allocate();
    }
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        // IniAltAxisSpec sets secondMotorGiven; without it the axis has no second motor for the
        // alternate move to square up.
        if (Load(block, shm::AxisPresent, axis) != 0 && !reader.secondMotorGiven[axis]) {
            g_HomeAltMove[axis] = 0.0f;
        }
    }
}
