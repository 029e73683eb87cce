// The A/D monitor on a pseudo-terminal meter: the commands that program its limits, the
// high limit following the current tool, the reading posted to the view and shown by the
// view's handler, a meter silent at start, and the replies too short to be a reading.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../data/shared/block_buffer.h"
#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "files/user_data/state.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "devices/ad_monitor.h"
#include "devices/ad_monitor_panel.h"
#include "devices/serial_ports.h"
#include "motion/display/view_messages.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"
#include "pty_peer.h"

namespace {

using ptypeer::PtyPeer;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Posts = std::vector<platform::RecordingViewPost::Message>;

// Runs the A/D monitor thread against a pseudo-terminal that plays the meter. Settings come from a
// one-line MORVEX.INI; StartADMonitor then sends the setup and limit commands and polls with $1RD.
// Readings and limit changes go as posts to a recording view, and the tests pass such values to
// OnAdMonitorMeter, which fills the panel texts. The current tool reaches the thread through
// shared memory. Tests wait for frames or posts before they compare, and stop the thread before
// reading the posts it left.
constexpr unsigned kMeterPort = 4;
// Value given to g_PreviewMode to put the program into a simulation.
constexpr int kSimulate = 3;

// The raw value is sent in thousandths with a sign, five digits and two decimals: 1.5 becomes
// +01500.00. 150 would need six digits and is held at 99999.99. An unset limit goes to the far end
// of its own side, negative for the low and positive for the high one.
TEST(MeterCommands, LimitsInTheModulesFormat) {
    struct Case {
        bool high;
        float raw;
        const char* command;
    };
    for (const Case& c : std::vector<Case>{{false, 1.5f, "$1LO+01500.00M\r"},
                                           {true, 3.5f, "$1HI+03500.00M\r"},
                                           {false, -2.0f, "$1LO-02000.00M\r"},
                                           {false, 0.0f, "$1LO+00000.00M\r"},
                                           {false, app::kUnsetFloat, "$1LO-99999.99M\r"},
                                           {true, app::kUnsetFloat, "$1HI+99999.99M\r"},
                                           {true, 150.0f, "$1HI+99999.99M\r"},
                                           {false, -150.0f, "$1LO-99999.99M\r"}}) {
        EXPECT_EQ(MeterLimitCommand(c.high, c.raw), c.command) << c.raw;
    }
}

// The fourth to last digits are hundredths, so *+0512 means 5.12. The closing carriage return may
// be missing, but five bytes are too few. A sign character x reads as negative.
TEST(MeterCommands, ReadingRepliesOfMoreThanFiveBytes) {
    struct Case {
        const char* reply;
        bool decoded;
        int hundredths;
    };
    for (const Case& c : std::vector<Case>{{"*+0512\r", true, 512},
                                           {"*-0512\r", true, -512},
                                           {"*x1050\r", true, -1050},
                                           {"*+0512", true, 512},
                                           {"*+051", false, 7},
                                           {"", false, 7}}) {
        // A start value no reply contains, so a refused reply can be seen to leave the output
        // untouched.
        int hundredths = 7;
        EXPECT_EQ(DecodeMeterReading(c.reply, hundredths), c.decoded) << c.reply;
        EXPECT_EQ(hundredths, c.hundredths) << c.reply;
    }
}

class AdMonitorTest : public ::testing::Test {
protected:
    // Defaults are loaded before a test reads its own settings line, so whatever that line omits
    // has a known value. The peer must serve the port before the monitor opens it.
    void SetUp() override {
        ResetSerialDevices();
        ResetAppState();
        SetDefaultSettings();
        LoadDefaultMessages(GetApp());
        g_MessageQueue.Clear();
        block_ = MakeBlockBuffer();
        // A borrowed pointer: block_ owns the memory, and TearDown clears the pointer before
        // block_ is destroyed.
        g_SharedMemory = block_->Block();
        g_AppRunning = 1;
        g_PreviewMode = 0;
        peer_.ServeAsCom(kMeterPort);
    }
    // The serial devices are reset first, while the shared block and settings that the monitor
    // uses still exist.
    void TearDown() override {
        ResetSerialDevices();
        g_AppRunning = 0;
        g_PreviewMode = 0;
        ResetStoredPositions();
        g_SharedMemory = nullptr;
        g_MessageQueue.Clear();
        ResetAppState();
    }

