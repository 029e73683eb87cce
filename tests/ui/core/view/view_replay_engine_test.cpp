// The replay follows the engine: a job planned ahead of the machine shows each line, its
// motion code and its feed only once the engine runs that line's move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "data/settings/settings_runtime.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_state.h"
#include "motion/feed_rate.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "data/state/job_levels.h"
#include "motion/motion_queue.h"
#include "motion/state.h"
#include "interp/state.h"
#include "tests/jobs/runner/runner_fixture.h"
#include "ui/core/view/replay_driver.h"
#include "ui/core/view/view_timer.h"

namespace {

constexpr int kStepsPerMm = static_cast<int>(e2etest::kStepsPerUnit);

// What the screen showed after one slice of card time, and where the machine was.
struct Sample {
    int planned;   // lines the job has read so far
    int shownLine;
    std::string motionCode;
    float feed;
    int xSteps;
};

class ReplayFollowsEngineTest : public runnertest::JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        if (HasFatalFailure()) return;
        AllocDisplayQueue();
        ASSERT_NE(g_DisplayBuffer, nullptr);
        ResetDisplayReplay();
        ResetScreenCopies();
        g_MessageQueue.Clear();
        g_SubmitState.submitter = 1;
        g_LineTextOn = 1;
        // Each axis in a feed group of its own, so a feed word reaches the axes it moves.
        for (int axis = 0; axis < e2etest::kAxes; ++axis) {
            g_AxisGroups[axis][0] = static_cast<char>('0' + axis);
            g_AxisGroups[axis][1] = '\0';
        }
    }
    void TearDown() override {
        ResetScreenCopies();
        g_MessageLines.Clear(nullptr);
        g_MessageQueue.Clear();
        FreeDisplayQueue();
        JobRunTest::TearDown();
    }

    void Sample(int planned) {
        driver_.ReadDisplayQueue();
        samples_.push_back({planned, g_ShownLine.load(), g_ScreenCopies.motionCode, g_ScreenCopies.speeds[0][1],
                            LockedLoad(g_SharedMemory, shm::AxisPosition, 0)});
    }

    ReplayDriver driver_{nullptr, nullptr};
    std::vector<::Sample> samples_;
};

TEST_F(ReplayFollowsEngineTest, LineMotionCodeAndFeedChangeWhenTheEngineStartsTheRecord) {
    WriteFile("MOVES.TAP", "G0 X1\nG1 X2 F60\nG1 X3 F120\n");
    int lines = 0;
    while (Step("MOVES.TAP") != -1) {
        lines = std::max(lines, static_cast<int>(g_LineCounter));
        Sample(lines);
    }
    for (int slice = 0; slice < 200000 && GetQueueRunFlag() >= 0; ++slice) {
        AdvanceCard();
        Sample(lines);
    }
    ASSERT_FALSE(samples_.empty());
    EXPECT_EQ(samples_.back().xSteps, 3 * kStepsPerMm);

    int plannedAhead = 0;
    for (const ::Sample& s : samples_) {
        const std::string where = "at x " + std::to_string(s.xSteps) + " steps, " + std::to_string(s.planned) + " lines planned";
        if (s.xSteps == 0) {
            if (s.planned == 3 && s.shownLine == 0) ++plannedAhead;
            EXPECT_LE(s.shownLine, 1) << where;
            continue;
        }
        if (s.xSteps % kStepsPerMm == 0) continue;  // a record's end: either line may show
        // X1 rapid, then X2 at F60 and X3 at F120: the line whose move the engine runs.
        const int line = 1 + s.xSteps / kStepsPerMm;
        EXPECT_EQ(s.shownLine, line) << where;
        EXPECT_EQ(s.motionCode, line == 1 ? "G00" : "G01") << where;
        EXPECT_FLOAT_EQ(s.feed, line == 1 ? 0.0f : line == 2 ? 60.0f : 120.0f) << where;
    }
    EXPECT_GT(plannedAhead, 0) << "the whole job was planned before the engine moved, and nothing showed";
}

}  // namespace
