// A job of 10,000 short segments with corners and reversals, written by the record
// writers and planned while the engine consumes the ring on the simulated card: the
// engine runs every record as released, ends each at its planned speed, reaches the still
// records slowly and never drives an axis past its rate.
#include <algorithm>
#include <cstdlib>

#include "commands/motion_mode.h"
#include "motion/motion_queue.h"
#include "motion/record_text.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ring_run_fixture.h"
#include "tick_trace.h"

namespace e2etest {
namespace {

constexpr int kSegments = 10'000;
constexpr int kSyncAt[] = {3'333, 6'666};
// Still records are reached at this rate or below.
constexpr std::int64_t kStillApproach = 50;
// Pulses per window when measuring an axis's rate. A window holds at most one pulse more
// than the axis's share of its ticks at each end (the accumulators start one unit short
// of a step); the card's period, the tick clock over the speed rounded up, adds nothing.
constexpr int kRateWindow = 64;

class Segments {
public:
    // The next segment: steps per axis, its kind, and a leading-axis rate that keeps every
    // axis within its rate (feed moves within half of it, as the operator's feed factor
    // may double them).
    void Next(std::array<int, kAxes>& steps, int& kind, int& rate) {
        const int roll = Draw(100);
        if (roll < 15) {
            for (int& s : last_) s = -s;  // a reversal
        } else if (roll >= 45) {
            last_ = {Direction(), Draw(3) == 0 ? 0 : Direction(), Draw(2) == 0 ? 0 : Direction()};
            if (last_ == std::array<int, kAxes>{}) last_[0] = 1000;
        }  // else straight on
        const int length = Draw(10) == 0 ? 1 + Draw(4) : 1 + Draw(300);
        const int longest = std::max({std::abs(last_[0]), std::abs(last_[1]), std::abs(last_[2])});
        double allowed = 1e9;
        for (int axis = 0; axis < kAxes; ++axis) {
            steps[axis] = static_cast<int>(static_cast<long long>(last_[axis]) * length / longest);
            if (last_[axis] != 0) allowed = std::min(allowed, kAxisMaxRate[axis] * double(longest) / std::abs(last_[axis]));
        }
        kind = Draw(2) == 0 ? interp::kCodeG0 : interp::kCodeG1;
        if (kind == interp::kCodeG1) allowed /= 2;
        rate = std::max(200, static_cast<int>(allowed * (0.3 + Draw(71) / 100.0)));
    }

private:
    int Draw(int n) {
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((seed_ >> 33) % static_cast<unsigned long long>(n));
    }
    int Direction() { return (Draw(2) == 0 ? -1 : 1) * (1 + Draw(1000)); }

    unsigned long long seed_ = 20261217;
    std::array<int, kAxes> last_{1000, 0, 0};
};

std::string RecordSummary(const RecordBytes& r) { return RecordText(r.data()); }

TEST_F(RingRunTest, TenThousandShortSegmentsRunAsPlanned) {
    Segments segments;
    std::array<std::int64_t, kAxes> travel{};
    for (int i = 0; i < kSegments; ++i) {
        if (std::find(std::begin(kSyncAt), std::end(kSyncAt), i) != std::end(kSyncAt)) SyncAndDefer();
        if (i % 1000 == 500) Dwell(0.02);
        std::array<int, kAxes> steps{};
        int kind = 0;
        int rate = 0;
        segments.Next(steps, kind, rate);
        Move(kind, steps, rate);
        for (int axis = 0; axis < kAxes; ++axis) travel[axis] += steps[axis];
        if (HasFatalFailure() || g_AppRunning == 0) return;
    }
    EndJob();
    ASSERT_FALSE(HasFatalFailure());

    // The ring drained through the engine, and the card's step lines went where it counted.
    EXPECT_EQ(GetQueueRunFlag(), -1);
    EXPECT_EQ(syncs_, 2);
    for (int i = 0; i < kRingRecords; ++i) ASSERT_EQ(Load(MotionRecordAt(i), rec::State), kRecordFree) << i;
    for (int axis = 0; axis < kAxes; ++axis) {
        EXPECT_EQ(LockedLoad(g_SharedMemory, shm::AxisPosition, axis), travel[axis]) << "axis " << axis;
        EXPECT_EQ(card_->State().lines[axis].position, travel[axis]) << "axis " << axis;
        EXPECT_EQ(card_->State().lines[axis].lostSteps, 0u) << "axis " << axis;
    }

    // Every record the engine started is the record as it was released, byte for byte
    // (but the State byte, 2 at release and 3 once running).
    ASSERT_EQ(started_.size(), released_.size());
    for (std::size_t i = 0; i < started_.size(); ++i) {
        const RecordBytes& was = released_[i].bytes;
        const RecordBytes& ran = started_[i].bytes;
        ASSERT_EQ(started_[i].index, released_[i].index) << "record " << i;
        ASSERT_EQ(was[0], kRecordReleased) << "record " << i;
        ASSERT_EQ(ran[0], kRecordRunning) << "record " << i;
        const auto diff = std::mismatch(was.begin() + 1, was.end(), ran.begin() + 1);
        ASSERT_TRUE(diff.first == was.end()) << "record " << i << " changed at byte " << (diff.first - was.begin())
                                             << "\n released: " << RecordText(was.data())
                                             << "\n started:  " << RecordText(ran.data());
    }

    const TickWalk walk = WalkTicks(started_, ticks_);
    ASSERT_TRUE(walk.error.empty()) << walk.error;
    std::int64_t stillTicks = 0;
    for (const CapturedRecord& r : started_) {
        if (Load(r.bytes.data(), rec::Kind) > kRecordMoveToLimit) stillTicks += Load(r.bytes.data(), rec::Ticks);
    }
    // Besides the still records' ticks, one empty tick wherever the run starts from idle
    // (the job's start and each restart after a sync): the pass that finds the run flag
    // set starts the first record only at its end. Any more and the engine waited on a
    // record the planner still held.
    EXPECT_EQ(walk.emptyTicks, stillTicks + 1 + syncs_) << "the engine waited on the ring";

    // Each move ends at its planned end speed, as the card's tick period shows it; a move
    // before a still record (dwell, sync, the end) ends slowly.
    int wrongEnds = 0;
    for (std::size_t m = 0; m < walk.moves.size(); ++m) {
        const MoveTicks& move = walk.moves[m];
        const RecordBytes& r = started_[move.record].bytes;
        const std::int64_t end = Load(r.data(), rec::EndSpeed);
        if (!PeriodShowsSpeed(ticks_[move.last].periodCounts, end, 1) && ++wrongEnds <= 10) {
            ADD_FAILURE() << "move " << m << " (" << RecordSummary(r) << ") ends at " << TickRate(ticks_[move.last]);
        }
        const bool beforeStill = move.record + 1 == started_.size() ||
                                 Load(started_[move.record + 1].bytes.data(), rec::Kind) > kRecordMoveToLimit;
        if (beforeStill) {
            EXPECT_LE(TickRate(ticks_[move.last]), kStillApproach + 0.01) << "move " << m << ": " << RecordSummary(r);
        }
    }
    EXPECT_EQ(wrongEnds, 0);
    EXPECT_EQ(walk.moves.size(), static_cast<std::size_t>(kSegments));

    for (int axis = 0; axis < kAxes; ++axis) {
        const double limit = kAxisMaxRate[axis];
        const double bound = limit * kRateWindow / (kRateWindow - 2);
        EXPECT_LE(PeakPulseRate(ticks_, axis, kRateWindow), bound) << "axis " << axis;
    }
}

}  // namespace
}  // namespace e2etest
