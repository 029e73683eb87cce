// The gas console link on a pseudo-terminal console, one per dialect: the frames that
// put it on line and carry the settings, the status polls, the queued commands, the
// restart of L39.2, a failure in the active-error list stopping a running job through
// the engine, and a console type or port that sends nothing.
#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/machine_busy.h"
#include "data/texts/message_queue.h"
#include "devices/gas_error_texts.h"
#include "devices/gas_link.h"
#include "devices/gas_status_text.h"
#include "devices/serial_ports.h"
#include "interp/motion_codes.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "jobs/runner/machine_job_fixture.h"
#include "platform/interrupt_lock.h"
#include "platform/temp_folder.h"
#include "pty_peer.h"

namespace {

using ptypeer::PtyPeer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kConsolePort = 7;
// The console's reply time: a peer on a loaded machine must be able to answer within it,
// or the link reads an empty reply and the late one answers its next question.
constexpr int kDelayMs = 250;
constexpr auto kPatience = std::chrono::seconds(15);

bool WaitFor(const std::function<bool()>& done, Clock::duration timeout = kPatience) {
    const Clock::time_point until = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The console's frames as Modbus ASCII splits them: each ends with CR LF.
std::vector<std::string> PmaxFrames(const std::string& bytes) {
    std::vector<std::string> frames;
    std::size_t start = 0;
    for (std::size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        frames.push_back(bytes.substr(start, end + 2 - start));
        start = end + 2;
    }
    return frames;
}

class GasLinkTest : public runnertest::MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetSerialDevices();
        savedSettings_ = g_AutoGasSettings;
        savedConfig_ = g_ActiveThcConfig;
        g_AutoGasCommand = g_AutoGasStatus = -1;
        std::strcpy(g_ActiveThcConfig.Amps, "130");
        std::strcpy(g_ActiveThcConfig.Psi, "90");
        g_ActiveThcConfig.PlasmaGas = 3;
        g_ActiveThcConfig.ShieldGas = 4;
        g_ActiveThcConfig.PlasmaCutflow = 11;
        g_ActiveThcConfig.PlasmaPreflow = 12;
        g_ActiveThcConfig.ShieldCutflow = 13;
        g_ActiveThcConfig.ShieldPreflow = 14;
        peer_.ServeAsCom(kConsolePort);
    }
    void TearDown() override {
        ResetSerialDevices();
        peer_.Stop();
        g_AutoGasSettings = savedSettings_;
        g_ActiveThcConfig = savedConfig_;
        g_AutoGasCommand = g_AutoGasStatus = -1;
        MachineJobTest::TearDown();
    }

    // The settings as the machine file's reader takes them.
    void Configure(int dialect, unsigned port = kConsolePort) {
        g_AutoGasSettings = {};
        g_AutoGasSettings.replyDelayMs = 1000;
        const std::string path = folder_.Path() + "/MORVEX.INI";
        std::ofstream(path) << "AUTOGAS=T" << dialect << " C" << port << " B9600 N5 G6 D" << kDelayMs << "\n";
        LoadMachineIni(path.c_str());
        ASSERT_EQ(g_AutoGasSettings.configured, 1);
        ASSERT_EQ(g_AutoGasSettings.replyDelayMs, kDelayMs);
    }
    void StartLink() { ASSERT_TRUE(StartAutoGasLink(&posts_)); }
    static bool StatusIs(int status) {
        return WaitFor([status] { return g_AutoGasStatus.load() == status; });
    }
    bool Arrived(const std::string& part, std::size_t times = 1) {
        return WaitFor([&] { return Count(peer_.Received(), part) >= times; });
    }

    // A feed move long enough for any test, started on the card; the card is not moved on
    // until the test drives it.
    void StartLongMove() {
        Move(interp::kCodeG1, {4'000'000, 0, 0}, 4000);
        QueueEndMarker(DisplayWritePosition());
        RunUnderInterruptLock([] { Store(g_SharedMemory, shm::QueueRunFlag, 1); });
    }

