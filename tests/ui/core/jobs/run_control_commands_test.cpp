// Run, Stop, Pause/Resume and the job-end handler on a shared block whose engine state
// the test sets by hand, with a screen that records what the handlers ask of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_runtime.h"
#include "startup/startup.h"
#include "files/user_data/state.h"
#include "machine/input_functions.h"
#include "jobs/job_state.h"
#include "jobs/job_thread.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "motion/display/view_messages.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/jobs/job_end_handler.h"
#include "ui/core/jobs/run_control_commands.h"

namespace uicore {
namespace {

// Drives RunCommand, StopJob, PauseResumeJob and OnJobEnded through a fixture that puts a
// test-owned block behind g_SharedMemory. A test writes the queue flag and run state, calls a
// handler, then reads the result from the block, the message queue, the globals and this recorder.
// The recorder mostly counts or lists calls, but taking the run text also empties the command
// line, and the import dialog answers with a preset result. Table tests run their cases within one
// fixture, so whatever a case changes and the next one checks has to be set again in the loop.
class RunControlRecorder : public RunControlScreen {
public:
    std::string TakeRunText() override {
        ++textsTaken;
        return std::exchange(commandLine, "");
    }
    void SetCommandText(const std::string& text) override { commandLine = text; }
    void StopAllJogs() override { ++jogStops; }
    bool AnyJogAxisHeld() const override { return false; }
    void RestartContinuousJog() override { ++jogRestarts; }
    void CloseMainWindow() override { ++closes; }
    void PostMainCommand(int commandId) override { commands.push_back(commandId); }
    void InverseTimeIndicatorOff() override { ++indicatorsOff; }
    void RedrawAxisLetters() override { ++letterRedraws; }
    int RunImportDialog(bool hpgl, const std::string& drawing, const std::string& job) override {
        imports.push_back((hpgl ? "HPGL " : "DXF ") + drawing + " -> " + job);
        return importResult;
    }

    std::string commandLine;
    int textsTaken = 0;
    int jogStops = 0;
    int jogRestarts = 0;
    int closes = 0;
    int indicatorsOff = 0;
    int letterRedraws = 0;
    std::vector<int> commands;
    int importResult = 0;
    std::vector<std::string> imports;
};

class RunCommandsTest : public ::testing::Test {
protected:
    // The default messages are loaded because the tests compare whole texts such as
    // "Continuing...". The block is put in place last, after the resets.
    void SetUp() override {
        ResetAppState();
        ResetMotionState();
        ResetJobState();
        ResetRunControlCommands();
        LoadDefaultMessages(GetApp());
        g_SharedMemory = block_->Block();
    }
    // g_SharedMemory is cleared here because block_ is destroyed with the fixture after TearDown,
    // and the global would otherwise point at freed memory. The resets run in the reverse order of
    // SetUp.
    void TearDown() override {
        g_SharedMemory = nullptr;
        ResetRunControlCommands();
        ResetJobState();
        ResetMotionState();
        ResetAppState();
    }

    // Sets the two engine fields only. StopRequest keeps its old value, so tests that look at it
    // in a loop clear it themselves.
    void Engine(int queueRunFlag, int runState) {
        Store(block_->bytes, shm::QueueRunFlag, queueRunFlag);
        Store(block_->bytes, shm::RunState, runState);
    }
    int RunState() { return Load(block_->bytes, shm::RunState); }
    int StopRequest() { return Load(block_->bytes, shm::StopRequest); }
    // Reading empties the queue, so each call returns just the lines added since the last one.
    // That keeps the cases of a loop apart.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        CCmdDisplayMsg line;
        while (!g_MessageQueue.IsEmpty()) {
            g_MessageQueue.Front(line);
            g_MessageQueue.Pop();
            lines.push_back(line.text);
        }
        return lines;
    }

