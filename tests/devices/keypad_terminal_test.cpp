// The keypad terminal thread against a terminal on a pseudo-terminal peer: the
// identification of each type, the display page as a 4 x 20 screen, the key bytes it
// posts, the job file list and the axis scrolling.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "files/settings_file/machine_ini.h"
#include "data/state/run_state.h"
#include "devices/job_list_selection.h"
#include "devices/keypad_terminal.h"
#include "devices/serial_ports.h"
#include "height_fixture.h"
#include "motion/display/view_messages.h"
#include "data/shared/shared_fields.h"
#include "pty_peer.h"

namespace keypadtest {
namespace {

using namespace std::chrono_literals;

// Runs the real keypad thread against a scripted peer on a pseudo-terminal and judges it by the
// bytes the peer receives and the messages the view records. A test writes and loads a settings
// file, scripts the peer's answer to the identify request and starts the peer before the thread,
// which asks for the identity as it starts. Work then reaches the thread through shared words such
// as g_KeypadAction and g_KeypadRefreshRequest, which it sets back to 0 once it has taken them.
// The received bytes are replayed into a Screen, so the checks compare finished rows. The last
// test needs no thread and calls the text functions directly.
constexpr unsigned kPort = 7;
// Kept apart from the letters that follow it: in one literal, the E of "\x1BE" would be read as a
// further hex digit of the escape.
const std::string kEsc = "\x1B";
const std::string kType3Identity = "\x1B[0x 80";

// Polls every 2 ms and tests the condition before the time, so a condition that comes true during
// the last sleep still counts. False means that the limit ran out.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The terminal's display as its bytes leave it (type 3 codes, or type 2's with
// `cursorLetter` 'I' and base 64).
struct Screen {
    // Rows start out blank, so a blank row alone does not prove that blanks were written.
    std::string rows[4] = {std::string(20, ' '), std::string(20, ' '), std::string(20, ' '), std::string(20, ' ')};
    int clears = 0;

    // Each call starts with the cursor at the top left, so the bytes must be fed from the
    // beginning and in one piece; a cursor code cut off at the end is not taken as a move.
    void Feed(const std::string& bytes, char cursorLetter = 'Y', int base = 32) {
        int row = 0;
        int column = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '\x1B') {
                // Text outside the 4 x 20 field is dropped and does not wrap to the next row, yet
                // the column still counts on.
                if (row >= 0 && row < 4 && column >= 0 && column < 20) rows[row][column] = bytes[i];
                ++column;
                continue;
            }
            const char code = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
            // A cursor code takes four bytes. With base 32, the row and column bytes 0x23 0x20
            // give row 3, column 0.
            if (code == cursorLetter && i + 3 < bytes.size()) {
                row = bytes[i + 2] - base;
                column = bytes[i + 3] - base;
                // Three here and one from the loop step over all four bytes.
                i += 3;
            } else if (code == 'E') {
                // Clearing blanks the rows but leaves this model's cursor where it was.
                for (auto& r : rows) r.assign(20, ' ');
                ++clears;
                i += 1;
            } else {
                // ESC O carries one more byte, as in ESC O B; other codes, such as ESC Z and ESC
                // T, end after their letter.
                i += code == 'O' ? 2 : 1;
            }
        }
    }
};