    // The gas console's lines of the message list so far (taken from the queue).
    const std::vector<std::string>& GasLines() {
        while (!g_MessageQueue.IsEmpty()) {
            CCmdDisplayMsg line;
            g_MessageQueue.Front(line);
            g_MessageQueue.Pop();
            if (line.text.rfind("Gas console", 0) == 0) gasLines_.push_back(line.text);
        }
        return gasLines_;
    }

    testing_support::TempFolder folder_;
    PtyPeer peer_;
    std::vector<std::string> gasLines_;
    AutoGasSettings savedSettings_{};
    ThcMaterialRecord savedConfig_{};
};

TEST_F(GasLinkTest, Dialect1PollsSendsTheSettingsAndAnswersTheQueue) {
    Configure(1);
    peer_.AnswerEvery(">00292<", ">002000815<");
    peer_.AnswerEvery(">00393<", ">00300204A<");
    peer_.Start();
    StartLink();
    ASSERT_TRUE(Arrived(">07811 12 13 14 5 638<"));
    EXPECT_EQ(peer_.Received().rfind(">00292<>05813031<>0963 426<>07811 12 13 14 5 638<", 0), 0u)
        << peer_.Received();
    ASSERT_TRUE(StatusIs(8));
    EXPECT_EQ(GasStatusText(1, g_AutoGasStatus.load()), "SteadyState");

    g_AutoGasData[0] = '\0';
    QueueAutoGasCommand(3);
    EXPECT_STREQ(g_AutoGasReply, ">00300204A<");
    EXPECT_EQ(g_AutoGasCommand.load(), -1);

    // Applying a configuration: the settings go again as soon as the transaction under
    // way (if any) is over.
    const std::string before = peer_.Received();
    const Clock::time_point applied = Clock::now();
    g_AutoGasResend = 1;
    ASSERT_TRUE(Arrived(">05813031<", 2));
    const std::chrono::duration<double, std::milli> took = Clock::now() - applied;
    const std::string after = peer_.Received().substr(before.size());
    EXPECT_LE(Count(after.substr(0, after.find(">05813031<")), ">"), 1u) << "at most one frame went first: " << after;
    EXPECT_LT(took.count(), 4 * kDelayMs + 500.0);

    // A current of four digits has no room in the frame: its command is left out, the
    // others go.
    ASSERT_TRUE(Arrived(">07811 12 13 14 5 638<", 2));
    std::strcpy(g_ActiveThcConfig.Amps, "1300");
    g_AutoGasResend = 1;
    ASSERT_TRUE(Arrived(">07811 12 13 14 5 638<", 3));
    EXPECT_EQ(Count(peer_.Received(), ">058"), 2u);
    EXPECT_EQ(Count(peer_.Received(), ">0963 426<"), 3u);

    peer_.AnswerEvery(">00292<", "");
    ASSERT_TRUE(StatusIs(-1));
    EXPECT_EQ(GasStatusText(1, g_AutoGasStatus.load()), "NoResp.");
}

