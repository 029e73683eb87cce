// The keypad terminal, the serial remote control and the outside control library in the
// running controller (demo mode, offscreen): terminals and units on pseudo-terminal
// peers, the test library in the program folder, lines run on the engine.
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <atomic>
#include <filesystem>
#include <thread>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/state/machine_busy.h"
#include "devices/control_library_abi.h"
#include "devices/keypad_terminal.h"
#include "devices/pty_peer.h"
#include "devices/serial_remote.h"
#include "motion/display/view_messages.h"
#include "platform/operator_services.h"
#include "data/shared/controller_access.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/panels/smart_button.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// These tests work the running controller from outside, through pseudo-terminal peers that play
// the serial devices and through a shared library. Each fixture sets up its peer or library and
// writes the matching settings in BeforeStart. A test then sends bytes, clicks or library requests
// and keeps processing events until the engine's step counts, the peer's received bytes or the
// library's records show the result. The results come from other threads, so checks wait for a
// condition instead of reading once.
const std::string kEsc = "\x1B";

// Without the shared block this gives 0, so a wait for position 0 would pass with no engine at
// all; the tests wait for places away from 0 before they rely on it.
std::int32_t Steps(int axis) { return g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::AxisPosition, axis) : 0; }
std::int32_t StepsFor(int axis, double units) {
    return static_cast<std::int32_t>(std::lround(units * g_StepsPerUnit[axis]));
}
// The axis stands at `units` (the sample's steps per unit are not whole: a step either way).
bool At(int axis, double units) { return std::abs(Steps(axis) - StepsFor(axis, units)) <= 2; }

// A frame of keypad buttons below the sample layout's: key A (press 65, release -63)
// moves Y, a KEYPADOUT button runs the selected file, the job command button 4 lists.
const char* kKeypadButtons =
    "FRAME 5 160 400 40 1 0 \"Keypad\" \"\" \"\" 0 0 \"\" 4\n"
    "USERBTN 10 10 60 25 9 0 \"Key A\" \"G0 Y5\" \"\" 65 -63 \"\" 4\n"
    "KEYPADOUT 80 10 60 25 3 0 \"Run file\" \"\" \"\" 0 0 \"\" 4\n"
    "JOBCMD 150 10 60 25 4 0 \"List\" \"\" \"\" 0 0 \"\" 4\n"
    "KEYPADOUT 220 10 60 25 5 0 \"Again\" \"\" \"\" 0 0 \"\" 4\n";

class KeypadAppTest : public RunStopTest {
protected:
    // The port number and the type must agree with the KEYPAD line: COM 5 is C5, and type_ becomes
    // the P value. KEYPADDIR and FILETYPE limit the listing to the two .tap files written here.
    void BeforeStart() override {
        peer_.ServeAsCom(5);
        // The scripted answer to the terminal's query is in place before the peer starts, so a
        // query sent early in start-up is not missed.
        if (type_ == 3) peer_.Expect(kEsc + "Z", "\x1B[0x 80");
        peer_.Start();
        folder_.Write("machine/jobs/first.tap", "G0 X2\n");
        folder_.Write("machine/jobs/second.tap", "G0 X3\n");
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "KEYPAD=C5 B9600 P" + std::to_string(type_) +
                                                " S1\nKEYPADDIR=" + (folder_ / "machine/jobs") + "\nFILETYPE=*.TAP\n");
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") + kKeypadButtons);
    }
    // Takes the first button whose caption matches exactly. A missing one is recorded as a failure
    // and null is returned, so a caller has to check before using it.
    CSmartButton* Button(const char* caption) const {
        for (CSmartButton* b : View()->ButtonSet()->Buttons()) {
            if (b->text() == caption) return b;
        }
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // A failed assertion here leaves only this helper; the calling test goes on and then fails at
    // its next wait.
    void Click(const char* caption) {
        CSmartButton* b = Button(caption);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // Read in BeforeStart, so a derived fixture has to set it in its constructor; a later change
    // would not reach the settings or the scripted answer.
    int type_ = 1;
    ptypeer::PtyPeer peer_;
};

TEST_F(KeypadAppTest, KeyBytesPressAndReleaseTheLayoutsButtonAndItsLineRuns) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_KeypadThreadAlive.load() == 1; }));
    // 0x41 is 65, the press code of Key A in the layout.
    peer_.Send("\x41");
    ProcessEventsFor(20);
    EXPECT_EQ(Steps(1), 0) << "pressed, not yet released";
    // 0xC1 is 193, which as a signed byte is 193 - 256 = -63, the release code of Key A. The
    // button's line runs on this byte and not on the press.
    peer_.Send("\xC1");
    ASSERT_TRUE(ProcessEventsUntil([] { return At(1, 5.0); })) << "G0 Y5 ran on the engine";
    EXPECT_TRUE(UntilJobsEnded());
    EXPECT_EQ(peer_.Received(), "") << "type 1 gets nothing written";
}