// Gives each test a served port, a folder of three .tap files and one .txt file, and an empty
// folder. The .txt file lies outside the "*.tap" filter, so the job list has three entries and
// wraps between alpha and charlie.
class KeypadTest : public heighttest::HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        ResetSerialDevices();
        g_AppRunning = 1;
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZAB");
        std::snprintf(g_JobFileTypes, sizeof g_JobFileTypes, "%s", "*.tap");
        peer_.ServeAsCom(kPort);
        std::filesystem::create_directories(folder_.Path() + "/jobs");
        std::filesystem::create_directories(folder_.Path() + "/empty");
        for (const char* name : {"alpha.tap", "bravo.tap", "charlie.tap", "notes.txt"}) {
            std::ofstream(std::filesystem::path(folder_.Path()) / "jobs" / name) << "G0 X1\n";
        }
    }
    void TearDown() override {
        // The thread is stopped while its port is still served. A test may have stopped it
        // already; stopping an ended thread is expected to report true as well.
        EXPECT_TRUE(StopKeypadThread(3s));
        peer_.Stop();
        ResetSerialDevices();
        HeightBlockTest::TearDown();
    }
    // Writes, for type 3, the line "KEYPAD=C7 B9600 P3 S1" and loads it. Call it before Start, and
    // store any other axis count after it, because it sets three axes.
    void Configure(int type, const std::string& folder) {
        const std::string path = folder_.Path() + "/MORVEX.INI";
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before the load reads it.
        std::ofstream(path, std::ios::binary) << "KEYPAD=C" << kPort << " B9600 P" << type << " S1\nKEYPADDIR="
                                              << folder << "\n";
        LoadMachineIni(path.c_str());
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_EQ(g_KeypadType, type);
        Store(block_, shm::AxisCount, 3);
        // Set again after the load, so the rows have known letters whatever the load did to them.
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZAB");
    }
    // The terminal's identity is read once, this long after the request: time enough for
    // the peer's thread to answer on a loaded machine, a fraction of the real wait.
    bool Start() { return StartKeypadThread({&view_, 500ms}); }
    // Runs the action and waits for the thread to have taken it and for the bytes to settle.
    // A quiet spell alone may fall between two writes of one page on a loaded machine, so
    // an action whose page is known waits until the display `shows` it.
    void Act(int action, const std::function<bool(const Screen&)>& shows = nullptr) {
        // Taken before the action is set, so that a quick answer still counts as new bytes.
        const std::size_t before = peer_.Received().size();
        g_KeypadAction = action;
        ASSERT_TRUE(WaitUntil([] { return g_KeypadAction.load() == 0; }));
        if (shows) {
            // The result is dropped on purpose: if the page never comes, the caller's own
            // comparison fails and shows the row.
            WaitUntil([&] { return shows(Shown()); });
        } else {
            // An action that writes nothing, such as the next job of an empty folder, just uses up
            // the 300 ms.
            WaitUntil([&] { return peer_.Received().size() > before; }, 300ms);
        }
        Settle();
    }
    // Waits until the bytes stop coming for a while, so a page is read whole.
    void Settle() {
        std::size_t size = peer_.Received().size();
        // Five equal readings in a row, 10 ms apart, count as quiet; one new byte starts the count
        // again. There is no upper limit, so the bytes must stop at some point.
        for (int quiet = 0; quiet < 5;) {
            std::this_thread::sleep_for(10ms);
            const std::size_t now = peer_.Received().size();
            quiet = now == size ? quiet + 1 : 0;
            size = now;
        }
    }
    // Replays everything received since the peer started, so the result is the display as it
    // stands now, with earlier pages overwritten or cleared.
    Screen Shown() const {
        Screen screen;
        screen.Feed(peer_.Received());
        return screen;
    }
    static KeypadScreenShown Positions() {
        KeypadScreenShown shown{};
        const char* positions[] = {"12.5000", "-3.2500", "0.0000", "7.0000", "1.0000"};
        // The feed 20000 is too wide for its five columns beside the F, so the Y row shows five
        // stars there.
        const char* feeds[] = {"600", "20000", "0", "5", "6"};
        for (int axis = 0; axis < 5; ++axis) {
            std::snprintf(shown.axes[axis].position, sizeof shown.axes[axis].position, "%s", positions[axis]);
            std::snprintf(shown.axes[axis].feed, sizeof shown.axes[axis].feed, "%s", feeds[axis]);
            shown.axes[axis].feedValue = std::strtof(feeds[axis], nullptr);
        }
        // The first mark puts its star before the letter, "*X", and the second puts it after, "
        // Y*".
        shown.axes[0].firstLimitMark = 1;
        shown.axes[1].secondLimitMark = 1;
        shown.jogMode = 7;
        return shown;
    }
    // Picks out the keypad's messages, in the order posted, since the view may record others too.
    std::vector<platform::RecordingViewPost::Message> KeypadPosts() const {
        std::vector<platform::RecordingViewPost::Message> posts;
        for (const auto& m : view_.Messages()) {
            if (m.message == view::UM_KEYPAD_EVENT) posts.push_back(m);
        }
        return posts;
    }

    ptypeer::PtyPeer peer_;
};