TEST_F(GasLinkTest, Dialect2GoesOnLineBeatsEachSecondAndClosesOnRestart) {
    Configure(2);
    peer_.AnswerEachFrame("ok\r\n");
    peer_.Start();
    StartLink();
    const std::string onLine = ":01062093000145\r\n:010620942080A5\r\n:010620962D0016\r\n";
    const std::string beat = ":01062098000140\r\n";
    ASSERT_TRUE(Arrived(beat, 2));
    const termios line = peer_.SlaveSettings();
    const tcflag_t kept = PtyPeer::KeptFrameBits();
    EXPECT_EQ(line.c_cflag & kept, static_cast<tcflag_t>(CS8 | PARENB) & kept) << "8E1";
    const std::vector<std::string> frames = PmaxFrames(peer_.Received());
    const std::vector<std::string> expected = {":01062093000145\r\n", ":010620942080A5\r\n", ":010620962D0016\r\n",
                                               ":010620942080A5\r\n", ":010620962D0016\r\n", beat, beat};
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 7), expected);
    EXPECT_EQ(g_AutoGasStatus.load(), 1);

    const std::size_t sent = peer_.Received().size();
    peer_.UnsettleSpeed();
    ASSERT_EQ(RunLines("L39.2\n"), 0);
    ASSERT_TRUE(WaitFor([&] { return peer_.Received().find(onLine, sent) != std::string::npos; }))
        << peer_.Received().substr(sent) << " restart " << g_AutoGasRestartRequest.load();
    const std::string restart = peer_.Received().substr(sent);
    const std::string closing = ":01062093000046\r\n:01062094000045\r\n:01062096000043\r\n";
    const std::size_t closedAt = restart.find(closing);
    ASSERT_NE(closedAt, std::string::npos) << restart;
    EXPECT_EQ(restart.find(onLine), closedAt + closing.size()) << "on line again right after the closing writes";
    EXPECT_EQ(g_AutoGasRestartRequest.load(), 0);
}

// The closing writes at the program's end each wait out the reply delay, as at a
// restart: back to back, the console's replies would meet the next frame on a two-wire
// line.
TEST_F(GasLinkTest, Dialect2ClosingWritesAtTheEndEachWaitTheirReply) {
    Configure(2);
    peer_.AnswerEachFrame("ok\r\n");
    peer_.Start();
    StartLink();
    const std::string beat = ":01062098000140\r\n";
    ASSERT_TRUE(Arrived(beat, 1));
    const Clock::time_point stopping = Clock::now();
    StopAutoGasLink();
    const std::chrono::duration<double, std::milli> took = Clock::now() - stopping;
    EXPECT_GE(took.count(), 3.0 * kDelayMs) << "each closing write waited its delay";

    const std::vector<std::string> closing = {":01062093000046\r", ":01062094000045\r", ":01062096000043\r"};
    // The line as it carried it: the device's bytes, each of the console's replies as "|".
    std::string line;
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals;
    for (const ptypeer::Record& record : peer_.Log()) {
        if (record.fromPeer) {
            line += "|";
            continue;
        }
        arrivals.emplace_back(line.size(), record.at);
        line += record.bytes;
    }
    const std::size_t first = line.find(closing[0]);
    ASSERT_NE(first, std::string::npos) << line;
    EXPECT_EQ(line.substr(first), closing[0] + "\n|" + closing[1] + "\n|" + closing[2] + "\n|")
        << "each reply came before the next frame";
    // When each closing frame reached the console: at least half a delay apart even when
    // the peer's reads lag.
    std::vector<Clock::time_point> at;
    for (const std::string& frame : closing) {
        const std::size_t where = line.find(frame, first);
        ASSERT_NE(where, std::string::npos) << frame;
        Clock::time_point read{};
        for (const auto& [offset, time] : arrivals) {
            if (offset <= where) read = time;
        }
        at.push_back(read);
    }
    for (std::size_t i = 1; i < at.size(); ++i) {
        const std::chrono::duration<double, std::milli> gap = at[i] - at[i - 1];
        EXPECT_GE(gap.count(), kDelayMs / 2.0) << "frame " << i;
    }
}

