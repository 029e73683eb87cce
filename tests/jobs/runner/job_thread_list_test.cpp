// Jobs started from the job list: the list defined by L203 on the job thread, each run
// counted at its end, the completion box, the list's text back in the command line; the
// job count of L203.1 and L203.2.
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "data/state/counters.h"
#include "machine/job_list_commands.h"
#include "jobs/command_line_text.h"
#include "jobs/job_thread.h"
#include "motion/display/view_messages.h"

namespace runnertest {
namespace {

struct ListCase {
    const char* name;
    const char* definition;
    // The cut count after each run, and the run after which the box appears (0: never).
    std::vector<int> cutAfterRun;
    size_t boxAfterRun;
};

class JobListTest : public JobThreadMachineTest {
protected:
    size_t ends_ = 0;

    // One run as the run command starts it: marked as a run of the list, then run.
    void RunFromTheList(const std::string& jobText) {
        MarkProductionJobRun(jobText.c_str());
        ASSERT_TRUE(RunOnThread(jobText, ++ends_));
    }

    size_t TextPosts() const {
        size_t posts = 0;
        for (const auto& message : view_.Messages()) posts += message.message == view::UM_COMMAND_LINE_TEXT ? 1 : 0;
        return posts;
    }
};

TEST_P(JobListTest, JobStartedFromTheListCountsItsPartsAndShowsTheCompletionBox) {
    const ListCase cases[] = {
        {"one side per set", "L203 PART.TAP T4 C2 S1", {2, 4}, 2},
        {"two sides per set", "L203 PART.TAP T4 C2 S2", {0, 2, 2, 4}, 4},
        {"no total: never a box", "L203 PART.TAP", {0, 0, 0}, 0},
    };
    WriteFile("PART.TAP", "G1 X1 F600\nG1 X0\n");
    // Auto repeat gives way to the list: its text comes back instead of the last entry.
    g_AutoRepeat = 1;
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunOnThread(c.definition, ++ends_));
        ASSERT_EQ(g_JobErrorFlag, 0);
        // The defining job's own end already hands the list's text to the command line.
        EXPECT_EQ(g_ProductionJob.state, machine::kJobListRun);
        EXPECT_EQ(TakeCommandLineText(), "PART.TAP");
        const size_t boxesBefore = prompt_.Boxes().size();
        for (size_t run = 1; run <= c.cutAfterRun.size(); ++run) {
            const size_t textsBefore = TextPosts();
            RunFromTheList("PART.TAP");
            EXPECT_EQ(g_ProductionJob.cut, c.cutAfterRun[run - 1]) << "run " << run;
            EXPECT_EQ(g_ProductionJob.state, machine::kJobListRun);
            EXPECT_EQ(FollowUps().back(), view::kFollowUpNone);
            EXPECT_EQ(TextPosts(), textsBefore + 1);
            EXPECT_EQ(TakeCommandLineText(), "PART.TAP");
            const size_t boxes = prompt_.Boxes().size() - boxesBefore;
            EXPECT_EQ(boxes, c.boxAfterRun != 0 && run >= c.boxAfterRun ? 1u : 0u) << "run " << run;
        }
        if (c.boxAfterRun != 0) {
            const auto box = prompt_.Boxes().back();
            EXPECT_EQ(box.text, "All Jobs Completed.");
            EXPECT_EQ(box.caption, "Finished");
        }
    }
}

TEST_P(JobListTest, RunAfterTheTotalIsReachedCountsNothingMore) {
    WriteFile("PART.TAP", "G1 X1 F600\n");
    ASSERT_TRUE(RunOnThread("L203 PART.TAP T2 C2 S1", ++ends_));
    RunFromTheList("PART.TAP");
    ASSERT_EQ(g_ProductionJob.cut, 2);
    RunFromTheList("PART.TAP");
    EXPECT_EQ(g_ProductionJob.cut, 2);
    EXPECT_EQ(prompt_.Boxes().size(), 1u);
}

TEST_P(JobListTest, BadDefinitionsEndTheLineAndLeaveNoList) {
    const char* lines[] = {"L203 PART.TAP T10 C0 S1", "L203 PART.TAP T10 C2 S3", "L203 PART.TAP T10 C2"};
    for (const char* line : lines) {
        ASSERT_TRUE(RunOnThread(line, ++ends_)) << line;
        EXPECT_EQ(g_JobErrorFlag, 1) << line;
        EXPECT_EQ(g_ProductionJob.state, machine::kJobListNone) << line;
        EXPECT_STREQ(g_ProductionJob.text, "") << line;
    }
    // L203 alone clears a list: no job end puts a text back afterwards.
    WriteFile("PART.TAP", "G1 X1 F600\n");
    ASSERT_TRUE(RunOnThread("L203 PART.TAP T4 C2 S1", ++ends_));
    ASSERT_TRUE(RunOnThread("L203", ++ends_));
    EXPECT_EQ(g_ProductionJob.state, machine::kJobListNone);
    (void)TakeCommandLineText();
    const size_t textsBefore = TextPosts();
    RunFromTheList("PART.TAP");
    EXPECT_EQ(TextPosts(), textsBefore);
}

TEST_P(JobListTest, JobCountCountsRunsOfTheNamedFileOnly) {
    WriteFile("PART.TAP", "G1 X1 F600\n");
    WriteFile("OTHER.TAP", "G1 X0 F600\n");
    ASSERT_TRUE(RunOnThread("L203.1 part.tap", ++ends_));
    EXPECT_EQ(g_JobCount.countingOn, 1);
    RunFromTheList("PART.TAP");
    RunFromTheList("OTHER.TAP");
    RunFromTheList("PART.TAP");
    EXPECT_EQ(g_JobCount.count, 2);
    ASSERT_TRUE(RunOnThread("L203.2 T10 A3", ++ends_));
    EXPECT_EQ(g_JobCount.count, 13);
    // A typed line is not a run of the file.
    ASSERT_TRUE(RunOnThread("G1 X0.5 F600", ++ends_));
    EXPECT_EQ(g_JobCount.count, 13);
}

TEST_P(JobListTest, L70SwitchesAutoRepeatOnForTheJobsEnd) {
    WriteFile("MAIN.TAP", "G1 X1 F600\nL70\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends_));
    EXPECT_EQ(g_AutoRepeat, 1);
    EXPECT_EQ(g_AutoRepeatSecond, 1);
    EXPECT_EQ(FollowUps().back(), view::kFollowUpAutoRepeat);
}

INSTANTIATE_TEST_SUITE_P(Machines, JobListTest, ::testing::Values(Machine::kCard, Machine::kDemo), MachineName);

}  // namespace
}  // namespace runnertest
