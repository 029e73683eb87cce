// Arcs in a running job: the chords of the temporary program run as the next level, the
// card cuts them, and the job goes on from the arc's end.
#include <ostream>

#include "arc_job_fixture.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"

namespace runnertest {
namespace {

struct ArcJobCase {
    const char* job;
    int error;
    float x;  // where the planner and the card end, machine units
    float y;
};

std::ostream& operator<<(std::ostream& out, const ArcJobCase& c) { return out << c.job; }

class ArcJobEndTest : public ArcJobTest, public ::testing::WithParamInterface<ArcJobCase> {};

TEST_P(ArcJobEndTest, JobEndsWhereWorkedOutByHand) {
    const ArcJobCase& c = GetParam();
    WriteFile("ARC.TAP", c.job);
    EXPECT_EQ(RunJob("ARC.TAP"), c.error);
    EXPECT_NEAR(g_AxisPosition[0], c.x, 1e-5f);
    EXPECT_NEAR(g_AxisPosition[1], c.y, 1e-5f);
    EXPECT_EQ(card_->State().lines[0].position, static_cast<long>(c.x * 1000.0f));
    EXPECT_EQ(card_->State().lines[1].position, static_cast<long>(c.y * 1000.0f));
    EXPECT_EQ(g_JobLevel, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ArcJobEndTest,
    ::testing::Values(
        // The job goes on from the arc's end.
        ArcJobCase{"G0 X1 Y0\nG3 X0 Y1 I-1 J0 F600\nG1 X0 Y2\n", 0, 0.0f, 2.0f},
        // The chord lines are absolute on their own; the job's G91 still holds after them.
        ArcJobCase{"G91\nG0 X1\nG3 X-1 Y1 I-1 J0 F600\nG1 Y1\n", 0, 0.0f, 2.0f},
        // A radius that cannot reach the end ends the job before anything of the arc moves.
        ArcJobCase{"G0 X1 Y0\nG2 X3 Y0 R0.5\nG0 X9\n", 4, 1.0f, 0.0f}));

// The word-less "G2"/"G3" that closes every expansion has its centre on its start: whatever
// the minimum radius, it is a move of no length, never a whole circle to expand again.
struct ZeroRadiusCase {
    const char* job;
    float minimumRadius;
    float x;
    float y;
    float z;
};

std::ostream& operator<<(std::ostream& out, const ZeroRadiusCase& c) {
    return out << c.job << " minimum radius " << c.minimumRadius;
}

class ArcZeroRadiusTest : public ArcJobTest, public ::testing::WithParamInterface<ZeroRadiusCase> {};

TEST_P(ArcZeroRadiusTest, ArcsRunToTheirEnd) {
    const ZeroRadiusCase& c = GetParam();
    g_ArcSettings[1] = c.minimumRadius;
    WriteFile("ARC.TAP", c.job);
    EXPECT_EQ(RunJob("ARC.TAP"), 0);
    EXPECT_NEAR(g_AxisPosition[0], c.x, 1e-5f);
    EXPECT_NEAR(g_AxisPosition[1], c.y, 1e-5f);
    EXPECT_NEAR(g_AxisPosition[2], c.z, 1e-5f);
    EXPECT_EQ(g_JobLevel, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ArcZeroRadiusTest,
    ::testing::Values(
        ZeroRadiusCase{"G0 X1 Y0\nG3 X0 Y1 I-1 J0 F600\n", 0.0f, 0.0f, 1.0f, 0.0f},
        ZeroRadiusCase{"G0 X1 Y0\nG2 X1 Y0 I-1 J0 F600\nG1 X2\n", 0.0f, 2.0f, 0.0f, 0.0f},
        // A typed arc without centre words moves its other axes straight, as below the minimum.
        ZeroRadiusCase{"G0 X1 Y0\nG2\nG3 Z0.5\nG1 Y1 F600\n", 0.0f, 1.0f, 1.0f, 0.5f},
        ZeroRadiusCase{"G0 X1 Y0\nG2\nG3 Z0.5\nG1 Y1 F600\n", 0.0001f, 1.0f, 1.0f, 0.5f},
        ZeroRadiusCase{"G0 X1 Y0\nG3 X0 Y1 I-1 J0 F600\n", 0.0001f, 0.0f, 1.0f, 0.0f}));

TEST_F(ArcJobTest, EachChordIsOneMoveRecord) {
    // A quarter of radius 1: the degree rule gives 91 chords (the tolerance rule 26).
    WriteFile("ARC.TAP", "G0 X1 Y0\nG3 X0 Y1 I-1 J0 F600\nG1 X0 Y2\n");
    ASSERT_EQ(RunJob("ARC.TAP"), 0);
    EXPECT_EQ(MoveRecords().size(), 1u + 91u + 1u);
}

}  // namespace
}  // namespace runnertest