TEST_F(KeypadTest, TypeThreeIsIdentifiedAndShowsThePositionPageAndTheJobLine) {
    Configure(3, folder_.Path() + "/jobs");
    peer_.Expect(kEsc + "Z", kType3Identity);
    peer_.Start();
    ASSERT_TRUE(Start());
    // The set-up and clear codes come after an accepted identity, so from here on the thread is
    // ready for requests.
    ASSERT_TRUE(WaitUntil([this] { return peer_.Received().find(kEsc + "T" + kEsc + "E") != std::string::npos; }))
        << "set-up and clear after the identity";
    EXPECT_EQ(peer_.Received().rfind(kEsc + "Z", 0), 0u) << "the identify request comes first";

    RequestKeypadRedraw(Positions());
    ASSERT_TRUE(WaitUntil([] { return g_KeypadRefreshRequest.load() == 0; })) << "the thread clears the request";
    // A cleared request says only that the thread took it. The bytes still have to reach the peer,
    // so the test also waits for the jog step.
    ASSERT_TRUE(WaitUntil([this] { return Shown().rows[2].find("FAST") != std::string::npos; }));
    Settle();
    Screen screen = Shown();
    // Letter with marks 3 columns, position 10, gap 2 and feed 5 make the 20 of a row. The third
    // row has the jog step in its last four columns instead of a feed.
    EXPECT_EQ(screen.rows[0], "*X    12.5000  F 600");
    EXPECT_EQ(screen.rows[1], " Y*   -3.2500  *****");
    EXPECT_EQ(screen.rows[2], " Z     0.0000   FAST");

    Act(kKeypadListJobs, [](const Screen& shown) { return shown.rows[3] == "JOB:alpha.tap       "; });
    screen = Shown();
    EXPECT_EQ(screen.rows[3], "JOB:alpha.tap       ");
    EXPECT_EQ(screen.rows[0], std::string(20, ' ')) << "the display is cleared for the list";

    // Marks where the closing bytes begin, so the clear at the end is told apart from earlier
    // ones.
    const std::size_t before = peer_.Received().size();
    ASSERT_TRUE(StopKeypadThread(3s));
    // The thread may have ended before its last two bytes reach the peer.
    ASSERT_TRUE(WaitUntil([&] { return peer_.Received().size() >= before + 2; }));
    Settle();
    EXPECT_EQ(peer_.Received().substr(before), kEsc + "E") << "the display is cleared at the end";
    ASSERT_FALSE(KeypadPosts().empty());
    // A pair of -1 is the thread's last message, posted as it ends.
    EXPECT_EQ(KeypadPosts().back().wParam, -1);
    EXPECT_EQ(KeypadPosts().back().lParam, -1);
}

TEST_F(KeypadTest, TypeOneWritesNothingAndPostsEveryKeyByteAsASignedCharacter) {
    Configure(1, folder_.Path() + "/jobs");
    peer_.Start();
    ASSERT_TRUE(Start());
    peer_.Send("\x41");
    // 0xC1 is 193, which as a signed byte is 193 - 256 = -63.
    peer_.Send("\xC1");
    ASSERT_TRUE(WaitUntil([this] { return KeypadPosts().size() >= 2; }));
    const auto posts = KeypadPosts();
    EXPECT_EQ(posts[0].wParam, kKeypadKeyByte);
    EXPECT_EQ(posts[0].lParam, 65);
    EXPECT_EQ(posts[1].lParam, -63);
    RequestKeypadRedraw(Positions());
    g_KeypadAction = kKeypadListJobs;
    // Type 1 has no display, yet the thread must still take both requests, or they would stay
    // pending.
    ASSERT_TRUE(WaitUntil([] { return g_KeypadAction.load() == 0 && g_KeypadRefreshRequest.load() == 0; }));
    EXPECT_EQ(OnKeypadOut(true, kKeypadNextJob), 0) << "a KEYPADOUT button of type 1 does nothing";
    ASSERT_TRUE(StopKeypadThread(3s));
    Settle();
    EXPECT_EQ(peer_.Received(), "") << "no identify request, no display";
}

