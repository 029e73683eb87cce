// The segment ring's indexes, room, wait for room, preview release, run flag and resets.
#include "motion/motion_queue.h"

#include <algorithm>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_motion.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_state.h"
#include "motion/move_segment.h"
#include "motion/speed/ramp.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/speed/speed_planning.h"
#include "motion/state.h"

// The pause WaitForMotionRoom makes between two looks at the ring. It is a variable so that
// another wait can be put in; ResetMotionQueueState restores this one.
MotionQueuePauseFunction g_MotionQueuePause = SleepOneMillisecond;

namespace {

std::uint8_t RecordState(int index) { return Load(MotionRecordAt(index), rec::State); }

// The idle contents of a record; the deferred-command clear keeps its display position.
void ClearRecord(void* r, bool keepDisplayPos) {
    Store(r, rec::Kind, kRecordNone);
    Store(r, rec::Interruptible, 0);
    Store(r, rec::State, kRecordFree);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(r, rec::AxisIncrement, axis, 0);
        Store(r, rec::AxisDir, axis, 0);
    }
    Store(r, rec::StartSpeed, motion::kMinStepRate);
    Store(r, rec::CruiseSpeed, motion::kMinStepRate);
    Store(r, rec::EndSpeed, motion::kMinStepRate);
    Store(r, rec::DecelTicks, 0);
    Store(r, rec::Ticks, 0);
    Store(r, rec::LimitMask, 0);
    Store(r, rec::OutputMask, 0);
    Store(r, rec::Action, 0);
    Store(r, rec::RasterMode, 0);
    // -1 marks a record without a display position. ClearMotionQueue keeps the positions,
    // ResetMotionQueue drops them.
    if (!keepDisplayPos) Store(r, rec::DisplayPos, -1);
    Store(r, rec::FeedLimit, 0);
    Store(r, rec::ProbeFlags, 0);
    Store(r, rec::KnifeActive, 0);
    Store(r, rec::KnifeWrap, 0);
    Store(r, rec::KnifeTarget, 0);
    Store(r, rec::RasterBuffer, 255);
    Store(r, rec::PowerPerFeed, 0);
    Store(r, rec::LaserPower, -1);
    Store(r, rec::ScanSync, 0);
}

void ClearOneShotWords() {
    g_MotionPrevIndex = 0;
    // Must agree with the consumer index of 1 that both resets store: equal indexes mean an empty
    // ring, with the previous record at 0.
    g_MotionWriteIndex = 1;
    g_ProbeFlagsNext = 0;
    g_SlowLoopsNext = 0;
    g_RecordKindNext = 0;
}

// Clears every record with the engine held off: it may still be starting a record left
// released by a stopped run.
void ClearRing(bool keepDisplayPos) {
    // No lock is taken here; both callers already run inside RunUnderInterruptLock.
    for (int i = 0; i < g_MotionQueueLength; ++i) ClearRecord(MotionRecordAt(i), keepDisplayPos);
}

}  // namespace

int MotionQueueFreeCount() {
    if (!HaveMotionQueue()) return 0;
    // One record stays out of the count so that a full ring and an empty one differ. In a ring of
    // 100, consumer 5 and write 10 give -6, wrapped to 94; equal indexes give 99, and a consumer
    // just ahead of the write index gives 0.
    int free = Load(g_SharedMemory, shm::ConsumerIndex) - g_MotionWriteIndex - 1;
    if (free < 0) free += g_MotionQueueLength;
    return free;
}

// With n 0 the record states decide: the write record and the one after it must both be free,
// because AdvanceMotionQueue moves on to the second and clears it. Any other n compares the free
// count. Finding the ring full also starts the engine outside preview, so this is more than a
// query.
bool MotionQueueFull(int n) {
    if (!HaveMotionQueue()) return false;
    const bool full = n == 0 ? RecordState(g_MotionWriteIndex) != kRecordFree ||
                                   RecordState(NextRingIndex(g_MotionWriteIndex)) != kRecordFree
                             : MotionQueueFreeCount() < n;
    if (full && g_PreviewMode.load() == 0) {
        // The engine may change the flag too (a sync record stops it, a stop ends it).
        RunUnderInterruptLock([] {
            // Only an idle flag of 0 is raised to 1. A negative flag means the run was stopped,
            // and overwriting it would restart the motion.
            if (Load(g_SharedMemory, shm::QueueRunFlag) == 0) Store(g_SharedMemory, shm::QueueRunFlag, 1);
        });
    }
    return full;
}