class DisplayKeypadAppTest : public KeypadAppTest {
protected:
    DisplayKeypadAppTest() { type_ = 3; }
};

TEST_F(DisplayKeypadAppTest, TheTimerRedrawsThePageAndTheButtonsListAndRunTheJobFiles) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(ProcessEventsUntil([this] { return peer_.Received().find(kEsc + "T" + kEsc + "E") != std::string::npos; }));
    // Redraws of the axis rows come about 333 ms apart, each clearing the request. Some may
    // have come already (this thread is not told at once), and the first one counted from
    // here may answer a request made before: four more span at least two periods.
    const auto redraws = [this] {
        // One copy is searched to its end, because the peer can receive more bytes while the loop
        // runs.
        const std::string bytes = peer_.Received();
        std::size_t count = 0;
        for (std::size_t at = bytes.find(kEsc + "Y\x22\x30"); at != std::string::npos; at = bytes.find(kEsc + "Y\x22\x30", at + 1)) ++count;
        return count;
    };
    const auto start = std::chrono::steady_clock::now();
    const std::size_t earlier = redraws();
    ASSERT_TRUE(ProcessEventsUntil([&] { return redraws() >= earlier + 4; })) << "the jog step's cursor, once per redraw";
    // Two periods of about 333 ms make some 666 ms, so 600 ms leaves a little room for timing yet
    // still fails if redraws come without a pause.
    EXPECT_GT(std::chrono::steady_clock::now() - start, 600ms);
    EXPECT_NE(peer_.Received().find(" X"), std::string::npos);

    Click("List");
    // The listing has to show first.tap before the run button is clicked, since that button runs
    // the file selected on the page. The two files end at X2 and X3, so the position tells which
    // one ran.
    ASSERT_TRUE(ProcessEventsUntil([this] { return peer_.Received().find("JOB:first.tap") != std::string::npos; }));
    Click("Run file");
    ASSERT_TRUE(ProcessEventsUntil([] { return At(0, 2.0); })) << "first.tap ran";
    ASSERT_TRUE(UntilJobsEnded());
    // The axis goes back to 0 first; otherwise it would already stand at X2 and the wait after the
    // next click would pass without any move.
    TypeAndRun("G0 X0");
    ASSERT_TRUE(UntilJobsEnded());
    ASSERT_TRUE(At(0, 0.0));
    Click("Again");
    ASSERT_TRUE(ProcessEventsUntil([] { return At(0, 2.0); })) << "the history's last job file ran again";
    EXPECT_TRUE(UntilJobsEnded());

    const std::size_t before = peer_.Received().size();
    // The signal takes the program through its ordinary close: the window hides and the keypad
    // thread ends, which the following checks rely on.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_EQ(g_KeypadThreadAlive.load(), 0);
    // The thread's last write may still be on its way through the line to the peer.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!peer_.Received().ends_with(kEsc + "E") && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(peer_.Received().substr(peer_.Received().size() - 2), kEsc + "E") << "cleared at the end";
    // The ending bytes could also have been sent earlier, so the total must have grown since the
    // count taken before the signal.
    EXPECT_GT(peer_.Received().size(), before);
}

class RemoteAppTest : public RunStopTest {
protected:
    // COM 6 here and C6 in the MPG line have to name the same port.
    void BeforeStart() override {
        peer_.ServeAsCom(6);
        peer_.Start();
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "MPG=C6 B9600 S1\n");
    }
    ptypeer::PtyPeer peer_;
};

