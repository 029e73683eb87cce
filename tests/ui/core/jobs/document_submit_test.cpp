// SubmitCommand: direct texts and texts through the command line, the show-lines flag,
// and nothing while a job's motion runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/shared/field_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/jobs/document_submit.h"

namespace uicore {
namespace {

// A view whose run command records what it would run.
class RecordingView : public SubmitView {
public:
    void SetCommandText(const std::string& text) override { commandLine = text; }
    // A waiting direct text wins over the command line. Taking it also removes it, so it is taken
    // once and kept in a local, and the prefix records which way the text came.
    void SendRunCommand() override {
        std::optional<std::string> direct = TakeDirectText();
        runs.push_back(direct ? "direct:" + *direct : "line:" + commandLine);
        // Copied at the moment of the run, because the next submit overwrites the global flag.
        showLinesAtRun.push_back(g_SubmitState.submitter);
    }
    std::string commandLine = "G0 X1";
    std::vector<std::string> runs;
    std::vector<int> showLinesAtRun;
};

// The block pointer and the submit state are globals, so each test starts from known values and
// leaves them reset.
class SubmitTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_SharedMemory = block_->Block();
        g_SubmitState = {0, 1};
        ResetSubmitText();
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the pointer is cleared
        // while block_ still exists.
        g_SharedMemory = nullptr;
        g_SubmitState = {0, 1};
        ResetSubmitText();
    }
    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    RecordingView view_;
};

TEST_F(SubmitTest, ADirectTextRunsWithoutTouchingTheCommandLine) {
    // The last two arguments are the direct flag and the show-lines flag.
    SubmitCommand(view_, "L700", 1, 1);
    EXPECT_EQ(view_.runs, std::vector<std::string>{"direct:L700"});
    EXPECT_EQ(view_.commandLine, "G0 X1");
    EXPECT_EQ(g_SubmitState.direct, 0) << "the run command took the text";
    EXPECT_FALSE(TakeDirectText()) << "taken once";
}

TEST_F(SubmitTest, AnIndirectTextGoesThroughTheCommandLine) {
    SubmitCommand(view_, "L700", 0, 1);
    EXPECT_EQ(view_.commandLine, "L700");
    EXPECT_EQ(view_.runs, std::vector<std::string>{"line:L700"});
}

TEST_F(SubmitTest, TheShowLinesFlagIsSetOnEverySubmit) {
    // Going from 0 to 1 shows that each submit writes its own value, starting from a flag that was
    // 1.
    SubmitCommand(view_, "G91 G1 X1", 1, 0);
    SubmitCommand(view_, "G0 X0", 1, 1);
    EXPECT_EQ(view_.showLinesAtRun, (std::vector<int>{0, 1}));
}

TEST_F(SubmitTest, NothingIsSubmittedWhileTheRingRuns) {
    // A negative run flag counts as running just as a positive one does.
    for (int runFlag : {1, -1}) {
        Store(g_SharedMemory, shm::QueueRunFlag, runFlag);
        SubmitCommand(view_, "L700", 0, 0);
        SubmitCommand(view_, "L701", 1, 0);
        EXPECT_TRUE(view_.runs.empty()) << runFlag;
        EXPECT_EQ(view_.commandLine, "G0 X1");
        // The refused submits passed 0, so the 1 left here shows that they returned before
        // changing the state.
        EXPECT_EQ(g_SubmitState.submitter, 1);
    }
}

TEST_F(SubmitTest, WithoutASharedBlockTheRingCountsAsIdle) {
    g_SharedMemory = nullptr;
    SubmitCommand(view_, "L700", 1, 1);
    EXPECT_EQ(view_.runs.size(), 1u);
}

}  // namespace
}  // namespace uicore