// A current or pressure the console's field cannot carry is not sent, and the message
// list says which setting was left out and why, each time the settings go.
TEST_F(GasLinkTest, ASettingThatCannotBeSentIsNamedWithTheReason) {
    struct Case {
        int dialect;
        const char* amps;
        const char* psi;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {2, "", "abc",
         {"Gas console setting not sent - Amps \"\": empty", "Gas console setting not sent - PSI \"abc\": not a number"}},
        {2, "2000", "90", {"Gas console setting not sent - Amps \"2000\": above 1023"}},
        {1, "1300", "90", {"Gas console setting not sent - Amps \"1300\": more than 3 digits"}},
        {3, "A7", "90", {"Gas console setting not sent - Amps \"A7\": not a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect);
        Configure(c.dialect);
        std::strcpy(g_ActiveThcConfig.Amps, c.amps);
        std::strcpy(g_ActiveThcConfig.Psi, c.psi);
        g_MessageQueue.Clear();
        // The same line settings again would not be a change the pty takes.
        peer_.UnsettleSpeed();
        peer_.Start();
        StartLink();
        // Dialect 2 checks its settings on line and again with the settings.
        const std::size_t rounds = c.dialect == 2 ? 2 : 1;
        ASSERT_TRUE(WaitFor([&] { return GasLines().size() >= rounds * c.lines.size(); })) << GasLines().size();
        StopAutoGasLink();
        std::vector<std::string> expected;
        for (std::size_t round = 0; round < rounds; ++round) expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(GasLines(), expected);
        peer_.Stop();
        g_MessageQueue.Clear();
        gasLines_.clear();
    }
}

TEST_F(GasLinkTest, Dialect3StatusChecksRepliesAndAFailureStopsOnlyARunningJob) {
    Configure(3);
    peer_.AnswerEvery(">603 cB9<", ">6030008 c81<");
    peer_.AnswerEvery(">784 cC3<", ">784520 542 c15<");
    peer_.Start();
    StartLink();
    ASSERT_TRUE(Arrived(">609 130 c73<"));
    EXPECT_EQ(peer_.Received().rfind(">603 cB9<>609 130 c73<", 0), 0u) << peer_.Received();
    ASSERT_TRUE(StatusIs(8));
    EXPECT_EQ(GasStatusText(3, g_AutoGasStatus.load()), "IGNITE");

    // Idle: a whole poll with the failure in the list (the next status poll shows it was
    // handled) asks for no stop.
    ASSERT_FALSE(IsMachineBusy());
    ASSERT_TRUE(Arrived(">784 cC3<"));
    const std::size_t polls = Count(peer_.Received(), ">603 cB9<");
    ASSERT_TRUE(Arrived(">603 cB9<", polls + 1));
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::StopRequest), 0);

    peer_.AnswerEvery(">603 cB9<", ">6030008 c80<");
    ASSERT_TRUE(StatusIs(-1)) << "a reply with a wrong sum is no answer";
    EXPECT_EQ(GasStatusText(3, -1), "UNKNOWN");
    peer_.AnswerEvery(">603 cB9<", ">6030057 c85<");
    ASSERT_TRUE(StatusIs(57));
    EXPECT_EQ(GasStatusText(3, 57), "57");

    // Running: the card stands still until the link has asked, so the request is seen
    // before the engine takes it.
    StartLongMove();
    ASSERT_TRUE(IsMachineBusy());
    ASSERT_TRUE(WaitFor([] { return LockedLoad(g_SharedMemory, shm::StopRequest) != 0; }));
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::StopRequest), 1);
    const std::vector<std::string> named = {"Gas console failure - 542 FAILURE - LOW FLOW-COOLANT"};
    EXPECT_EQ(GasLines(), named) << "the stop reads as by the operator; this line says why";
    ASSERT_TRUE(DriveUntil([] { return Load(g_SharedMemory, shm::StopCodeActive) == 1; }));
    EXPECT_EQ(Load(g_SharedMemory, shm::StopRequest), 0) << "the engine took the request";
    ASSERT_TRUE(DriveUntil([] { return Load(g_SharedMemory, shm::QueueRunFlag) <= 0; }));
    EXPECT_EQ(Load(g_SharedMemory, shm::QueueRunFlag), -3) << "the run ended stopped";
}

