// The writers of records that do not move: dwells and waits, commands, the
// synchronisation record, the end-of-job marker, and the output and action words.
//
// Each runs at one speed from start to end; the record before it is brought down to that
// speed, and the planner releases what can no longer change.
#include "motion/record_writers.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "motion/display/display_queue.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/move_target.h"
#include "motion/speed/ramp.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/speed/speed_planning.h"
#include "motion/state.h"

int g_RecordKindNext;
int g_SlowModeActive;
int g_ProbeEngineVar;
int g_PendingLaserId = -1;
int g_LaserMode;
int g_ScanSyncNext;
int g_BacklashOverride[app::kMaxAxes] = {-1, -1, -1, -1, -1, -1, -1, -1};
int g_LastAxisDir[app::kMaxAxes];

namespace {

constexpr float kUnsetSeconds = 1e8f;
constexpr int kDeferredSyncQueued = 2;
constexpr int kPulseDwellLaserMode = 3;
constexpr int kWaitRecordTicks = 2;
constexpr std::uint16_t kFullPower = 0xFFFF;

std::int32_t RestingDirBits() { return Load(g_SharedMemory, shm::DirInvertMask) & 0xFF; }

// The fields every record that does not move starts from.
void FillStillRecord(void* r, int displayPos) {
    Store(r, rec::RasterMode, 0);
    Store(r, rec::LimitMask, 0);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(r, rec::AxisDir, axis, 0);
        g_CurrentPlan.steps[axis] = 0;
    }
    Store(r, rec::DisplayPos, displayPos);
    Store(r, rec::KnifeActive, 0);
    Store(r, rec::KnifeWrap, 0);
}

// One speed from start to end, and the record before brought down to it.
void SetStillSpeeds(void* r, int speed) {
    void* previous = PreviousMotionRecord();
    if (Load(previous, rec::State) == kRecordPlanned) Store(previous, rec::EndSpeed, speed);
    Store(r, rec::StartSpeed, speed);
    Store(r, rec::CruiseSpeed, speed);
    Store(r, rec::EndSpeed, speed);
    Store(r, rec::AccelTicks, 0);
    Store(r, rec::DecelTicks, 0);
    Store(r, rec::BaseRate, speed);
    Store(r, rec::Accel, g_AxisAccel[0]);
    Store(r, rec::DirBits, RestingDirBits());
    g_CurrentPlan.leadingAxis = 0;
    g_CurrentPlan.feedLimited = 0;
}

// Hands the record over to the planner and moves on to the next one.
void Commit(void* r) {
    g_PreviousPlan = g_CurrentPlan;
    Store(r, rec::State, kRecordPlanned);
    AdvanceMotionQueue();
}

// A record handed to the engine without waiting for the planner computes its ramp first:
// the engine steps whatever the ramp fields hold.
void ReleaseNow(int index) {
    PlanRecordRamp(index);
    Store(MotionRecordAt(index), rec::State, kRecordReleased);
}

