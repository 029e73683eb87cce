// The straight motion commands run through whole lines: where the axes end, at what
// feed, and the lines they refuse.
#include <cmath>
#include <string>
#include <vector>

#include "data/settings/settings_workmodes.h"
#include "gcode_fixture.h"
#include "commands/motion_commands.h"
#include "commands/motion_mode.h"
#include "data/settings/settings_laser.h"
#include "startup/startup.h"
#include "motion/move_transform.h"
#include "motion/record_writers.h"

namespace interptest {
namespace {

using MotionTest = GcodeTest;

// One row of the end-position table. The lines run in order on one controller, so a later line
// sees the modal state and position the earlier ones left. Only the position after the last line
// is compared.
struct EndCase {
    std::vector<const char*> lines;
    Point end;  // machine coordinates
};

// Lets GoogleTest print a failing row as its G-code instead of raw bytes. It has to stay in the
// namespace of EndCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const EndCase& c) {
    for (const char* line : c.lines) out << line << "; ";
    return out;
}

// Adds only the parameter interface, because GcodeTest already brings in the GoogleTest base
// class.
class MotionEndTest : public GcodeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MotionEndTest, LineEndsWhereWorkedOutByHand) {
    const EndCase& c = GetParam();
    // Stops at the first refused line, since the lines after it would start from the wrong mode or
    // place.
    for (const char* line : c.lines) ASSERT_EQ(RunLine(line), 0) << line;
    const Point p = Position();
    // One step is 0.01 unit, so the tolerance is a hundredth of a step: it absorbs float rounding
    // but not a lost step.
    EXPECT_NEAR(p.x, c.end.x, 1e-4);
    EXPECT_NEAR(p.y, c.end.y, 1e-4);
    EXPECT_NEAR(p.z, c.end.z, 1e-4);
}

// The ends follow from 100 steps per unit and the distance mode. G90 X10 and then G91 X1 gives 10
// + 1 = 11; from X2, G91 G1.9 X-100 is 100 counts back, so 2 - 1 = 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, MotionEndTest,
    ::testing::Values(EndCase{{"G90 G1 X10 F100"}, {10, 0, 0}},
                      EndCase{{"G90 G0 X10", "G91 G0 X1"}, {11, 0, 0}},
                      EndCase{{"G0 X1", "Y2"}, {1, 2, 0}},  // the bare word repeats G0
                      EndCase{{"G1 X1 F60", "G0 Y3", "X4 Z-1"}, {4, 3, -1}},
                      EndCase{{"G0 X3 Z-1", "G53"}, {3, 0, 0}},  // G53 alone lifts the vertical axis
                      EndCase{{"G0 Z-2", "G0.1 X5"}, {5, 0, -2}},  // lifted for the move, put back
                      // The lift and the return are machine positions in G91 too.
                      EndCase{{"G91 G0 Z-2", "G0.1 X5"}, {5, 0, -2}},
                      EndCase{{"G1.9 X1000 F60"}, {10, 0, 0}},  // step counts, 100 per unit
                      EndCase{{"G0 X2", "G91 G1.9 X-100 F60"}, {1, 0, 0}}));

TEST_F(MotionTest, G0Point1LiftsBeforeTheMoveAndReturnsAfter) {
    ASSERT_EQ(RunLine("G0 Z-2"), 0);
    // Taken after the Z-2 line, so only the records of G0.1 are counted. The write index wraps,
    // which is why the difference has the queue length added and is reduced modulo that length:
    // from the last slot to index 2 still counts as 3.
    const int before = g_MotionWriteIndex;
    ASSERT_EQ(RunLine("G0.1 X5"), 0);
    // Three moves: Z up, X across, Z down; the counter of X ends at 500 steps.
    EXPECT_GE((g_MotionWriteIndex - before + g_MotionQueueLength) % g_MotionQueueLength, 3);
    EXPECT_EQ(g_SegmentEndSteps[0], 500);
    // The Z counter is back at -2 x 100 = -200; without the return move it would stay at the
    // lifted height.
    EXPECT_EQ(g_SegmentEndSteps[2], -200);
}