TEST_F(RemoteAppTest, WheelStepsRunOnTheEngineAndTheOutputsAreReportedOnce) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_SerialMpgThreadAlive.load() == 1; }));
    // Step size 2 moves the first axis by 0.1. Sending the same text again reaches 0.2, which
    // shows that the moves are relative. Each jog is run to its end before the next is sent.
    peer_.Send("J1+2.");
    ASSERT_TRUE(ProcessEventsUntil([] { return At(0, 0.1); }));
    ASSERT_TRUE(UntilJobsEnded());
    peer_.Send("J1+2.");
    ASSERT_TRUE(ProcessEventsUntil([] { return At(0, 0.2); }));
    ASSERT_TRUE(UntilJobsEnded());

    TypeAndRun("M11 C2");
    ASSERT_TRUE(UntilJobsEnded());
    ASSERT_TRUE(ProcessEventsUntil([this] { return peer_.Received().find("O010") != std::string::npos; }));
    // This wait is expected to run out, so its result is ignored. The report is 17 characters
    // long, O010 and 13 spaces, and an 18th byte would mean that it was sent again.
    ProcessEventsUntil([this] { return peer_.Received().size() > 17; });
    EXPECT_EQ(peer_.Received(), "O010             ") << "sent once";
}

TEST_F(RemoteAppTest, TheCloseEndsTheThreadWhileAJogWaitsOnABusyMachine) {
    Watchdog watchdog(120s);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_SerialMpgThreadAlive.load() == 1; }));
    // 200 units at 100 a minute would take about two minutes, so the machine stays busy through
    // the whole test.
    TypeAndRun("G1 X200 F100");
    ASSERT_TRUE(UntilRingRuns());
    peer_.Send("J1+3.");
    // Step size 3 stands for 1.0. The value is parked in g_RemoteSteps until the machine is free,
    // and 1.0 is exact in a float, so a plain comparison is enough.
    ASSERT_TRUE(ProcessEventsUntil([] { return g_RemoteSteps.jog[0].load() == 1.0f; }));
    ProcessEventsFor(50);
    EXPECT_EQ(g_RemoteSteps.jog[0].load(), 1.0f) << "kept while the machine is busy";
    EXPECT_TRUE(IsMachineBusy());
    // The answer is arranged before the close because the question comes up inside close(), where
    // the test has no further turn.
    answerQuit_ = true;
    AnswerQuitQuestionWhenAsked();
    Frame()->close();
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    EXPECT_EQ(g_SerialMpgThreadAlive.load(), 0);
}

TEST_F(RemoteAppTest, ASendWaitsForTheScreensHandlerAndTheCloseAbandonsIt) {
    Watchdog watchdog(120s);
    // Send gives 0 or 1, so -1 can only mean that it has not returned yet.
    std::atomic<int> handled{-1};
    // Send blocks until the screen's handler has run on the test's thread, so it needs a thread of
    // its own while this one processes events.
    std::thread sender([&] { handled = platform::GetViewPost().Send(view::UM_SERIAL_MPG, kMpgOverrideReply, 0); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return handled.load() != -1; }));
    sender.join();
    EXPECT_EQ(handled.load(), 1);
    ASSERT_TRUE(ProcessEventsUntil([this] { return peer_.Received().find("P100") != std::string::npos; }));

    // The screen handles nothing more until the close, which gives the waiting send up.
    handled = -1;
    // No events are processed from here on, so the screen cannot answer. If the close did not
    // release the sender, join() would hang until the watchdog. Should the thread reach Send only
    // after the close, it is refused and the result is 0 just the same.
    std::thread waiting([&] { handled = platform::GetViewPost().Send(view::UM_SERIAL_MPG, kMpgOverrideReply, 0); });
    Frame()->close();
    waiting.join();
    EXPECT_EQ(handled.load(), 0);
    EXPECT_FALSE(platform::GetViewPost().Send(view::UM_SERIAL_MPG, kMpgOverrideReply, 0)) << "refused after the close";
}

using InitsFn = int (*)(int*, uint32_t*, int);
using LastInfoFn = int (*)(int*, float*, float*, float*, int*, int*, int*);