// Unlike MotionQueueFull this leaves the run flag alone. An n below 1 counts as 1, so it then
// reports low only when no record is free.
bool MotionQueueLow(int n) {
    if (g_PreviewMode.load() != 0 || !HaveMotionQueue()) return false;
    return MotionQueueFreeCount() < std::max(n, 1);
}

// True means the write record and the next one were free when last checked. On false, whether for
// a skipped preview, no queue, or a stop, there is no promise of room and the caller must not
// write a record.
bool WaitForMotionRoom(PreviewWrite preview) {
    if (preview == PreviewWrite::Skip && g_PreviewMode.load() != 0) return false;
    if (!HaveMotionQueue()) return false;
    while (MotionQueueFull(0)) {
        // Tested on every round, since a stopped engine may free nothing more and the loop would
        // not end by itself.
        if (RunStoppedOrClosing()) return false;
        // Repeated on every round because the engine can reach a planned record while this thread
        // is waiting.
        ReleaseForWaitingEngine();
        g_MotionQueuePause();
    }
    return true;
}

void ReleaseForWaitingEngine() {
    if (!HaveMotionQueue()) return;
    const int consumer = Load(g_SharedMemory, shm::ConsumerIndex);
    // The index is range-checked before it picks a record. A record that is planned but not
    // released holds the engine up; with the ring full, the engine and the writer would each wait
    // for the other.
    if (consumer >= 0 && consumer < g_MotionQueueLength && RecordState(consumer) == kRecordPlanned) {
        ReleaseForFullRing();
    }
}

// Moves on without checking for room, so that has to be settled beforehand. Just the fields below
// are reset; the others, such as increments and speeds, hold what the record's last use left until
// they are written again.
void AdvanceMotionQueue() {
    g_MotionPrevIndex = g_MotionWriteIndex;
    g_MotionWriteIndex = NextRingIndex(g_MotionWriteIndex);
    void* r = CurrentMotionRecord();
    Store(r, rec::Kind, kRecordNone);
    Store(r, rec::State, kRecordFree);
    Store(r, rec::DisplayPos, -1);
    Store(r, rec::FeedLimit, 0);
    Store(r, rec::ProbeFlags, 0);
    Store(r, rec::LaserPower, -1);
}

// The full reset: besides the ring it clears the stop code, the display queue and the segment
// plans. The last two are reset even without a shared block.
void ResetMotionQueue() {
    ClearOneShotWords();
    if (HaveMotionQueue()) {
        RunUnderInterruptLock([] {
            AppDriverSharedMemory* block = g_SharedMemory;
            Store(block, shm::RasterActive, 0);
            Store(block, shm::StopCodeActive, 0);
            Store(block, shm::StopCountdown, 0x7FFF);
            Store(block, shm::QueueRunFlag, 0);
            Store(block, shm::ConsumerIndex, 1);
            ClearRing(false);
            // The low bytes of the direction and step invert masks are merged into one: 0x05 and
            // 0x10 give 0x15.
            const auto polarity = static_cast<std::uint8_t>((Load(block, shm::DirInvertMask) & 0xFF) |
                                                            (Load(block, shm::StepInvertMask) & 0xFF));
            Store(block, shm::PolarityByte, polarity);
            Store(block, shm::PolarityByteCopy, polarity);
        });
    }
    ResetDisplayQueue();
    // Clears the steps of both plans so that none from before the reset remain for the next move
    // to be planned against.
    for (SegmentPlan* plan : {&g_CurrentPlan, &g_PreviousPlan}) {
        std::fill(std::begin(plan->steps), std::end(plan->steps), 0);
        plan->feedLimited = 0;
    }
}

