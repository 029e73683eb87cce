// The job-thread fixture: a view recorder, the card stepped from the thread's waits.
#include "job_thread_fixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/texts/app_object.h"
#include "files/user_data/positions.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_replay.h"
#include "jobs/job_thread.h"
#include "motion/motion_queue.h"
#include "motion/state.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/display/view_messages.h"
#include "tests/motion/message_lines.h"

namespace runnertest {
namespace {

constexpr auto kWatchdog = std::chrono::seconds(60);
JobThreadTest* g_fixture = nullptr;
// The ring fixture's wait for room: captures released records and steps the card.
MotionQueuePauseFunction g_ringPause = nullptr;

}  // namespace

void JobThreadTest::SetUp() {
    JobRunTest::SetUp();
    if (HasFatalFailure()) return;
    platform::SetViewPost(&view_);
    platform::SetOperatorPrompt(&prompt_);
    ResetJobThread();
    AllocDisplayQueue();
    ASSERT_NE(g_DisplayBuffer, nullptr);
    ResetDisplayReplay();
    g_JobThreadAlive = 0;
    g_ErrorAbort = 0;
    g_CmdAbortText[0] = g_CmdErrorText[0] = '\0';
    g_AutoRepeat = 0;
    // The configured loop count is the one the ring machine runs with.
    g_LoopsPerInterrupt = LockedLoad(g_SharedMemory, shm::LoopsPerInterrupt);
    // Jobs run as the screen's run command starts them: their lines are shown.
    g_SubmitState.submitter = 1;
    // The saver writes only after a load; the test starts from no CNC.POS at all.
    g_Positions.m_MachineStateLoaded = 1;
    g_MessageQueue.Clear();
    g_fixture = this;
    g_ringPause = g_MotionQueuePause;
    g_MotionQueuePause = TickerPause;
    g_JobThreadPause = TickerPause;
}

void JobThreadTest::TearDown() {
    g_AppRunning = 0;
    JoinJobThread();
    g_AppRunning = 1;
    g_fixture = nullptr;
    g_MotionQueuePause = g_ringPause;
    ResetJobThread();
    g_Positions.ResetToStartState();
    FreeDisplayQueue();
    platform::SetViewPost(nullptr);
    platform::SetOperatorPrompt(nullptr);
    JobRunTest::TearDown();
}

void JobThreadTest::EnterDemoMode() {
    Store(g_SharedMemory, shm::DemoMode, 1);
    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    ASSERT_EQ(g_DriverLink.SetupPortAddresses(), 1);
    ASSERT_EQ(g_DriverLink.StartDemoMode(), 1);
    g_LoopsPerInterrupt = app::kDemoLoopsPerInterrupt;
    LockedStore(g_SharedMemory, shm::LoopsPerInterrupt, g_LoopsPerInterrupt);
    demo_ = true;
}

// The ticker of the test, at every wait of the job thread and of the ring writers: one
// slice of card time (in demo mode one message 10) and one replay call, as the view's
// timer would replay.
void JobThreadTest::TickerPause() {
    JobThreadTest* self = g_fixture;
    if (self->atPause_ && self->atPause_()) self->atPause_ = nullptr;
    if (self->demo_) {
        g_DriverLink.SimulateInterrupt();
    } else {
        g_ringPause();
    }
    if (self->replay_) ReplayDisplayRecords(self->replaySink_);
}

bool JobThreadTest::RunOnThread(const std::string& jobText, size_t ends) {
    StartJobThread(jobText);
    const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
    while (FollowUps().size() < ends) {
        const size_t posted = view_.Messages().size();
        if (std::chrono::steady_clock::now() > deadline) return false;
        view_.WaitForCount(posted + 1, std::chrono::milliseconds(500));
    }
    JoinJobThread();
    return true;
}

std::vector<long> JobThreadTest::FollowUps() const {
    std::vector<long> codes;
    for (const auto& message : view_.Messages()) {
        if (message.message == view::UM_JOB_ENDED) codes.push_back(static_cast<long>(message.lParam));
    }
    return codes;
}

std::vector<CCmdDisplayMsg> JobThreadTest::DrainMessages() { return DrainMessageLines(); }

namespace {

std::string Shown(const std::string& text, uint32_t colour) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "|%06X", static_cast<unsigned>(colour));
    return text + hex;
}

}  // namespace

std::vector<std::string> JobThreadTest::DrainLines() {
    std::vector<std::string> lines;
    for (const CCmdDisplayMsg& line : DrainMessageLines()) lines.push_back(Shown(line.text, line.colour));
    return lines;
}

std::string JobThreadTest::Reported(int number, const std::string& text) {
    const MessageTableEntry& entry = GetApp().m_MessageTable[number];
    return Shown(entry.text + text, static_cast<uint32_t>(entry.colour));
}

void JobThreadMachineTest::SetUp() {
    JobThreadTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam() == Machine::kDemo) EnterDemoMode();
}

std::string MachineName(const ::testing::TestParamInfo<Machine>& info) {
    return info.param == Machine::kDemo ? "Demo" : "Card";
}

std::string JobThreadTest::ReadFile(const std::string& name) const {
    std::ifstream in(folder_.Path() + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace runnertest
