// The end-to-end fixture: bring-up through the card link, the machine on both sides of the
// ring, the job thread's writers and the hand-run card clock.
#include "ring_run_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "files/user_data/state.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/interrupt_lock.h"

namespace e2etest {
namespace {

constexpr double kSliceSeconds = 0.0005;
// Multiplying before dividing keeps the value exact. At half a millisecond per slice, the logs are
// collected about every 40 slices.
constexpr std::int64_t kTickLogEveryPs = 20 * cardsim::kPsPerSecond / 1000;
constexpr double kCardSecondsBudget = 3600.0;
constexpr auto kWatchdog = std::chrono::minutes(3);
// The output image start-up leaves: the card's run line set, which every engine step
// writes back to the output register.
constexpr std::int32_t kRunLineImage = 0x04000000;
constexpr std::uint16_t kFeedFactorCeiling = 0xFFFF;

// The pause hook is a plain function without arguments, so it finds the fixture through this
// pointer, which is set from SetUp until TearDown.
RingRunTest* g_running = nullptr;

std::uint8_t StateAt(int index) { return Load(MotionRecordAt(index), rec::State); }

// The bytes must be copied out because ring slots are reused: a long job writes many more records
// than the ring holds.
CapturedRecord Copy(int index) {
    CapturedRecord copy{index, {}};
    std::memcpy(copy.bytes.data(), MotionRecordAt(index), copy.bytes.size());
    return copy;
}

}  // namespace

// The order matters: the toolkit options come before Open, the queue length before the queue is
// allocated, and the machine values once the shared block exists but before the engine is reset.
// The pause hook and the observer are in place before the first engine step, so no record start is
// missed.
void RingRunTest::SetUp() {
    ResetAppState();
    ResetMotionState();
    ResetPlannerMode();
    ResetMoveTarget();
    ResetCardLinkState();
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    setenv(cardsim::kSimCardVariable, "1", 1);
    cardkit::OpenOptions options;
    options.pluginFolder = MORVEX_BIN_DIR;
    options.cardClockByHand = true;
    g_DriverLink.SetToolkitOptions(options);

    ASSERT_EQ(g_DriverLink.Open(false), motion::kOpenCard);
    ASSERT_EQ(g_DriverLink.CheckVersion(), 1);
    g_MotionQueueLength = ringRecords_;
    ASSERT_EQ(g_DriverLink.AllocSharedMemory(), 1);
    ASSERT_EQ(g_DriverLink.AllocMotionQueue(), 1);
    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
    card_ = cardkit::SimulatedCard();
    ASSERT_NE(card_, nullptr);
    SetUpMachine();
    ASSERT_EQ(g_DriverLink.ResetCard(), 2);
    ASSERT_EQ(g_DriverLink.ResetEngineState(), 1);
    ASSERT_EQ(g_DriverLink.StartCardInterrupt(), 1);
    ResetMotionQueue();

    g_running = this;
    g_MotionQueuePause = PauseForRoom;
    cardkit::SetRegisterObserver(g_DriverLink.DeviceHandle(),
                                 [this](const cardkit::RegisterAccess&) { ObserveRegisterAccess(); });
    // The first engine step unmasks the card's interrupt; from here on the card raises them.
    ASSERT_EQ(g_DriverLink.SimulateInterrupt(), 1);
    // Whatever bring-up logged is dropped here, so the captures hold the job alone.
    card_->ClearLogs();
    lastLogPs_ = card_->NowPs();
    watchdog_ = std::chrono::steady_clock::now() + kWatchdog;
}

void RingRunTest::TearDown() {
    // GoogleTest runs TearDown even when an assertion stopped SetUp early, so the device may never
    // have been opened. The observer holds a pointer to this fixture and has to go before the
    // fixture does.
    if (g_DriverLink.DeviceHandle() != nullptr) cardkit::SetRegisterObserver(g_DriverLink.DeviceHandle(), nullptr);
    g_running = nullptr;
    ResetCardLinkState();
    ResetMotionState();
    ResetAppState();
    EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    unsetenv(cardsim::kSimCardVariable);
}

// Three axes on step and direction lines 0-2, no limit switches wired, the iterative
// junction of the first method.
void RingRunTest::SetUpMachine() {
    AppDriverSharedMemory* block = g_SharedMemory;
    Store(block, shm::MotionQueueLength, ringRecords_);
    Store(block, shm::TickClock, static_cast<std::int32_t>(kTickClock));
    Store(block, shm::AxisCount, kAxes);
    Store(block, shm::MaxSpeedStep, std::uint16_t{50});
    Store(block, shm::LoopsPerInterrupt, 50);
    Store(block, shm::OutputImage, kRunLineImage);
    Store(block, shm::OutputRegister, kRunLineImage);
    Store(block, shm::IdleAndMask, -1);
    Store(block, shm::RunAndMask, -1);
    Store(block, shm::FeedOverride, kFeedFactorCeiling);
    Store(block, shm::KnifeAxis, -1);
    Store(block, shm::HeightAxis, -1);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(block, shm::SlaveMaster, axis, -1);
        Store(block, shm::MasterSlave, axis, -1);
        g_AxisJumpSpeed[axis] = 20;
        g_CornerFactor[axis] = 1.0f;
        g_AxisCornerSpeed[axis] = 50;
    }
    for (int axis = 0; axis < kAxes; ++axis) {
        Store(block, shm::AxisStepMask, axis, 1 << axis);
        Store(block, shm::AxisDirMask, axis, 1 << axis);
        g_AxisAccel[axis] = kAxisAccel[axis];
        g_StepsPerUnit[axis] = kStepsPerUnit;
        // Velocity is in units per minute: 16,000 steps/s times 60 over 1000 steps per unit gives
        // 960 for the first axis.
        g_AxisVelocity[axis] = static_cast<float>(kAxisMaxRate[axis]) * 60.0f / kStepsPerUnit;
    }
    g_MatchThreshold = 0.98f;
    g_PlannerVariant = 2;
    g_PlannerMode = motion::kPlannerIterative;
    g_MoveTarget[motion::kTargetDwell] = 1e8f;
}

