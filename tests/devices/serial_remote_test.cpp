// The serial remote control: its thread against a unit on a pseudo-terminal peer, with a
// screen thread of its own that handles the posted and sent requests in order as the
// view does; the command parser, the jog rules, the replies and the fixed lines.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "devices/job_list_selection.h"
#include "devices/serial_ports.h"
#include "devices/serial_remote.h"
#include "devices/serial_remote_requests.h"
#include "height_fixture.h"
#include "motion/display/view_messages.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "pty_peer.h"

namespace remotetest {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kPort = 8;

template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Submits arrive on the screen thread while the test reads them, so the list has a lock and is
// handed out as a copy. The two flags are added to the text as words, so one comparison covers all
// three arguments: "G28 direct shown" is G28 with both flags 1.
struct RecordingScreen final : SerialRemoteScreen {
    std::mutex lock;
    std::vector<std::string> submits;
    float slider = 50.0f;
    bool hasSlider = true;

    void SubmitCommand(const std::string& text, int direct, int showLines) override {
        const std::lock_guard hold(lock);
        submits.push_back(text + (direct == 1 ? " direct" : " line") + (showLines == 1 ? " shown" : " unseen"));
    }
    bool SpindleSliderPosition(float& position) override {
        position = slider;
        return hasSlider;
    }
    void MoveSpindleSlider(float position) override { slider = position; }
    std::vector<std::string> Submits() {
        const std::lock_guard hold(lock);
        return submits;
    }
};

// The view's queue: posts and sends handled in order on a thread of their own; a send
// waits for its handler.
class ScreenThread final : public platform::ViewPost {
public:
    explicit ScreenThread(std::function<void(std::uint32_t, std::intptr_t, std::intptr_t)> handle)
        : m_Handle(std::move(handle)), m_Thread([this] { Serve(); }) {}
    // Items still queued are dropped, and a Send that is waiting is released with false. Threads
    // that use this object must have finished with it before it goes, as TearDown sees to.
    ~ScreenThread() override {
        {
            const std::lock_guard hold(m_Lock);
            m_Stop = true;
        }
        m_Changed.notify_all();
        m_Thread.join();
    }
    // Returns as soon as the item is queued, so true says nothing about it having been handled.
    bool Post(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override {
        Queue(message, wParam, lParam, nullptr);
        return true;
    }
    bool Send(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) override {
        // The flag is shared with the queued item, so it stays valid for Serve even if this call
        // returns early because of a stop.
        auto done = std::make_shared<bool>(false);
        Queue(message, wParam, lParam, done);
        std::unique_lock hold(m_Lock);
        // Must not be called from a handler: the serving thread would be waiting for itself.
        m_Changed.wait(hold, [&] { return *done || m_Stop; });
        // Counted after the wait, so Sends tells how many calls have finished, not how many were
        // made.
        ++m_Sends;
        return *done;
    }
    int Sends() {
        const std::lock_guard hold(m_Lock);
        return m_Sends;
    }
    std::vector<std::pair<std::intptr_t, std::intptr_t>> Handled() {
        const std::lock_guard hold(m_Lock);
        return m_Handled;
    }

private:
    struct Item {
        std::uint32_t message;
        std::intptr_t wParam;
        std::intptr_t lParam;
        // Null for a post, since nobody waits for it.
        std::shared_ptr<bool> done;
    };
    void Queue(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam, std::shared_ptr<bool> done) {
        {
            const std::lock_guard hold(m_Lock);
            m_Items.push_back({message, wParam, lParam, std::move(done)});
        }
        m_Changed.notify_all();
    }
    void Serve() {
        std::unique_lock hold(m_Lock);
        while (true) {
            m_Changed.wait(hold, [&] { return m_Stop || !m_Items.empty(); });
            // Checked before the queue, so a stop wins over items that are still waiting.
            if (m_Stop) return;
            Item item = m_Items.front();
            m_Items.pop_front();
            // The handler runs without the lock, so other threads can queue items and the handler
            // itself may post.
            hold.unlock();
            m_Handle(item.message, item.wParam, item.lParam);
            hold.lock();
            // The request is recorded after its handler returned, so a test that sees it here can
            // count on its effects. The output poll is left out, as it comes without a command
            // from the unit and would blur the list.
            if (item.message == view::UM_SERIAL_MPG && item.wParam != kMpgOutputPoll) {
                m_Handled.emplace_back(item.wParam, item.lParam);
            }
            if (item.done) *item.done = true;
            m_Changed.notify_all();
        }
    }

    std::function<void(std::uint32_t, std::intptr_t, std::intptr_t)> m_Handle;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<Item> m_Items;
    std::vector<std::pair<std::intptr_t, std::intptr_t>> m_Handled;
    int m_Sends = 0;
    bool m_Stop = false;
    // Declared last, so the queue, the lock and the flags exist before Serve starts using them.
    std::thread m_Thread;
};

class RemoteTest : public heighttest::HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        ResetSerialDevices();
        g_AppRunning = 1;
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
        std::snprintf(g_JobFileTypes, sizeof g_JobFileTypes, "%s", "*.tap");
        std::filesystem::create_directories(folder_.Path() + "/jobs");
        // In name order these get the indexes 0, 1 and 2 in the job list; the last name is long
        // enough to be cut in a reply.
        for (const char* name : {"alpha.tap", "bravo.tap", "charlie_is_longer_than_16.tap"}) {
            std::ofstream(std::filesystem::path(folder_.Path()) / "jobs" / name) << "G0 X1\n";
        }
        g_MpgComPort = static_cast<int>(kPort);
        g_MpgBaud = 9600;
        g_MpgOptionS = 1;
        g_MpgFolder = folder_.Path() + "/jobs";
        g_OverrideEnabled = 1;
        g_OverrideSwitch = 1;
        // The range 1 to 200 with a start of 100 leaves room to step the override and to run into
        // its maximum.
        g_OverrideLowPercent = 1;
        g_OverrideHighPercent = 200;
        g_OverridePercent = 100;
        g_SpindleSpeed = 12000;
        peer_.ServeAsCom(kPort);
        peer_.Start();
    }
    void TearDown() override {
        // The remote thread ends first, while the screen still handles requests; otherwise a Send
        // of its own could be cut off in the middle. The peer stops last, when nothing uses the
        // line any more.
        EXPECT_TRUE(StopSerialMpgThread(3s));
        screen_thread_.reset();
        peer_.Stop();
        ResetSerialDevices();
        g_MpgFolder.clear();
        g_MpgComPort = 0;
        ResetSoftLimits();
        HeightBlockTest::TearDown();
    }
    void StartThread() {
        // Runs on the screen thread. Other messages and the value -1 are swallowed here but still
        // count as handled for a waiting Send.
        screen_thread_ = std::make_unique<ScreenThread>([this](std::uint32_t message, std::intptr_t w, std::intptr_t l) {
            if (message == view::UM_SERIAL_MPG && w != -1) OnSerialMpg(screen_, w, l);
        });
        ASSERT_TRUE(StartSerialMpgThread(screen_thread_.get()));
    }
    // Counts since the screen thread was made, so the number given to Request is a running total:
    // after one jog, the next one waits for 2.
    std::size_t HandledCount(int request) const {
        std::size_t count = 0;
        for (const auto& [w, l] : screen_thread_->Handled()) count += w == request ? 1 : 0;
        return count;
    }
    // Sends a command and waits until the screen handled `count` requests of its kind.
    void Request(const std::string& text, int request, std::size_t count) {
        peer_.Send(text);
        ASSERT_TRUE(WaitUntil([&] { return HandledCount(request) >= count; })) << text;
    }
    std::string Replies() const { return peer_.Received(); }
    void Busy(bool busy) { Store(block_, shm::QueueRunFlag, busy ? 1 : 0); }