// With a type outside 1 to 3 the link runs but opens nothing: a queued command is never
// sent, and its caller gives up after 3 x D + 2 passes and takes it back.
TEST_F(GasLinkTest, AnUnknownTypeSendsNothingAndAQueuedCommandGivesUp) {
    Configure(4);
    peer_.Start();
    StartLink();
    ASSERT_TRUE(WaitFor([] { return g_AutoGasThreadAlive.load() == 1; }));
    g_AutoGasData[0] = '\0';
    const Clock::time_point start = Clock::now();
    const int passes = QueueAutoGasCommand(3);
    const std::chrono::duration<double, std::milli> waited = Clock::now() - start;
    EXPECT_EQ(passes, 3 * kDelayMs + 2);
    EXPECT_GE(waited.count(), 3.0 * kDelayMs + 2.0);
    EXPECT_EQ(g_AutoGasCommand.load(), -1) << "withdrawn, so no later link sends it";
    EXPECT_EQ(g_AutoGasThreadAlive.load(), 1);
    EXPECT_FALSE(g_AutoGasPort.IsOpen());
    EXPECT_EQ(peer_.Received(), "");
}

TEST_F(GasLinkTest, PortZeroEndsTheLinkAtOnceAndTheQueueReturns) {
    Configure(1, 0);
    peer_.Start();
    StartLink();
    ASSERT_TRUE(WaitFor([] { return g_AutoGasThreadAlive.load() == 0; }));
    std::strcpy(g_AutoGasReply, "kept");
    EXPECT_LT(QueueAutoGasCommand(3), 3 * kDelayMs + 2);
    EXPECT_EQ(g_AutoGasCommand.load(), -1);
    EXPECT_STREQ(g_AutoGasReply, "kept") << "nothing was sent, nothing came back";
    EXPECT_EQ(peer_.Received(), "");
    EXPECT_TRUE(HandleAutoGasMessage(-1, -1));
    EXPECT_FALSE(HandleAutoGasMessage(-1, 0));
}

// The queue's handshake alone, with this test playing the link's side: a command the
// link has claimed is waited for past the caller's bound, so its reply is the caller's;
// one never claimed is taken back when the bound runs out.
TEST(GasCommandQueue, AClaimedCommandIsWaitedForAndAnUnclaimedOneWithdrawn) {
    const AutoGasSettings saved = g_AutoGasSettings;
    // The bound is the link's time to claim the command: long enough for a thread on a
    // loaded machine to be scheduled, short enough to outlast three times over.
    g_AutoGasSettings.replyDelayMs = 100;
    const int bound = 3 * 100 + 2;
    g_AutoGasThreadAlive = 1;
    g_AutoGasCommand = -1;
    std::atomic<bool> ready{false};
    std::atomic<bool> callerDone{false};
    std::thread link([&] {
        ready = true;
        int number = 3;
        while (!g_AutoGasCommand.compare_exchange_weak(number, devices::kGasCommandTaken)) {
            // A caller that withdrew the command leaves nothing to claim.
            if (callerDone.load()) return;
            number = 3;
            std::this_thread::yield();
        }
        // A transaction that outlasts the caller's bound: counted in passes like the
        // caller's own, so a loaded machine that stretches the passes stretches both.
        for (int pass = 0; pass < 3 * bound; ++pass) std::this_thread::sleep_for(milliseconds(1));
        std::strcpy(g_AutoGasReply, ">00300204A<");
        g_AutoGasCommand = -1;
    });
    while (!ready.load()) std::this_thread::yield();
    g_AutoGasReply[0] = '\0';
    EXPECT_GT(QueueAutoGasCommand(3), bound);
    callerDone = true;
    link.join();
    EXPECT_STREQ(g_AutoGasReply, ">00300204A<");

    EXPECT_EQ(QueueAutoGasCommand(4), bound);
    EXPECT_EQ(g_AutoGasCommand.load(), -1) << "withdrawn";
    g_AutoGasThreadAlive = 0;
    g_AutoGasSettings = saved;
    ResetGasLink();
}

}  // namespace
