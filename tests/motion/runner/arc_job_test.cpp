// Arcs in a running job: the chords of the temporary program run as the next level, the
// card cuts them, and the job goes on from the arc's end.
#include <string>

#include "interp/arc_test_settings.h"
#include "interp/state.h"
#include "motion/axis_positions.h"
#include "motion/feed_rate.h"
#include "motion/job_levels.h"
#include "motion/shared/record_fields.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

class ArcJobTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        arctest::SetArcDefaults();
        // Rapids at 900 and feeds at 600 units per minute on X, Y and Z.
        SetFeedRate("***     ", 900.0f, motion::kFeedRapid);
        SetFeedRate("***     ", 600.0f, motion::kFeedNormal);
        SetFeedRate("***     ", 600.0f, motion::kFeedArc);
    }

    int MoveRecords() const {
        int moves = 0;
        for (const e2etest::CapturedRecord& record : released_) {
            if (Load(record.bytes.data(), rec::Kind) == kRecordMove) ++moves;
        }
        return moves;
    }
};

TEST_F(ArcJobTest, ChordsRunAsTheNextLevelAndTheCardEndsOnTheArcsEnd) {
    // A quarter of radius 1: the degree rule gives 91 chords (the tolerance rule 26).
    WriteFile("ARC.TAP", "G0 X1 Y0\nG3 X0 Y1 I-1 J0 F600\nG1 X0 Y2\n");
    EXPECT_EQ(RunJob("ARC.TAP"), 0);
    EXPECT_NEAR(g_AxisPosition[0], 0.0f, 1e-5f);
    EXPECT_NEAR(g_AxisPosition[1], 2.0f, 1e-5f);
    EXPECT_EQ(card_->State().lines[0].position, 0);
    EXPECT_EQ(card_->State().lines[1].position, 2000);
    EXPECT_EQ(MoveRecords(), 1 + 91 + 1);
    EXPECT_EQ(g_JobLevel, 0);
}

TEST_F(ArcJobTest, ChordsReachTheirPointsUnderIncrementalDistance) {
    // The chord lines are absolute on their own; the job's G91 still holds after them.
    WriteFile("ARC.TAP", "G91\nG0 X1\nG3 X-1 Y1 I-1 J0 F600\nG1 Y1\n");
    EXPECT_EQ(RunJob("ARC.TAP"), 0);
    EXPECT_NEAR(g_AxisPosition[0], 0.0f, 1e-5f);
    EXPECT_NEAR(g_AxisPosition[1], 2.0f, 1e-5f);
    EXPECT_EQ(card_->State().lines[1].position, 2000);
}

TEST_F(ArcJobTest, RadiusThatCannotReachEndsTheJobWithErrorFour) {
    WriteFile("ARC.TAP", "G0 X1 Y0\nG2 X3 Y0 R0.5\nG0 X9\n");
    EXPECT_EQ(RunJob("ARC.TAP"), 4);
    EXPECT_NEAR(g_AxisPosition[0], 1.0f, 1e-5f);
}

}  // namespace
}  // namespace runnertest