    void ReadSettings(const std::string& line) {
        const std::string path = folder_.Path() + "/MORVEX.INI";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is loaded.
        std::ofstream(path, std::ios::binary) << line << "\n";
        LoadMachineIni(path.c_str());
    }
    // Tools 1 to 4 after no positions and no homes; tool 3 has an M of 3.5.
    static void MakeTools() {
        g_PositionCount = 0;
        g_HomeCount = 0;
        g_ToolCount = 4;
        g_PositionRecords = static_cast<PositionRecord*>(std::calloc(1 + g_ToolCount, sizeof(PositionRecord)));
        // The cleared memory would give each tool a limit of 0, which is a real value; a tool
        // without a limit needs the unset mark.
        for (int tool = 1; tool <= g_ToolCount; ++tool) g_PositionRecords[ToolRecordIndex(tool)].maxCurrent = app::kUnsetFloat;
        g_PositionRecords[ToolRecordIndex(3)].maxCurrent = 3.5f;
    }
    // The monitor thread may be reading this field at the same moment, so it is written through
    // the locked store.
    static void MakeCurrent(int tool) { LockedStore(g_SharedMemory, shm::ToolReached, 0, tool); }

    Posts MeterPosts() const {
        Posts meter;
        for (const auto& post : posts_.Messages()) {
            if (post.message == view::UM_ADMON_METER) meter.push_back(post);
        }
        return meter;
    }
    // Frames the meter got after the first `skip`.
    std::vector<std::string> FramesAfter(std::size_t skip) const {
        const std::vector<std::string> frames = peer_.Frames();
        // The minimum keeps the start inside the list when fewer frames than skip have arrived;
        // the result is then empty.
        return {frames.begin() + static_cast<long>(std::min(skip, frames.size())), frames.end()};
    }
    // Looks for a frame among those after the first from ones. It waits for one further frame at a
    // time and searches again, so polls may come in between. It gives up after 39 frames without a
    // match, or when no new frame arrives within ten seconds.
    bool WaitForFrame(const std::string& frame, std::size_t from) const {
        for (std::size_t count = from + 1; count < from + 40; ++count) {
            if (!peer_.WaitForFrames(count, seconds(10))) return false;
            const std::vector<std::string> frames = FramesAfter(from);
            for (const std::string& f : frames) {
                if (f == frame) return true;
            }
        }
        return false;
    }