void RingRunTest::Move(int moveKind, const std::array<int, kAxes>& steps, int leadRate) {
    // At least one axis must have steps, since the leading count is the divisor below. On a tie
    // the lower axis leads.
    int lead = 0;
    for (int axis = 1; axis < kAxes; ++axis) {
        if (std::abs(steps[axis]) > std::abs(steps[lead])) lead = axis;
    }
    for (int axis = 0; axis < kAxes; ++axis) {
        g_StepDelta[axis] = steps[axis];
        const std::int64_t share = static_cast<std::int64_t>(leadRate) * std::abs(steps[axis]) / std::abs(steps[lead]);
        // Steps of 1000 and 1 at a lead rate of 200 give the second axis 200 * 1 / 1000 = 0, which
        // is raised to 1 so that an axis with steps keeps a speed.
        g_AxisMoveSpeed[axis] = steps[axis] == 0 ? 0 : std::max<int>(static_cast<int>(share), 1);
        g_AxisFeedRate[axis] = g_AxisMoveSpeed[axis];
    }
    g_MoveKind = moveKind;
    QueueLinearMove(DisplayWritePosition());
    CaptureReleased();
}

void RingRunTest::Dwell(double seconds) {
    ASSERT_EQ(QueueDwellSeconds(seconds), 0);
    CaptureReleased();
}

void RingRunTest::SyncAndDefer() {
    Dwell(0.1);
    QueueSyncRecord(DisplayWritePosition());
    Dwell(0.05);
    // The run may already be going if the ring filled up, so the flag is set only from 0. Test and
    // store share one lock so that no engine step can come between them.
    RunUnderInterruptLock([] {
        if (Load(g_SharedMemory, shm::QueueRunFlag) == 0) Store(g_SharedMemory, shm::QueueRunFlag, 1);
    });
    ASSERT_TRUE(DriveUntil([] { return Load(g_SharedMemory, shm::DeferredState) == 4; }))
        << "the engine never reached the sync record";
    // The job runner's part: the ring cleared, the positions taken over, nothing to run.
    ClearMotionQueue();
    Store(g_SharedMemory, shm::DeferredState, 0);
    // After the clear, writer and engine both begin again at record 1; cursors left at their old
    // places would watch the wrong slots.
    releaseCursor_ = startCursor_ = 1;
    ++syncs_;
}