// Lighter than ResetMotionQueue: display positions, stop code, polarity bytes, display queue and
// segment plans all stay as they are.
void ClearMotionQueue() {
    ClearOneShotWords();
    if (!HaveMotionQueue()) return;
    RunUnderInterruptLock([] {
        Store(g_SharedMemory, shm::RasterActive, 0);
        Store(g_SharedMemory, shm::QueueRunFlag, 0);
        Store(g_SharedMemory, shm::ConsumerIndex, 1);
        ClearRing(true);
    });
}

void DropRingDisplayPositions() {
    if (!HaveMotionQueue()) return;
    RunUnderInterruptLock([] {
        for (int i = 0; i < g_MotionQueueLength; ++i) Store(MotionRecordAt(i), rec::DisplayPos, -1);
    });
}

// Frees records from the consumer index on and stops at the first that is neither released nor
// running. In a ring of 100 with consumer 98 and three released records, it frees 98, 99 and 0 and
// leaves the consumer at 1. The count bounds the walk if the whole ring is released.
void ReleaseDoneRecords() {
    if (!HaveMotionQueue()) return;
    int index = Load(g_SharedMemory, shm::ConsumerIndex);
    for (int n = 0; n < g_MotionQueueLength; ++n) {
        const std::uint8_t state = RecordState(index);
        if (state != kRecordReleased && state != kRecordRunning) break;
        Store(MotionRecordAt(index), rec::State, kRecordFree);
        index = NextRingIndex(index);
        Store(g_SharedMemory, shm::ConsumerIndex, index);
    }
    // Reached once everything before the end-of-job record is free. The -1 makes
    // RunStoppedOrClosing true, which also ends a wait in WaitForMotionRoom.
    if (RecordState(index) == kRecordEndOfJob) {
        PublishDisplayPosition();
        SetQueueRunFlag(-1);
        LockedStore(g_SharedMemory, shm::RunState, 0);
    }
}

void SetQueueRunFlag(std::int32_t value) {
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::QueueRunFlag, value);
}

// A flag of 0 means idle, not stopped. Without a shared block the flag reads as 0, so g_AppRunning
// alone decides.
bool RunStoppedOrClosing() { return GetQueueRunFlag() < 0 || g_AppRunning.load() == 0; }

std::int32_t GetQueueRunFlag() {
    return g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::QueueRunFlag) : 0;
}

// Without a shared block the caller's array is left untouched, so it should hold usable values
// beforehand. One lock covers all the axes, so the positions belong to the same moment.
void ReadAxisPositions(std::int32_t* positions, int count) {
    if (g_SharedMemory == nullptr) return;
    count = std::clamp(count, 0, app::kMaxAxes);
    RunUnderInterruptLock([&] {
        for (int axis = 0; axis < count; ++axis) positions[axis] = Load(g_SharedMemory, shm::AxisPosition, axis);
    });
}

void WriteAxisPositions(std::int32_t p0, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                        std::int32_t p4, std::int32_t p5, std::int32_t p6, std::int32_t p7) {
    if (g_SharedMemory == nullptr) return;
    const std::int32_t positions[app::kMaxAxes] = {p0, p1, p2, p3, p4, p5, p6, p7};
    // All axes change under one lock, so a locked reader such as ReadAxisPositions does not see a
    // mix of old and new positions.
    RunUnderInterruptLock([&] {
        for (int axis = 0; axis < app::kMaxAxes; ++axis) Store(g_SharedMemory, shm::AxisPosition, axis, positions[axis]);
    });
}

// Resets this side's planning state and the pause hook; the ring indexes are left to
// ResetMotionQueue and ClearMotionQueue.
void ResetMotionQueueState() {
    g_MotionQueuePause = SleepOneMillisecond;
    ResetRecordWriterState();
    ResetSpeedPlanning();
    ResetMoveSegment();
}