TEST_F(KeypadTest, TypeTwoChecksOnlyTheLeadingVAndTheFullStop) {
    struct Case {
        const char* answer;
        bool passes;
    };
    // The digits are not looked at: "vX.Y" passes, "x3.1" fails on its first letter and "v3" on
    // the missing full stop.
    for (const Case& c : {Case{"v3.1", true}, Case{"vX.Y", true}, Case{"x3.1", false}, Case{"v3", false}}) {
        SCOPED_TRACE(c.answer);
        // A new peer for each case, so the received bytes start empty and can be compared whole.
        ptypeer::PtyPeer peer;
        peer.ServeAsCom(kPort);
        Configure(2, folder_.Path() + "/jobs");
        peer.Expect(kEsc + "N", c.answer);
        peer.Start();
        ASSERT_TRUE(Start());
        if (c.passes) {
            ASSERT_TRUE(WaitUntil([&] { return peer.Received() == kEsc + "N" + kEsc + "OB" + kEsc + "E"; }));
            EXPECT_EQ(g_KeypadThreadAlive.load(), 1);
        } else {
            ASSERT_TRUE(WaitUntil([] { return g_KeypadThreadAlive.load() == 0; })) << "ends quietly";
            EXPECT_EQ(peer.Received(), kEsc + "N");
            EXPECT_TRUE(prompt_.Boxes().empty());
        }
        // In the failing cases the thread has already ended by itself, and the stop must still
        // succeed.
        ASSERT_TRUE(StopKeypadThread(3s));
        peer.Stop();
    }
}

TEST_F(KeypadTest, TheJobListWrapsBothWaysAndRunsTheSelectedFile) {
    Configure(3, folder_.Path() + "/jobs");
    peer_.Expect(kEsc + "Z", kType3Identity);
    peer_.Start();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return peer_.Received().find(kEsc + "T") != std::string::npos; }));
    struct Step {
        int action;
        const char* row;
    };
    // With alpha, bravo and charlie as 0, 1 and 2, the steps go 0, back to 2, on to 0, on to 1,
    // listed again at 0, back to 2. Charlie is therefore the file that runs.
    const Step steps[] = {{kKeypadListJobs, "JOB:alpha.tap"},    {kKeypadPreviousJob, "JOB:charlie.tap"},
                          {kKeypadNextJob, "JOB:alpha.tap"},      {kKeypadNextJob, "JOB:bravo.tap"},
                          {kKeypadListJobsAgain, "JOB:alpha.tap"}, {kKeypadPreviousJob, "JOB:charlie.tap"}};
    for (const Step& step : steps) {
        std::string expected = step.row;
        expected.resize(20, ' ');
        Act(step.action, [&](const Screen& shown) { return shown.rows[3] == expected; });
        EXPECT_EQ(Shown().rows[3], expected) << "after action " << step.action;
    }
    Act(kKeypadRunJob);
    ASSERT_TRUE(WaitUntil([this] { return !KeypadPosts().empty(); }));
    EXPECT_EQ(KeypadPosts().back().wParam, kKeypadRun);
    // The message carries only a code; the path itself is fetched with KeypadRunPath.
    EXPECT_EQ(KeypadPosts().back().lParam, kKeypadRunPath);
    EXPECT_EQ(KeypadRunPath(), g_KeypadFolder + "/charlie.tap");
}

TEST_F(KeypadTest, AnEmptyFolderShowsBlanksAndRunsNothing) {
    Configure(3, folder_.Path() + "/empty");
    peer_.Expect(kEsc + "Z", kType3Identity);
    peer_.Start();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return peer_.Received().find(kEsc + "T") != std::string::npos; }));
    OnKeypadJobCommand();
    ASSERT_TRUE(WaitUntil([] { return g_KeypadAction.load() == 0; }));
    // The cursor code for row 3, column 0, where the job line goes.
    ASSERT_TRUE(WaitUntil([this] { return peer_.Received().find(kEsc + "Y" + "\x23\x20") != std::string::npos; }));
    const std::string received = peer_.Received();
    // Checked on the raw bytes, because a Screen would show blanks even if nothing had been
    // written. The job line is 19 characters long.
    EXPECT_EQ(received.substr(received.size() - 19), std::string(19, ' '));
    Act(kKeypadRunJob);
    Act(kKeypadNextJob);
    EXPECT_TRUE(KeypadPosts().empty());
}