    RecordingScreen screen_;
    std::unique_ptr<ScreenThread> screen_thread_;
    ptypeer::PtyPeer peer_;
};

// The longest command kept has 111 characters with its stop, as the case of 110 letters shows. One
// letter more and everything up to the next stop is dropped, here "yy." too, after which "N." is
// read normally. A command without its stop yields nothing.
TEST(RemoteCommandReader, CommandsEndAtTheStopAndOverlongOnesAreDroppedToTheirStop) {
    struct Case {
        std::string bytes;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"J1+2.P1.", {"J1+2.", "P1."}},
        {"F", {}},
        {std::string(110, 'x') + ".N.", {std::string(110, 'x') + ".", "N."}},
        {std::string(111, 'x') + "yy.N.", {"N."}},
        {std::string(300, 'Q') + ".X.", {"X."}},
    };
    for (const Case& c : cases) {
        RemoteCommandReader reader;
        std::vector<std::string> got;
        for (char b : c.bytes) {
            if (reader.Add(b)) got.push_back(reader.Command());
        }
        EXPECT_EQ(got, c.commands) << c.bytes.substr(0, 20);
    }
}

// A position has the axis number, a blank or a minus sign, three digits, a point and three
// decimals, then blanks: -12.5 on axis 3 gives "3 -12.500". A job name is cut to 16 characters
// after the N. The comparison covers the first 17 characters; whole replies are compared in the
// tests that read them from the peer.
TEST(RemoteReplies, EveryReplyIsSeventeenBytes) {
    EXPECT_EQ(RemotePositionReply(0, 1.234f).substr(0, 17), "0 001.234        ");
    EXPECT_EQ(RemoteOverrideReply(100).substr(0, 17), "P100             ");
    EXPECT_EQ(RemoteSpindleReply(12000).substr(0, 17), "R12000           ");
    EXPECT_EQ(RemoteJobNameReply("charlie_is_longer_than_16.tap").substr(0, 17), "Ncharlie_is_longe");
    EXPECT_EQ(RemoteOutputsReply(0, 1, 0).substr(0, 17), "O010             ");
    EXPECT_EQ(RemotePositionReply(3, -12.5f).substr(0, 17), "3 -12.500        ");
}