// Runs the same X4 with and without G53. The second line also shows that G53 holds for its own
// line and leaves both offsets in force: 10 + 1 + 4 = 15.
TEST_F(MotionTest, G53IgnoresWorkAndLocalOffsets) {
    g_WorkOffset[0] = 10.0f;
    g_LocalOffset[0] = 1.0f;
    ASSERT_EQ(RunLine("G53 X4"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 4.0f);
    ASSERT_EQ(RunLine("G0 X4"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 15.0f);
}

TEST_F(MotionTest, G1Point9LandsOnTheStepCount) {
    ASSERT_EQ(RunLine("G1.9 X1001 F60"), 0);
    EXPECT_EQ(g_SegmentEndSteps[0], 1001);
    // 10.01 has no exact float, so the stored position must not fall below the count: a value
    // slightly too small would truncate to 1000 here and lose a step.
    EXPECT_EQ(std::trunc(g_AxisPosition[0] * kStepsPerUnit), 1001.0f);
}

TEST_F(MotionTest, FeedWordOfALineStaysForTheNextLines) {
    ASSERT_EQ(RunLine("G1 X10 F50"), 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 50.0f);
    EXPECT_EQ(g_AxisFeedRate[0], 83);  // 50 / 60 x 100 steps, truncated
    ASSERT_EQ(RunLine("G1 X20"), 0);
    // The second line has no F word, so its programmed feed is 0 and the unchanged 83 steps per
    // second must come from the stored axis feed.
    EXPECT_EQ(g_ProgrammedFeed, 0.0f);
    EXPECT_EQ(g_AxisFeedRate[0], 83);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 20.0f);
}

// Rapid and normal feeds are stored in separate rows. An F word on a G0 line fills only the rapid
// row, so it does not become the feed of a later G1.
TEST_F(MotionTest, FeedWordOnARapidLineSetsTheRapidRate) {
    ASSERT_EQ(RunLine("G0 X1 F120"), 0);
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedRapid][0], 120.0f);
    EXPECT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 0.0f);
}

TEST_F(MotionTest, InverseTimeFeedMakesTheMoveLastOneOverF) {
    ASSERT_EQ(RunLine("G93 G1 X1 F2"), 0);
    // 1 unit in half a minute: 2 units per minute, 3 steps per second truncated.
    EXPECT_FLOAT_EQ(g_StoredAxisFeed[motion::kFeedNormal][0], 2.0f);
    EXPECT_EQ(g_AxisFeedRate[0], 3);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 1.0f);
}

// A line to refuse and the error code RunLine must return for it.
struct MotionErrorCase {
    const char* line;
    int error;
};

std::ostream& operator<<(std::ostream& out, const MotionErrorCase& c) { return out << c.line; }

class MotionErrorTest : public GcodeTest, public ::testing::WithParamInterface<MotionErrorCase> {};

// The records are made first, so that the T, P and H rows fail on their numbers and not on an
// empty table. A write index still at 1 means that nothing was queued.
TEST_P(MotionErrorTest, RefusedLineMovesNothing) {
    MakeRecords(2, 1, 1);
    EXPECT_EQ(RunLine(GetParam().line), GetParam().error);
    EXPECT_EQ(g_MotionWriteIndex, 1);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 0.0f);
}

// In the last row the end lies 1 unit from the start, so an arc needs a radius of at least 0.5;
// 0.4 is too short.
INSTANTIATE_TEST_SUITE_P(Lines, MotionErrorTest,
                         ::testing::Values(MotionErrorCase{"G93 G1 X1", 74},  // inverse time needs F on the line
                                           MotionErrorCase{"G0 T99", 3},      // beyond the records
                                           MotionErrorCase{"G0 P-1", 3},
                                           MotionErrorCase{"G1 H5", 3},
                                           MotionErrorCase{"G53 P9", 3},
                                           MotionErrorCase{"G2 X1 Y0 R0.4", 4}));  // the radius cannot reach the end

TEST_F(MotionTest, KnifeAndSawRefuseAFeedMoveTheyCannotCut) {
    g_KnifeActive = 1;
    EXPECT_EQ(RunLine("G1 X1"), 39);
    // The knife flag is cleared before the saw is switched on, so error 44 can only come from the
    // saw check.
    g_KnifeActive = 0;
    g_SawOn = 1;
    EXPECT_EQ(RunLine("G1 X1"), 44);
    EXPECT_EQ(g_MotionWriteIndex, 1);
}