TEST_F(KeypadTest, ScrollingStopsAtTheLastThreeAxes) {
    Configure(3, folder_.Path() + "/jobs");
    peer_.Expect(kEsc + "Z", kType3Identity);
    peer_.Start();
    // After Configure, which stores three axes, and before the thread starts.
    Store(block_, shm::AxisCount, 5);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitUntil([this] { return peer_.Received().find(kEsc + "T") != std::string::npos; }));
    RequestKeypadRedraw(Positions());
    ASSERT_TRUE(WaitUntil([] { return g_KeypadRefreshRequest.load() == 0; }));
    Settle();
    // Five axes on three rows allow a scroll of 5 - 3 = 2, so the last two of the four presses
    // change nothing.
    for (int i = 0; i < 4; ++i) Act(kKeypadScrollDown);
    WaitUntil([this] {
        const Screen shown = Shown();
        // The first 13 columns hold letter, marks and position, leaving out feed and jog step.
        return shown.rows[0].substr(0, 13) == " Z     0.0000" && shown.rows[2].substr(0, 13) == " B     1.0000";
    });
    EXPECT_EQ(g_KeypadAxisScroll.load(), 2);
    EXPECT_EQ(Shown().rows[0].substr(0, 13), " Z     0.0000");
    EXPECT_EQ(Shown().rows[2].substr(0, 13), " B     1.0000");
    Act(kKeypadScrollUp);
    Act(kKeypadScrollUp);
    // From 2, three presses give 1, 0 and 0 again.
    Act(kKeypadScrollUp, [](const Screen& shown) { return shown.rows[0].substr(0, 13) == "*X    12.5000"; });
    EXPECT_EQ(g_KeypadAxisScroll.load(), 0);
    EXPECT_EQ(Shown().rows[0].substr(0, 13), "*X    12.5000");
}

TEST(KeypadAxisRows, FewAxesLeaveTheirRowsBlankAndUnsetPositionsShowStars) {
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XY");
    // The last two bytes are row and column counted from 32, so two blanks mean the top left.
    std::snprintf(g_KeypadTexts.cursorPosition, sizeof g_KeypadTexts.cursorPosition, "%s", "\x1BY  ");
    KeypadScreenShown shown{};
    std::snprintf(shown.axes[0].position, sizeof shown.axes[0].position, "%s", "100000000.0000");
    std::snprintf(shown.axes[1].position, sizeof shown.axes[1].position, "%s", "2.0000");
    shown.jogMode = 9;
    Screen screen;
    screen.Feed(KeypadAxisRows(shown, 0, 2));
    // The oversized position turns all 13 columns of letter, marks and number into stars; the feed
    // field stays.
    EXPECT_EQ(screen.rows[0], "*************  F    ");
    EXPECT_EQ(screen.rows[1], " Y     2.0000  F    ");
    EXPECT_EQ(screen.rows[2], std::string(20, ' ')) << "no third axis, and jog mode 9 writes nothing";
    // Equal lengths let a new step cover the old one completely.
    for (int mode = 1; mode <= 8; ++mode) EXPECT_EQ(KeypadJogStep(mode).size(), 4u) << mode;
    EXPECT_EQ(KeypadJogStep(7), "FAST");
    // Four characters of label and the first 15 of the name make 19.
    EXPECT_EQ(KeypadJobLine("a_very_long_job_file_name.tap"), "JOB:a_very_long_job");
    // No fixture cleans up here, so the test puts back the globals it set.
    g_AxisLetters[0] = '\0';
    g_KeypadTexts = KeypadTexts{};
}

}  // namespace
}  // namespace keypadtest