TEST_F(RemoteTest, WheelStepsJogWhileIdleAndWaitForTheMachineWhileBusy) {
    StartThread();
    Request("J1+2.", kMpgJog, 1);
    ASSERT_TRUE(WaitUntil([&] { return screen_.Submits().size() == 1; }));
    // The target is absolute, position plus step: 0 + 0.1 here, and 0.1 + 0.1 for the second jog.
    // Nothing moves the axis in this test, so it sets the position itself between the jogs.
    EXPECT_EQ(screen_.Submits()[0], "L90 G1 X0.1000 direct unseen");
    g_AxisPosition[0] = 0.1f;  // where the move left the axis
    Request("J1+2.", kMpgJog, 2);
    ASSERT_TRUE(WaitUntil([&] { return screen_.Submits().size() == 2; }));
    EXPECT_EQ(screen_.Submits()[1], "L90 G1 X0.2000 direct unseen");

    g_AxisPosition[0] = 0.2f;
    Busy(true);
    // The digit after the sign picks the step size: 1 is 0.01, 2 is 0.1 and 3 is 1.0. While the
    // machine is busy, steps of one axis add up instead of queueing as separate moves.
    peer_.Send("J1+2.J1+2.J1-3.J2-1.");
    // Y's step comes last: once it waits, every step before it has been read.
    ASSERT_TRUE(WaitUntil([] { return g_RemoteSteps.jog[1].load() != 0.0f; }));
    const int sends = screen_thread_->Sends();
    // Needs at least five more finished sends, so the request is repeated while the steps wait.
    ASSERT_TRUE(WaitUntil([&] { return screen_thread_->Sends() > sends + 4; })) << "the jog is asked for again and again";
    EXPECT_EQ(screen_.Submits().size(), 2u) << "nothing while busy";
    Busy(false);
    ASSERT_TRUE(WaitUntil([&] { return screen_.Submits().size() == 4; }));
    EXPECT_EQ(screen_.Submits()[2], "L90 G1 X-0.6000 direct unseen") << "0.2 + 0.1 + 0.1 - 1 in one move";
    // Y gets a move of its own after X, from position 0 with the single step of -0.01.
    EXPECT_EQ(screen_.Submits()[3], "L90 G1 Y-0.0100 direct unseen");
}