TEST_F(MotionTest, HomeBecomesTheOriginThenTheVerticalAxisGoesToItsClearance) {
    MakeRecords(2, 2, 0);
    // The records share one array, the P records first and the homes behind them. With two P
    // records, H2 is at 2 + 2 = 4.
    PositionRecord& home = g_PositionRecords[2 + 2];  // H2
    home.axis[0] = 10.0f;
    home.axis[1] = 20.0f;
    home.axis[2] = 0.0f;
    home.clearance = 1.0f;
    // The work offset is added on top of the new local offset, so X ends at 10 + 0.5 = 10.5, while
    // the local offset itself takes the bare 10 of the record. Z ends at the clearance, 1 above
    // the home's 0.
    g_WorkOffset[0] = 0.5f;
    ASSERT_EQ(RunLine("G0 H2"), 0);
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 10.0f);
    EXPECT_FLOAT_EQ(g_LocalOffset[1], 20.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 10.5f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 20.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 1.0f);
}

TEST_F(MotionTest, StoredPositionWithLiftRisesFirstAndAxisWordsOffsetIt) {
    MakeRecords(2, 0, 1);
    PositionRecord& p1 = g_PositionRecords[1];
    p1.axis[0] = 5.0f;
    p1.axis[1] = 6.0f;
    p1.lift = 1;
    // Starts below zero, so that the rise asked for by the record's lift flag shows up as Z 0
    // afterwards.
    ASSERT_EQ(RunLine("G0 Z-3"), 0);
    ASSERT_EQ(RunLine("G0 P1"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 5.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 6.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 0.0f);  // lifted; P1 stores no Z
    // Axis words beside P are added to the stored values: X 5 + 1 = 6 and Y 6 + 2 = 8.
    ASSERT_EQ(RunLine("G1 P1 X1 Y2 Z4 F100"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 6.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[1], 8.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[2], 0.0f);  // not stored: an offset from nothing stays put
    g_PositionRecords[3].axis[0] = 7.0f;       // T1
    ASSERT_EQ(RunLine("G53 T1"), 0);
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 7.0f);
}

TEST_F(MotionTest, LaserWordIsClampedAndShown) {
    g_LaserFeedFraction = 1.0f;
    g_LaserClockFactor = 1;
    Store(g_SharedMemory, shm::TickClock, 1000);
    // The word of the first record of the move: percent / 100 x fraction x clock.
    const auto laserWord = [](int index) { return Load(MotionRecordAt(index), rec::LaserPower); };
    // L150 is limited to 100 percent, giving 1 x 1 x 1000 = 1000. At the other end, L0 below still
    // gives 10, which is 1 percent of the clock.
    ASSERT_EQ(RunLine("G1 X1 L150 F100"), 0);
    EXPECT_EQ(laserWord(1), 1000);
    // Read before the next line runs, because that line's first record goes into this slot.
    const int next = g_MotionWriteIndex;
    ASSERT_EQ(RunLine("G1 X2 L0"), 0);
    EXPECT_EQ(laserWord(next), 10);
}

// Calls the function three times with a different dwell target: too short, long enough, and unset.
// Unset selects the wait for inputs. The buffer keeps its text when nothing is queued; after the
// two queued records only the bracketed message is left.
TEST_F(MotionTest, DwellOrWaitQueuesOnlyWhatTheCardCanCount) {
    std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", "M101 P1 [wait for the clamp]");
    g_MoveTarget[motion::kTargetDwell] = 0.004f;  // under one 5 ms step: nothing
    QueueDwellOrWait();
    EXPECT_EQ(RecordKinds().size(), 0u);
    EXPECT_STREQ(g_LineBuffer, "M101 P1 [wait for the clamp]");
    g_MoveTarget[motion::kTargetDwell] = 0.5f;
    QueueDwellOrWait();
    g_MoveTarget[motion::kTargetDwell] = interp::kUnsetValue;
    QueueDwellOrWait();
    EXPECT_EQ(RecordKinds(), (std::vector<int>{kRecordDwell, kRecordWaitInputs}));
    EXPECT_STREQ(g_LineBuffer, "[wait for the clamp]");
}

}  // namespace
}  // namespace interptest