    // The fixture owns the block and g_SharedMemory merely points into it. GoogleTest builds a new
    // fixture for each test, so the block and the recorder start fresh every time.
    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    RunControlRecorder screen_;
};

TEST_F(RunCommandsTest, RunWhilePausedResumesAndTakesNoText) {
    // Queue flag 1 with run state 10 counts as paused, and resuming writes 3. The waiting "G0 X5"
    // must stay in the command line, because a resume does not take the text.
    Engine(1, 10);
    screen_.commandLine = "G0 X5";
    RunCommand(screen_);
    EXPECT_EQ(RunState(), 3);
    EXPECT_EQ(screen_.textsTaken, 0);
    EXPECT_EQ(screen_.commandLine, "G0 X5");
    EXPECT_EQ(g_ViewJobsRunning, 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Continuing..."});
}

TEST_F(RunCommandsTest, RunThatStartsNothingPutsTheRunModeBack) {
    struct Case {
        const char* name;
        int queueRunFlag;
        int previewMode;
        std::string text;
        int textsTaken;
        int previewAfter;
        std::vector<std::string> lines;
    };
    // The first two cases are refused before the text is taken, so preview mode 3 survives. The
    // other three take the text and then start nothing, which must bring a chosen mode of 1 or 2
    // back to 0. The text of 257 characters is one over the longest accepted, and the cancelled
    // import relies on the recorder's default result of 0.
    const Case cases[] = {
        {"ring runs", 1, 0, "G0 X1", 0, 0, {}},
        {"simulating", 0, 3, "G0 X1", 0, 3, {}},
        {"empty", 0, 1, "", 1, 0, {}},
        {"too long", 0, 2, std::string(257, 'X'), 1, 0, {"Error - Line Too Long"}},
        {"drawing import cancelled", 0, 0, "PLATE.DXF", 1, 0, {}},
    };
    for (const Case& c : cases) {
        Engine(c.queueRunFlag, 0);
        g_PreviewMode = c.previewMode;
        screen_.commandLine = c.text;
        screen_.textsTaken = 0;
        RunCommand(screen_);
        EXPECT_EQ(screen_.textsTaken, c.textsTaken) << c.name;
        EXPECT_EQ(g_PreviewMode.load(), c.previewAfter) << c.name;
        EXPECT_EQ(Lines(), c.lines) << c.name;
        EXPECT_EQ(g_ViewJobsRunning, 0) << c.name;
        // A null thread pointer together with the zero job count shows that no job was started,
        // not merely that none is reported.
        EXPECT_EQ(g_JobThread.load(), nullptr) << c.name;
    }
}

TEST_F(RunCommandsTest, ADrawingRunOpensItsImportDialogAndShowsTheJobItWrote) {
    struct Case {
        const char* text;
        int result;
        const char* import;
        const char* commandLine;
        std::vector<int> commands;
        std::vector<std::string> lines;
    };
    // Result 1 puts the job's name in the command line and posts the view command, -1 queues an
    // error naming the format, and 0 ends without a message. Only the last extension is replaced,
    // so A.DXF.PLT becomes A.DXF.TAP, and the quotes around a name are dropped before the dialog
    // sees it.
    const Case cases[] = {
        {"PART.DXF", 1, "DXF PART.DXF -> PART.TAP", "PART.TAP", {cmd::kView}, {}},
        {"PARTS\\PLOT.PLT", 1, "HPGL PARTS\\PLOT.PLT -> PARTS\\PLOT.TAP", "PARTS\\PLOT.TAP", {cmd::kView}, {}},
        {"PART.DXF", -1, "DXF PART.DXF -> PART.TAP", "", {}, {"Could not import DXF file"}},
        {"PLOT.PLT", -1, "HPGL PLOT.PLT -> PLOT.TAP", "", {}, {"Could not import HPGL file"}},
        {"PART.DXF", 0, "DXF PART.DXF -> PART.TAP", "", {}, {}},
        {"A.DXF.PLT", 1, "HPGL A.DXF.PLT -> A.DXF.TAP", "A.DXF.TAP", {cmd::kView}, {}},
        {"\"MY PART.DXF\"", 1, "DXF MY PART.DXF -> MY PART.TAP", "MY PART.TAP", {cmd::kView}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.result));
        // The engine must be idle and not paused, or RunCommand would return or resume before it
        // looked at the text.
        Engine(0, 0);
        screen_.commandLine = c.text;
        screen_.importResult = c.result;
        screen_.imports.clear();
        screen_.commands.clear();
        RunCommand(screen_);
        EXPECT_EQ(screen_.imports, std::vector<std::string>{c.import});
        EXPECT_EQ(screen_.commandLine, c.commandLine);
        EXPECT_EQ(screen_.commands, c.commands);
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(g_PreviewMode.load(), 0);
        // The view command is only recorded, not carried out, so the job count stays at 0 even
        // after a successful import.
        EXPECT_EQ(g_ViewJobsRunning, 0);
    }
}

TEST_F(RunCommandsTest, StopRequestsTheOperatorStopOnlyWhereItMay) {
    struct Case {
        const char* name;
        int queueRunFlag;
        int runState;
        int followUp;
        int jog;
        int stopRequest;
    };
    // A follow-up job ignores Stop while it runs, but with run state 10 it is paused and the
    // request goes through. A jog from the screen leaves the request at 0.
    const Case cases[] = {
        {"idle", 0, 0, 0, 0, 0},
        {"running", 1, 0, 0, 0, 1},
        {"follow-up running", 1, 0, 1, 0, 0},
        {"follow-up paused", 1, 10, 1, 0, 1},
        {"screen jog", 1, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Engine(c.queueRunFlag, c.runState);
        // Without this the 1 left by "running" would still be there for "follow-up running", which
        // expects 0.
        Store(block_->bytes, shm::StopRequest, 0);
        g_FollowUpJob = c.followUp;
        g_JogContinuous = c.jog;
        StopJob();
        EXPECT_EQ(StopRequest(), c.stopRequest) << c.name;
    }
}

TEST_F(RunCommandsTest, PauseResumeActsOnTheEngineState) {
    struct Case {
        const char* name;
        int queueRunFlag;
        int runState;
        int jog;
        int runStateAfter;
        int stopRequest;
        int jogStops;
        std::vector<std::string> lines;
    };
    // Run state 0 becomes 1 to ask for a pause, and 11 becomes 3 to continue. The wait at 12 keeps
    // its state and is ended through StopRequest 3 instead, while a jog is stopped through the
    // screen and leaves the block alone. States 2 and 14 stay as they are, without a message.
    const Case cases[] = {
        {"idle", 0, 0, 0, 0, 0, 0, {}},
        {"running", 1, 0, 0, 1, 0, 0, {"Pausing..."}},
        {"already pausing", 1, 2, 0, 2, 0, 0, {}},
        {"waiting for inputs", 1, 14, 0, 14, 0, 0, {}},
        {"waiting for the operator", 1, 12, 0, 12, 3, 0, {}},
        {"paused", 1, 11, 0, 3, 0, 0, {"Continuing..."}},
        {"jog", 1, 0, 1, 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        Engine(c.queueRunFlag, c.runState);
        Store(block_->bytes, shm::StopRequest, 0);
        g_JogContinuous = c.jog;
        screen_.jogStops = 0;
        PauseResumeJob(screen_);
        EXPECT_EQ(RunState(), c.runStateAfter) << c.name;
        EXPECT_EQ(StopRequest(), c.stopRequest) << c.name;
        EXPECT_EQ(screen_.jogStops, c.jogStops) << c.name;
        EXPECT_EQ(Lines(), c.lines) << c.name;
    }
}

TEST_F(RunCommandsTest, AHeldPauseAndHoldInputRefusesTheResume) {
    Engine(1, 11);
    // One held input is enough to refuse the resume: the state stays 11 and a message gives the
    // reason. The flag is dropped again before the second press, which then resumes, so the
    // refusal has not disturbed the pause.
    g_PauseFunctionHeld[3] = 1;
    PauseResumeJob(screen_);
    g_PauseFunctionHeld[3] = 0;
    EXPECT_EQ(RunState(), 11);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Continue Disabled Signal On"});
    PauseResumeJob(screen_);
    EXPECT_EQ(RunState(), 3);
}

TEST_F(RunCommandsTest, JobEndActsOnItsFollowUpCode) {
    // The newest history entry is the text that the auto-repeat follow-up puts back into the
    // command line.
    GetApp().m_History.newest = 0;
    GetApp().m_History.text[0] = "G1 X2 F10";
    g_RepeatRequest = 1;
    g_StartupJobFile.state = 2;

    OnJobEnded(screen_, 1, view::kFollowUpAutoRepeat);
    EXPECT_EQ(screen_.commandLine, "") << "wParam other than 0 is ignored";

    OnJobEnded(screen_, 0, view::kFollowUpAutoRepeat);
    EXPECT_EQ(screen_.commandLine, "G1 X2 F10");

    // A repeat goes through a posted command instead of restoring the text, and it uses up the
    // request, so g_RepeatRequest falls back to 0.
    OnJobEnded(screen_, 0, view::kFollowUpRepeat);
    EXPECT_EQ(screen_.commands, std::vector<int>{32777});
    EXPECT_EQ(g_RepeatRequest.load(), 0);

    OnJobEnded(screen_, 0, view::kFollowUpCloseWindow);
    EXPECT_EQ(screen_.closes, 1);
    EXPECT_EQ(g_StartupJobFile.state, 0);
}

TEST_F(RunCommandsTest, JobEndClearsTheOneShotRepeatAfterAPreviewAndMarksSecondHoming) {
    g_AutoRepeat = g_AutoRepeatSecond = g_AutoView = 1;
    // Only axis 1 is marked. Its mark must move from g_HomingSecond to g_HomingPending, while axis
    // 0 stays unmarked.
    g_HomingSecond[1] = 1;
    OnJobEnded(screen_, 0, view::kFollowUpAutoRepeat);
    EXPECT_EQ(g_AutoRepeat, 0);
    EXPECT_EQ(g_AutoRepeatSecond, 0);
    EXPECT_EQ(g_HomingPending[1], 1);
    EXPECT_EQ(g_HomingSecond[1], 0);
    EXPECT_EQ(g_HomingPending[0], 0);
    EXPECT_EQ(screen_.indicatorsOff, 1);
    EXPECT_EQ(screen_.letterRedraws, 1);
}

// The end of an earlier job is handled after the view started the next one, which is
// still waiting for the earlier thread to return (the alive flag is clear): the newer
// thread owns the ended one and may need the screen before it ends, so the handler must
// neither wait for it nor drop it.
TEST_F(RunCommandsTest, JobEndLeavesANewerJobThreadRunning) {
    std::atomic<bool> release{false};
    std::atomic<bool> newerEnded{false};
    // The lambda holds references to the two local flags, so the thread has to finish before the
    // test returns. The second OnJobEnded call sees to that by waiting for it.
    auto* newer = new std::thread([&] {
        // Bounded, so a handler that joins it fails the test instead of hanging it.
        for (int slice = 0; slice < 10000 && !release.load(); ++slice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        newerEnded = true;
    });
    g_JobThread = newer;
    // Two jobs are counted, the ended one and the newer one, and each OnJobEnded call takes one
    // off.
    g_ViewJobsRunning = 2;

    OnJobEnded(screen_, 0, view::kFollowUpNone);
    // A handler that waited here would sit through the whole bounded loop, at least ten seconds,
    // and then find newerEnded set.
    EXPECT_FALSE(newerEnded.load()) << "the handler waited for the newer job";
    EXPECT_EQ(g_JobThread.load(), newer);
    EXPECT_EQ(g_ViewJobsRunning, 1);

    // Set before the second call, which does wait for the thread: the loop sees the flag at its
    // next slice and the wait stays short.
    release = true;
    OnJobEnded(screen_, 0, view::kFollowUpNone);
    EXPECT_TRUE(newerEnded.load());
    EXPECT_EQ(g_JobThread.load(), nullptr) << "its own end drops it";
    EXPECT_EQ(g_ViewJobsRunning, 0);
}

}  // namespace
}  // namespace uicore