    testing_support::TempFolder folder_;
    std::unique_ptr<BlockBuffer> block_;
    PtyPeer peer_;
    // The monitor posts here through the pointer given to StartADMonitor, so it must be stopped
    // before this object goes.
    platform::RecordingViewPost posts_;
};

// In the settings line C is the port, T the type, A the low and B the high limit. Type 2 sends
// limits unscaled, so 1.5 goes out as 1500.
TEST_F(AdMonitorTest, StartProgramsBothLimitsThenPollsAndTheHandlerShowsTheReading) {
    ReadSettings("AD=C4 T2 A1.5 B3");
    ASSERT_EQ(g_AdMonitor.type, 2);
    peer_.AnswerEachFrame("*+0512\r", 5);
    peer_.Start();
    ASSERT_TRUE(StartADMonitor(&posts_));
    // The eighth frame is the second poll. It is sent after the first poll was answered, so by
    // then one reading has been taken in.
    ASSERT_TRUE(peer_.WaitForFrames(8, seconds(10)));
    const std::vector<std::string> frames = peer_.Frames();
    const std::vector<std::string> start(frames.begin(), frames.begin() + 8);
    EXPECT_EQ(start, (std::vector<std::string>{"$1WE\r", "$1EA\r", "$1WE\r", "$1LO+01500.00M\r", "$1WE\r",
                                               "$1HI+03000.00M\r", "$1RD\r", "$1RD\r"}));
    // Once this returns the thread has ended, so the list of posts no longer grows.
    StopADMonitor();
    EXPECT_EQ(g_ADMonitorThreadAlive.load(), 0);
    // The two posts with 0 come from setting the limits, before a reading exists; 512 is the
    // reading in hundredths.
    const Posts expected = {{view::UM_ADMON_METER, 1, 0}, {view::UM_ADMON_METER, 1, 0}, {view::UM_ADMON_METER, 1, 512}};
    EXPECT_EQ(MeterPosts(), expected) << "a reading that does not change is posted once";

    // Plays the recorded posts to the handler in their order, as the view would, so the last one
    // decides the value shown.
    for (const auto& post : MeterPosts()) OnAdMonitorMeter(post.wParam, post.lParam);
    const AdMonitorTexts texts = AdMonitorPanelTexts();
    EXPECT_EQ(texts.value, " 5.12");
    EXPECT_EQ(texts.low, " 1.50");
    EXPECT_EQ(texts.high, " 3.00");
    EXPECT_EQ(AdMonitorPanelLabels().value, "Volts:");
}

// Raw 0 to 10 stands for 0 to 100 on display. The limit of 20 is therefore sent as raw 2, or
// +02000.00, and a reading of 5.12 is shown as 51.20.
TEST_F(AdMonitorTest, ScaledMeterSendsRawLimitsAndShowsScaledReadings) {
    ReadSettings("AD=C4 T1 L0 H10 X0 Y100 A20");
    ASSERT_EQ(g_AdMonitor.type, 1);
    peer_.AnswerEachFrame("*+0512\r", 5);
    peer_.Start();
    ASSERT_TRUE(StartADMonitor(&posts_));
    // Six frames: the sixth, the high limit, is checked below and must have arrived.
    ASSERT_TRUE(peer_.WaitForFrames(6, seconds(10)));
    StopADMonitor();
    const std::vector<std::string> frames = peer_.Frames();
    // Takes five frames and leaves the sixth to its own check, which explains why a high limit is
    // sent at all.
    const std::vector<std::string> start(frames.begin(), frames.begin() + 5);
    EXPECT_EQ(start, (std::vector<std::string>{"$1WE\r", "$1EA\r", "$1WE\r", "$1LO+02000.00M\r", "$1WE\r"}));
    EXPECT_EQ(frames[5], "$1HI+99999.99M\r") << "the unset high limit differs from the starting 0";

    struct Case {
        std::intptr_t hundredths;
        const char* shown;
    };
    // A raw reading of 10.00 is still shown, as 100.00, while 10.50 and -10.01 are out of range
    // and give an error text.
    for (const Case& c : std::vector<Case>{{512, " 51.20"}, {1050, " Error"}, {-1001, " Error"}, {1000, " 100.00"}}) {
        EXPECT_EQ(OnAdMonitorMeter(1, c.hundredths), AdMeterEvent::Reading);
        EXPECT_EQ(AdMonitorPanelTexts().value, c.shown) << c.hundredths;
    }
    EXPECT_EQ(AdMonitorPanelTexts().low, " 20.00");
    EXPECT_EQ(AdMonitorPanelTexts().high, " NA");
    EXPECT_EQ(AdMonitorPanelLabels().value, "Amps:");
}

TEST_F(AdMonitorTest, HighLimitFollowsTheCurrentToolOutsidePreviews) {
    MakeTools();
    ReadSettings("AD=C4 T2");
    peer_.AnswerEachFrame("*+0100\r");
    peer_.Start();
    ASSERT_TRUE(StartADMonitor(&posts_));
    // The first poll shows that setup and starting limits are through, so a later limit command
    // must come from a tool change.
    ASSERT_TRUE(WaitForFrame("$1RD\r", 0));

    // Counted before the tool changes, so the new limit command cannot be missed in the search.
    std::size_t seen = peer_.Frames().size();
    MakeCurrent(3);
    ASSERT_TRUE(WaitForFrame("$1HI+03500.00M\r", seen)) << "type 2 sends the tool's M unchanged";

    g_PreviewMode = kSimulate;
    // A frame is answered before the next is sent, so the pass that sends the second
    // frame from here began once the first had been read, after the Simulate was set: it
    // and every later pass see the Simulate before the tool changes.
    ASSERT_TRUE(peer_.WaitForFrames(peer_.Frames().size() + 2, seconds(10)));
    seen = peer_.Frames().size();
    MakeCurrent(2);
    // Five more frames give the thread several passes in which it could react to tool 2; all of
    // them must be polls.
    ASSERT_TRUE(peer_.WaitForFrames(seen + 5, seconds(10)));
    for (const std::string& frame : FramesAfter(seen)) EXPECT_EQ(frame, "$1RD\r") << "Simulate follows no tool";

    g_PreviewMode = 0;
    seen = peer_.Frames().size();
    // Tool 2 became current during the simulation and is taken up after it ends. Its unset limit
    // replaces the 3.5 of tool 3 and is sent as full scale.
    ASSERT_TRUE(WaitForFrame("$1HI+99999.99M\r", seen)) << "a tool without M";

    seen = peer_.Frames().size();
    // Tool 9 has no record, as there are four tools, so the limit of the tool before stays in
    // force.
    MakeCurrent(9);
    ASSERT_TRUE(peer_.WaitForFrames(seen + 5, seconds(10)));
    for (const std::string& frame : FramesAfter(seen)) EXPECT_EQ(frame, "$1RD\r") << "a tool past the tool count";
    StopADMonitor();
    // Read after the stop, when the thread no longer writes it; the value is still the one taken
    // from tool 2.
    EXPECT_FLOAT_EQ(g_AdMonitor.rawHighLimit, app::kUnsetFloat);
}

TEST_F(AdMonitorTest, ShortReadingRepliesChangeNothing) {
    ReadSettings("AD=C4 T2");
    // The start and the two unset limits (which differ from the starting 0) are answered.
    for (const char* command : {"$1WE\r", "$1WE\r", "M\r", "$1WE\r", "M\r"}) peer_.Expect(command, "*\r");
    // Five bytes without a carriage return, one too few for a reading. It answers the frames left
    // after the expected commands.
    peer_.AnswerEachFrame("*+051");
    peer_.Start();
    ASSERT_TRUE(StartADMonitor(&posts_));
    // The seventh frame follows the answer to the sixth, so at least one short reply has been
    // handled before the stop.
    ASSERT_TRUE(peer_.WaitForFrames(7, seconds(10)));
    StopADMonitor();
    // Two polls in a row show that a short reply does not end the polling.
    EXPECT_EQ(peer_.Frames()[5], "$1RD\r");
    EXPECT_EQ(peer_.Frames()[6], "$1RD\r");
    EXPECT_EQ(MeterPosts(), (Posts{{view::UM_ADMON_METER, 1, 0}, {view::UM_ADMON_METER, 1, 0}}))
        << "only the limits' refreshes, no reading";
}

TEST_F(AdMonitorTest, SilentMeterAtStartIsReportedAndItsPortClosed) {
    ReadSettings("AD=C4 T2 A1");
    // No answers are set up, so the peer takes in frames and stays silent.
    peer_.Start();
    ASSERT_TRUE(StartADMonitor(&posts_));
    ASSERT_TRUE(posts_.WaitForCount(1, seconds(10)));
    StopADMonitor();
    // One unanswered command is enough to give up: there is no second try and no limit is sent.
    EXPECT_EQ(peer_.Frames(), std::vector<std::string>{"$1WE\r"});
    EXPECT_EQ(MeterPosts(), (Posts{{view::UM_ADMON_METER, 0, 0}}));
    EXPECT_EQ(g_AdMeterPort.IsOpen(), 0);
    EXPECT_EQ(g_ADMonitorThreadAlive.load(), 0);

    // A first parameter of 0 means the meter did not answer, and the handler then puts the notice
    // into the message queue. With 1 it is a reading, with -1 the end of the thread.
    EXPECT_EQ(OnAdMonitorMeter(0, 0), AdMeterEvent::NoAnswer);
    CCmdDisplayMsg line;
    ASSERT_FALSE(g_MessageQueue.IsEmpty());
    g_MessageQueue.Front(line);
    EXPECT_NE(line.text.find("A/D Device Initialization Failed"), std::string::npos) << line.text;
    EXPECT_EQ(OnAdMonitorMeter(-1, -1), AdMeterEvent::ThreadEnded);
}

TEST_F(AdMonitorTest, NothingStartsWithoutATypeOrAPort) {
    EXPECT_FALSE(StartADMonitor(&posts_)) << "no AD= line";
    ReadSettings("AD=C0 T2");
    // With port 0 the start itself succeeds, unlike the case without a type, but the meter gets no
    // frame and the view no post.
    ASSERT_TRUE(StartADMonitor(&posts_));
    StopADMonitor();
    EXPECT_TRUE(peer_.Frames().empty());
    EXPECT_TRUE(posts_.Messages().empty());
    ReadSettings("AD=C4 T2");
    // Calls the thread function directly on the test's own thread, so it has to return by itself
    // when there is no view.
    EXPECT_EQ(ADMonitorThread(nullptr), 0u);
    EXPECT_TRUE(peer_.Frames().empty()) << "no view, no meter";
}

}  // namespace
