// Arcs against the soft limits and the boundaries: an arc that would leave the fences is
// refused as a whole on its own line before any of its chords reaches the card; one that
// just reaches a fence runs.
#include <cstring>
#include <string>
#include <vector>
#include <ostream>

#include "arc_job_fixture.h"
#include "job_thread_fixture.h"
#include "data/settings/settings_limits.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "interp/state.h"
#include "motion/move_transform.h"
#include "motion/soft_limits.h"

namespace runnertest {
namespace {

struct ArcFenceCase {
    const char* name;
    const char* job;
    int error;
    const char* errorText;
    int line;         // the line the job ended on
    const char* shown;  // that line's text
    float x;          // where the card ends, machine units
    float y;
};

std::ostream& operator<<(std::ostream& out, const ArcFenceCase& c) { return out << c.name; }

// SOFTLIM= on with HILIM= X600 and no other limit or boundary.
void ArcFenceSoftLimitAtX600() {
    g_SoftLimitMode = 1;
    EnableSoftLimits(1);
    const float none[motion::kLimitAxes] = {1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f};
    SetSoftLimitLow(none);
    SetBoundaryLow(1, none);
    SetBoundaryHigh(1, none);
    const float high[motion::kLimitAxes] = {600.0f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f};
    SetSoftLimitHigh(high);
}

void ArcFenceLiftAll() {
    const float none[motion::kLimitAxes] = {1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f};
    SetSoftLimitHigh(none);
    SetBoundaryHigh(1, none);
    EnableSoftLimits(0);
    g_SoftLimitMode = 0;
}

class ArcFenceTest : public ArcJobTest, public ::testing::WithParamInterface<ArcFenceCase> {
protected:
    void SetUp() override {
        ArcJobTest::SetUp();
        if (HasFatalFailure()) return;
        // The ring machine's Y is fast enough for the arcs.
        ArcFenceSoftLimitAtX600();
    }
    void TearDown() override {
        ArcFenceLiftAll();
        g_Rotation = {};
        ArcJobTest::TearDown();
    }
};

TEST_P(ArcFenceTest, TheWholeArcIsCheckedBeforeAnyOfItRuns) {
    const ArcFenceCase& c = GetParam();
    WriteFile("FENCE.TAP", c.job);
    EXPECT_EQ(RunJob("FENCE.TAP"), c.error);
    EXPECT_STREQ(g_LineErrorText, c.errorText);
    EXPECT_EQ(g_LineCounter, c.line);
    EXPECT_NE(std::strstr(g_LineBuffer, c.shown), nullptr) << g_LineBuffer;
    EXPECT_EQ(card_->State().lines[0].position, static_cast<long>(c.x * 1000.0f));
    EXPECT_EQ(card_->State().lines[1].position, static_cast<long>(c.y * 1000.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, ArcFenceTest,
    ::testing::Values(
        // A circle about (600, 200) reaches X 610: refused on its line, nothing of it cut.
        ArcFenceCase{"CircleThroughTheSoftLimit", "G0 X590 Y200\nG2 X590 Y200 I10 J0 F3000\nG0 X0 Y0\n", 8, "[X+]",
                     2, "G2 X590 Y200", 590.0f, 200.0f},
        // A half circle over the top, both ends below the boundary Y 205 of L23.
        ArcFenceCase{"HalfCircleThroughABoundary", "L23 Y205\nG0 X500 Y200\nG2 X520 Y200 I10 J0 F600\nG0 X0 Y0\n", 21,
                     "[Y+]", 3, "G2 X520 Y200", 500.0f, 200.0f},
        // Unrotated the circle stays below X 598; turned a quarter about (590, 200) it
        // reaches X 606.
        ArcFenceCase{"TurnedCircleThroughTheSoftLimit",
                     "G0 X590 Y200\nG52 I590 J200 A90\nG2 X590 Y200 I0 J-8 F600\nG0 X0 Y0\n", 8, "[X+]", 3,
                     "G2 X590 Y200 I0 J-8", 590.0f, 200.0f},
        // A circle whose furthest point is the limit itself runs, and the job goes on.
        ArcFenceCase{"CircleToTheSoftLimit", "G0 X580 Y200\nG2 X580 Y200 I10 J0 F3000\nG1 X570 F600\n", 0, "", 3, "",
                     570.0f, 200.0f}),
    [](const ::testing::TestParamInfo<ArcFenceCase>& info) { return info.param.name; });

// The message list names the operator's arc line, never a chord of it: the line as it
// runs, then again with the error.
class ArcFenceMessageTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        arctest::SetArcDefaults();
        SetFeedRate("***     ", 900.0f, motion::kFeedRapid);
        SetFeedRate("***     ", 600.0f, motion::kFeedNormal);
        ArcFenceSoftLimitAtX600();
    }
    void TearDown() override {
        ArcFenceLiftAll();
        JobThreadTest::TearDown();
    }
};

TEST_F(ArcFenceMessageTest, TheErrorFollowsTheArcLine) {
    WriteFile("MAIN.TAP", "G0 X590 Y200\nG2 X590 Y200 I10 J0 F3000\nG0 X0 Y0\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    std::vector<std::string> texts;
    for (const CCmdDisplayMsg& message : DrainMessages()) texts.push_back(message.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Running MAIN.TAP", "G0 X590 Y200", "G2 X590 Y200 I10 J0 F3000",
                                               "G2 X590 Y200 I10 J0 F3000", "Error - Soft Limit Exceeded [X+]"}));
    EXPECT_TRUE(DriveUntil([this] { return card_->State().fifoFill == 0; }));
    EXPECT_EQ(card_->State().lines[0].position, 590'000);
    EXPECT_EQ(card_->State().lines[1].position, 200'000);
}

}  // namespace
}  // namespace runnertest