TEST_F(RemoteTest, AJogAgainstTheSoftLimitSubmitsNothingAndIsForgotten) {
    const float low[motion::kLimitAxes] = {-10.0f, -10.0f, -10.0f, 0, 0, 0};
    // X may go up to 0.05, so a step of 1.0 has to be cut from either start position used below.
    const float high[motion::kLimitAxes] = {0.05f, 10.0f, 10.0f, 0, 0, 0};
    SetSoftLimitLow(low);
    SetSoftLimitHigh(high);
    SetBoundaryLow(1, low);
    SetBoundaryHigh(1, high);
    EnableSoftLimits(1);
    g_AxisPosition[0] = 0.05f;
    // The step is put in place directly and the handler called on the test's own thread, so no
    // waiting is needed.
    g_RemoteSteps.jog[0] = 1.0f;
    OnSerialMpg(screen_, kMpgJog, 0);
    EXPECT_TRUE(screen_.Submits().empty()) << "at the limit";
    // A step that cannot move the axis is cleared, or it would be tried again with each later
    // request.
    EXPECT_EQ(g_RemoteSteps.jog[0].load(), 0.0f);
    g_AxisPosition[0] = 0.0f;
    g_RemoteSteps.jog[0] = 1.0f;
    OnSerialMpg(screen_, kMpgJog, 0);
    ASSERT_EQ(screen_.Submits().size(), 1u);
    EXPECT_EQ(screen_.Submits()[0], "L90 G1 X0.0500 direct unseen") << "held at the limit";
}

TEST_F(RemoteTest, QueriesAnswerSeventeenBytesAndTheOutputsOnlyOnAChange) {
    g_AxisPosition[0] = 1.234f;
    StartThread();
    Request("P1.", kMpgPositionReply, 1);
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 17; }));
    EXPECT_EQ(Replies(), "0 001.234        ");
    Request("F.", kMpgOverrideReply, 1);
    // The stream of replies grows without separators, so the second reply starts at 17 and the
    // third at 34.
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 34; }));
    EXPECT_EQ(Replies().substr(17), "P100             ");

    // Output 2 on: port 0, bit 2 of the image.
    Store(block_, shm::OutputCount, std::uint8_t{3});
    for (int output = 0; output < 3; ++output) {
        Store(block_, shm::OutputPort, output, std::int32_t{0});
        // The masks are 1, 2 and 4, so the image value 2 below sets the second output alone and
        // the reply reads 010.
        Store(block_, shm::OutputBit, output, static_cast<std::uint32_t>(1u << output));
    }
    LockedStore(block_, shm::PortWritten, 0, std::uint32_t{2});
    // No command asks for this reply; the change in the image brings it about.
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 51; }));
    EXPECT_EQ(Replies().substr(34), "O010             ");
    // The pause gives further polls time to send the same state again, which would make the stream
    // longer than 51.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(Replies().size(), 51u) << "sent once while nothing changes";
}

TEST_F(RemoteTest, WhileBusyThePositionIsTheCardsLessTheOffsets) {
    StartThread();
    Busy(true);
    g_AxisPosition[1] = 7.0f;  // the planner is ahead of the machine
    // The 500 counts stand for 2.5 on this axis, and less the offsets 0.5 and 0.25 that is the
    // 1.750 expected. Taken from the planner, the reply would be 6.250, as it is below once the
    // machine is idle.
    Store(block_, shm::AxisPosition, 1, std::int32_t{500});
    g_WorkOffset[1] = 0.5f;
    g_LocalOffset[1] = 0.25f;
    Request("P2.", kMpgPositionReply, 1);
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 17; }));
    EXPECT_EQ(Replies(), "1 001.750        ");
    Busy(false);
    Request("P2.", kMpgPositionReply, 2);
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 34; }));
    EXPECT_EQ(Replies().substr(17), "1 006.250        ");
    // The offsets are globals and outlive the test.
    g_WorkOffset[1] = g_LocalOffset[1] = 0.0f;
}