// A tick count from seconds as the dwell slot holds them (single precision), truncated
// toward zero and held within the int range (NaN gives 0).
int TickCount(float seconds) {
    const double ticks = std::trunc(seconds * static_cast<float>(motion::kDwellTicksPerSecond));
    if (std::isnan(ticks)) return 0;
    return static_cast<int>(std::clamp(ticks, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

std::int32_t DwellTicks(float seconds) {
    const double ticks = std::fabs(static_cast<double>(TickCount(seconds)));
    return static_cast<std::int32_t>(std::min(ticks, static_cast<double>(INT32_MAX)));
}

}  // namespace

void QueueDwell(int displayPos, int operatorWait, int interruptible) {
    const float seconds = g_MoveTarget[motion::kTargetDwell];
    const bool wait = seconds == kUnsetSeconds;
    if (!WaitForMotionRoom(PreviewWrite::Skip)) return;
    // A dwell shorter than one tick would never count down to its end.
    if (!wait && DwellTicks(seconds) == 0) return;

    void* r = CurrentMotionRecord();
    FillStillRecord(r, displayPos);
    Store(r, rec::Interruptible, interruptible != 0 ? 1 : 0);
    if (!wait) {
        Store(r, rec::Ticks, DwellTicks(seconds));
        Store(r, rec::Kind, kRecordDwell);
    } else {
        Store(r, rec::Ticks, kWaitRecordTicks);
        Store(r, rec::Kind, operatorWait != 0 ? kRecordWaitOperator : kRecordWaitInputs);
        Store(r, rec::WaitMask, Load(g_SharedMemory, shm::WaitInputMask));
        Store(r, rec::WaitWanted, Load(g_SharedMemory, shm::WaitInputWanted));
        Store(r, rec::WaitMode, Load(g_SharedMemory, shm::WaitActive));
    }
    SetStillSpeeds(r, motion::kMinStepRate);
    PlanMotionRecord();
    Store(r, rec::RasterMode, g_LaserMode == kPulseDwellLaserMode ? 1 : 0);
    Store(r, rec::PowerRatio, kFullPower);
    Store(r, rec::FeedLimit, 0);
    Commit(r);
}

int QueueDwellSeconds(double seconds) {
    const int ticks = TickCount(static_cast<float>(seconds));
    if (ticks <= 0) return ticks;
    const float saved = g_MoveTarget[motion::kTargetDwell];
    g_MoveTarget[motion::kTargetDwell] = static_cast<float>(seconds);
    QueueDwell(DisplayWritePosition(), 0, 0);
    g_MoveTarget[motion::kTargetDwell] = saved;
    return 0;
}

void QueueCommandRecord(int code, int a1, int a2, int a3, int a4, int a5, int displayPos) {
    if (!WaitForMotionRoom(PreviewWrite::Skip)) return;
    void* r = CurrentMotionRecord();
    FillStillRecord(r, displayPos);
    Store(r, rec::CommandCode, code);
    const int args[] = {a1, a2, a3, a4, a5};
    for (int i = 0; i < 5; ++i) Store(r, rec::CommandArgs, i, args[i]);
    Store(r, rec::Ticks, 1);
    Store(r, rec::Kind, kRecordCommand);
    SetStillSpeeds(r, code == motion::kCommandFastRecord ? motion::kCommandFastRate : motion::kMinStepRate);
    PlanMotionRecord();
    Commit(r);
}

void QueueSyncRecord(int displayPos) {
    if (!WaitForMotionRoom(PreviewWrite::Skip)) return;
    void* r = CurrentMotionRecord();
    FillStillRecord(r, displayPos);
    Store(r, rec::Ticks, 1);
    Store(r, rec::Kind, kRecordSync);
    Store(g_SharedMemory, shm::DeferredState, kDeferredSyncQueued);
    SetStillSpeeds(r, motion::kMinStepRate);
    PlanMotionRecord();
    g_PreviousPlan = g_CurrentPlan;
    if (Load(PreviousMotionRecord(), rec::State) == kRecordPlanned) ReleaseNow(g_MotionPrevIndex);
    ReleaseNow(g_MotionWriteIndex);
    AdvanceMotionQueue();
}

void QueueOutputBits() {
    if (!WaitForMotionRoom(PreviewWrite::Wait)) return;
    void* r = CurrentMotionRecord();
    Store(r, rec::RasterMode, 0);
    std::int32_t mask = Load(r, rec::OutputMask);
    RunUnderInterruptLock([&] {
        for (int port = 0; port < 16; ++port) {
            mask |= 1 << port;
            Store(r, rec::OutputValues, port, static_cast<std::int32_t>(Load(g_SharedMemory, shm::PortPending, port)));
        }
    });
    Store(r, rec::OutputMask, mask);
}

void SetRecordAction(int action) {
    if (g_SharedMemory == nullptr || Load(g_SharedMemory, shm::FeedTimerEnabled) == 0) return;
    if (!WaitForMotionRoom(PreviewWrite::Wait)) return;
    Store(CurrentMotionRecord(), rec::Action, action);
}

void QueueEndMarker(int displayPos) {
    SwitchAutoAuxOffAtEnd();
    EngageAxisBrakes();
    if (!WaitForMotionRoom(PreviewWrite::Skip)) return;
    void* r = CurrentMotionRecord();
    Store(r, rec::DisplayPos, displayPos);
    Store(r, rec::KnifeActive, 0);
    Store(r, rec::KnifeWrap, 0);
    SetStillSpeeds(r, motion::kMinStepRate);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(r, rec::AxisDir, axis, 0);
        g_CurrentPlan.steps[axis] = 0;
        g_CurrentPlan.entrySpeed[axis] = motion::kMinStepRate;
        g_CurrentPlan.exitSpeed[axis] = motion::kMinStepRate;
    }
    PlanMotionRecord();
    if (Load(PreviousMotionRecord(), rec::State) == kRecordPlanned) ReleaseNow(g_MotionPrevIndex);
    AdvanceMotionQueue();
    Store(PreviousMotionRecord(), rec::State, kRecordEndOfJob);
}

void ResetRecordWriterState() {
    g_RecordKindNext = 0;
    g_SlowModeActive = 0;
    g_ProbeEngineVar = 0;
    g_PendingLaserId = -1;
    g_LaserMode = 0;
    std::fill(std::begin(g_BacklashOverride), std::end(g_BacklashOverride), -1);
    std::fill(std::begin(g_LastAxisDir), std::end(g_LastAxisDir), 0);
}