void RingRunTest::EndJob() {
    QueueEndMarker(DisplayWritePosition());
    CaptureReleased();
    RunUnderInterruptLock([] {
        if (Load(g_SharedMemory, shm::QueueRunFlag) == 0) Store(g_SharedMemory, shm::QueueRunFlag, 1);
    });
    ASSERT_TRUE(DriveUntil([] { return GetQueueRunFlag() < 0; })) << "the run never ended";
    // The engine finishes before the card does, so the ticks still in the FIFO are played out
    // first. The last collection then picks up what the periodic one has not yet taken.
    ASSERT_TRUE(DriveUntil([this] { return card_->State().fifoFill == 0; }));
    TakeTickLog();
}

void RingRunTest::AdvanceCard() {
    card_->AdvanceSeconds(kSliceSeconds);
    // One slice can raise several interrupts, and each gets its own engine step before card time
    // moves on.
    while (card_->PendingInterrupts() != 0) {
        card_->WaitForInterrupt(std::chrono::nanoseconds(0));
        g_DriverLink.SimulateInterrupt();
    }
    if (card_->NowPs() - lastLogPs_ >= kTickLogEveryPs) TakeTickLog();
}

bool RingRunTest::DriveUntil(const std::function<bool()>& done) {
    // The card-time budget starts afresh with each call, while the wall-clock watchdog is shared
    // by the whole test. A condition that already holds costs no card time.
    const std::int64_t endPs = card_->NowPs() + static_cast<std::int64_t>(kCardSecondsBudget * cardsim::kPsPerSecond);
    while (!done()) {
        if (card_->NowPs() > endPs || std::chrono::steady_clock::now() > watchdog_) return false;
        AdvanceCard();
    }
    return true;
}

void RingRunTest::CaptureReleased() {
    while (StateAt(releaseCursor_) == kRecordReleased) {
        released_.push_back(Copy(releaseCursor_));
        releaseCursor_ = NextRingIndex(releaseCursor_);
    }
    // A running record here means the engine got ahead of this cursor, and its bytes as released
    // can no longer be captured.
    ASSERT_NE(StateAt(releaseCursor_), kRecordRunning) << "the engine started record " << releaseCursor_
                                                       << " before the writer side saw it released";
}

// Inside an engine step, under the interrupt lock. A record is marked running at the end
// of a pass and first ticked in a later pass; every pass begins with a status read.
void RingRunTest::ObserveRegisterAccess() {
    // At most one record is taken per access. If record 7 is marked running at the end of a pass,
    // the next pass's status read copies it and moves the cursor to 8.
    if (StateAt(startCursor_) != kRecordRunning) return;
    started_.push_back(Copy(startCursor_));
    startCursor_ = NextRingIndex(startCursor_);
}

void RingRunTest::TakeTickLog() {
    // The three logs are copied before the clear, which empties them together. No card time passes
    // in between, so no tick is lost.
    const std::vector<cardsim::ExecutedTick> log = card_->TickLog();
    const std::vector<cardsim::DacWord> words = card_->DacLog();
    const std::vector<cardsim::DecodedCommand> commands = card_->CommandLog();
    card_->ClearLogs();
    cardCommands_.insert(cardCommands_.end(), commands.begin(), commands.end());
    ticks_.insert(ticks_.end(), log.begin(), log.end());
    dacWords_.insert(dacWords_.end(), words.begin(), words.end());
    lastLogPs_ = card_->NowPs();
}

// The writer found the ring full: what the engine frees in the meantime comes from card
// time passing. A run that never frees room ends the wait instead of hanging.
void RingRunTest::PauseForRoom() {
    RingRunTest* self = g_running;
    // Capturing comes before the clock moves, because the next engine step may start a record that
    // is still only released.
    self->CaptureReleased();
    if (std::chrono::steady_clock::now() > self->watchdog_) {
        ADD_FAILURE() << "the writer waited for room past the watchdog";
        // Clearing this flag ends the writer's wait, and the job loop can test it to stop
        // queueing.
        g_AppRunning = 0;
        return;
    }
    self->AdvanceCard();
}

}  // namespace e2etest