TEST_F(RemoteTest, TheJobSelectionStaysInTheListAndRunsTheSelectedFile) {
    StartThread();
    Request("C+.", kMpgApplyJobStep, 1);
    EXPECT_EQ(g_JobListIndex.load(), 0) << "the first step fills the list";
    // The running total is 5, one from before and four new. The index goes 1, 2 and then stays at
    // 2 for the remaining two steps.
    Request("C+.C+.C+.C+.", kMpgApplyJobStep, 5);
    EXPECT_EQ(g_JobListIndex.load(), 2) << "past the last file it stays there";
    Request("N.", kMpgJobNameReply, 1);
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 17; }));
    EXPECT_EQ(Replies(), "Ncharlie_is_longe");
    Request("X.", kMpgRunJob, 1);
    // No wait is needed, because a request counts as handled only after its handler has returned,
    // and the handler submits the line.
    ASSERT_EQ(screen_.Submits().size(), 1u);
    EXPECT_EQ(screen_.Submits()[0], g_MpgFolder + "/charlie_is_longer_than_16.tap direct shown");
    // Two steps down take the index from 2 to 0, and the total of 7 includes the five steps up.
    Request("C-.C-.", kMpgApplyJobStep, 7);
    EXPECT_EQ(g_JobListIndex.load(), 0) << "back at the first file the list is read again";
}

TEST_F(RemoteTest, FixedLinesOverrideAndSpindleSteps) {
    StartThread();
    // Of these seven commands M9, A4+ and Q123 submit nothing, which leaves four lines. The wait
    // that follows is on the lines themselves, since the three requests asked for here do not
    // prove that the fourth line is in.
    Request("M1.A1+.A3-.M9.A4+.Q123.M0.", kMpgProgramLine, 3);
    ASSERT_TRUE(WaitUntil([&] { return screen_.Submits().size() == 4; }));
    EXPECT_EQ(screen_.Submits(), (std::vector<std::string>{"G92XY direct shown", "M11C1 direct shown",
                                                           "M12C3 direct shown", "G28 direct shown"}));
    Request("O+.O+.", kMpgApplyOverride, 2);
    EXPECT_EQ(g_OverridePercent.load(), 102);
    g_OverridePercent = 200;
    Request("O+.", kMpgApplyOverride, 3);
    EXPECT_EQ(g_OverridePercent.load(), 200) << "beyond the maximum it is dropped";
    // The step is forgotten together with the change, so it cannot take effect later when the
    // override is lower again.
    EXPECT_EQ(g_RemoteSteps.override.load(), 0.0f);
    Request("S-.S-.", kMpgApplySpindle, 2);
    // The slider started at 50 and each command moves it by 1; at 100 a further step up leaves it
    // where it is.
    EXPECT_EQ(screen_.slider, 48.0f);
    screen_.slider = 100.0f;
    Request("S+.", kMpgApplySpindle, 3);
    EXPECT_EQ(screen_.slider, 100.0f);
    Request("R.", kMpgSpindleReply, 1);
    ASSERT_TRUE(WaitUntil([&] { return Replies().size() >= 17; }));
    EXPECT_EQ(Replies(), "R12000           ");
}

TEST_F(RemoteTest, APortThatCannotOpenEndsTheThreadWithoutABox) {
    // The peer serves port 8, so this port has no line behind it. StartThread still succeeds,
    // because the port is opened by the thread itself, which then ends.
    g_MpgComPort = 250;
    StartThread();
    ASSERT_TRUE(WaitUntil([] { return g_SerialMpgThreadAlive.load() == 0; }));
    EXPECT_TRUE(prompt_.Boxes().empty());
}

}  // namespace
}  // namespace remotetest