// The test opens the very library file that the settings lead the controller to. Loading one file
// twice in a process yields one instance, so the MrvxTest_ functions read and steer the same state
// that the controller's calls touch.
class LibraryAppTest : public RunStopTest {
protected:
    void BeforeStart() override {
        // The setting spells the path with a backslash and .dll, while the file stands at
        // ctl/Bridge.so. With no setting, the library goes into the program folder as Morvex.so.
        const std::filesystem::path path = folder_ / (setting_.empty() ? "machine/Morvex.so" : "machine/ctl/Bridge.so");
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(std::string(MORVEX_BIN_DIR) + "/ControlTest.so", path);
        library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        // The records are cleared before the controller starts, so the counts in a test come from
        // its own run.
        Call<void (*)()>("MrvxTest_Reset")();
        folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + setting_);
    }
    // The controller is shut down first and the test's handle dropped last, which keeps the
    // library mapped while it may still be called. The handle stays null if opening failed.
    void TearDown() override {
        RunStopTest::TearDown();
        if (library_ != nullptr) dlclose(library_);
    }
    template <class Fn>
    Fn Call(const char* name) const {
        // The cast is unchecked: Fn has to match the exported function's real signature, and an
        // unknown name gives a null pointer that must not be called.
        return reinterpret_cast<Fn>(dlsym(library_, name));
    }
    // Returns how many sign-on and sign-off calls were recorded and fills in their modes. The
    // array passed in must have room for 8.
    int Inits(int* modes) const {
        uint32_t ids[8];
        return Call<InitsFn>("MrvxTest_Inits")(modes, ids, 8);
    }
    // SetInfo calls; flags: override, spindle, unit, busy, ended, paused; seen: busy, paused.
    int Info(int* flags, int* seen) const {
        // The caller's arrays must hold 6 flags and 2 seen counts; the axis values and outputs are
        // fetched but dropped.
        int axes = 0;
        float values[3][MRVX_CTRL_AXES];
        int outputs[MRVX_CTRL_OUTPUTS];
        return Call<LastInfoFn>("MrvxTest_LastInfo")(&axes, values[0], values[1], values[2], outputs, flags, seen);
    }
    std::string setting_ = "COMDLL=ctl\\Bridge.dll\n";
    void* library_ = nullptr;
};

TEST_F(LibraryAppTest, ItsLinesRunWhenIdleItsAbortStopsAJobAndItsInputsReachTheScreen) {
    Watchdog watchdog(120s);
    int modes[8];
    ASSERT_TRUE(ProcessEventsUntil([&] { return Inits(modes) >= 1; }));
    EXPECT_EQ(modes[0], 1);
    int flags[6];
    int seen[2];
    ASSERT_TRUE(ProcessEventsUntil([&] { return Info(flags, seen) > 10; })) << "polled";

    Call<void (*)(const char*)>("MrvxTest_QueueCommand")("G0 X1");
    ASSERT_TRUE(ProcessEventsUntil([] { return At(0, 1.0); }));
    ASSERT_TRUE(UntilJobsEnded());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Info(flags, seen) > 0 && flags[4] == 1; })) << "the job has ended";
    // The flags describe the latest call while the seen counts add up, so one reading can show a
    // job that has ended and was busy before.
    EXPECT_GT(seen[0], 0) << "busy while it ran";

    TypeAndRun("G1 X100 F200");
    ASSERT_TRUE(UntilRingRuns());
    // The pause holds the job short of X100, so it is the abort that ends it and not its last
    // line.
    View()->SendCommand(uicore::cmd::kPause);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Info(flags, seen) > 0 && seen[1] > 0; })) << "paused seen";
    Call<void (*)(int)>("MrvxTest_SetAbort")(1);
    ASSERT_TRUE(UntilJobsEnded()) << "the abort stops the job";
    EXPECT_LT(Steps(0), StepsFor(0, 100.0));
    Call<void (*)(int)>("MrvxTest_SetAbort")(0);

    Call<void (*)(int, char, char, int)>("MrvxTest_QueueInput")(MRVX_CTRL_FEED, 0, 0, 150);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_OverridePercent.load() == 150; }));
}

class FolderLibraryAppTest : public LibraryAppTest {
protected:
    // The empty setting changes two things in BeforeStart: where the library is copied, and that
    // no COMDLL line is written.
    FolderLibraryAppTest() { setting_.clear(); }
};

TEST_F(FolderLibraryAppTest, WithoutASettingTheFolderLibraryIsOnlySignedOnAndOff) {
    Watchdog watchdog(120s);
    int modes[8];
    ASSERT_TRUE(ProcessEventsUntil([&] { return Inits(modes) >= 2; }));
    EXPECT_EQ(modes[0], 0);
    EXPECT_EQ(modes[1], 0);
    // Gives a status call time to arrive, so that the zero count below means something.
    ProcessEventsFor(50);
    int flags[6];
    int seen[2];
    EXPECT_EQ(Info(flags, seen), 0) << "never told the status";
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Frame()->isVisible(); }));
    // Exit is called here, not left to the teardown, because the third call has to be counted
    // while the library is still open.
    application_->Exit();
    EXPECT_EQ(Inits(modes), 3);
    EXPECT_EQ(modes[2], 0);
}

}  // namespace
}  // namespace uitest
