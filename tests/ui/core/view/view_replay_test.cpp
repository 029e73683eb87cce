// The view's replay pass over records from the real writers: batches of 500, the start-up
// phase, the screen copies and panels each record reaches, card queries, and the message
// list drained at the end of every pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_workmodes.h"
#include "interp/parser.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "tests/motion/display_fixture.h"
#include "ui/core/view/replay_card_query.h"
#include "ui/core/view/replay_driver.h"
#include "ui/core/view/view_timer.h"

namespace {

// Writes display records with the real writers, replays them through a ReplayDriver and checks
// what arrives in the screen copies, the panels and the message list. The panels log each call as
// a short text, so one comparison covers both which calls came and in what order. A case writes
// its records first, then publishes the display position to make them due, and only then reads the
// queue. The queue, copies and list are global, so the fixture resets them before and after each
// case.
class RecordingPanels : public ReplayPanels {
public:
    // Logs the axis but not the feed; the value is checked in the screen copies instead.
    void SetAxisFeed(int axis, float unitsPerMin) override { Log("feed " + std::to_string(axis)); }
    void RedrawAxisLetters() override { Log("letters"); }
    void ShowOffsetToggles() override { Log("toggles"); }
    void SetModeIndicator(const DecodedDisplayRecord& record) override {
        Log(std::string("indicator ") + static_cast<char>(record.code));
    }
    void RefreshPositions() override { Log("positions"); }
    // Cuts the offsets to whole numbers, so a case should use whole ones if it is to tell them
    // apart.
    void SetWorkOrigin(float x, float y) override { Log("origin " + std::to_string(int(x)) + "," + std::to_string(int(y))); }
    void PathViewRecord(const DecodedDisplayRecord& record) override { Log("view " + std::to_string(record.opcode)); }
    void HeightControlLamp(int opcode, int state) override {
        Log("lamp " + std::to_string(opcode) + "=" + std::to_string(state));
    }
    void Log(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> calls;
};

class ViewReplayTest : public DisplayTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the resets in between run while
        // it is in place.
        DisplayTest::SetUp();
        LoadDefaultMessages(GetApp());
        g_MessageQueue.Clear();
        g_MessageLines.Clear(nullptr);
        ResetDisplayReplay();
        ResetScreenCopies();
        ResetViewTimerState();
        g_LineTextOn = 1;
    }
    void TearDown() override {
        g_GraphicsEnabled = 0;
        g_ToolChanger1Present = 0;
        g_ToolChanger2Present = 0;
        g_MessageQueue.Clear();
        g_MessageLines.Clear(nullptr);
        ResetScreenCopies();
        ResetViewTimerState();
        // Cases replace this global hook with their own function, which must not carry over into
        // later tests.
        g_CardQueryPause = savedPause_;
        DisplayTest::TearDown();
    }

    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < g_MessageLines.Count(); ++i) texts.push_back(g_MessageLines.Text(i));
        return texts;
    }

    RecordingPanels panels_;
    // panels_ is declared before the driver and so outlives it; the driver calls it through this
    // pointer.
    ReplayDriver driver_{&panels_, nullptr};
    CardQueryPauseFunction savedPause_ = g_CardQueryPause;
};

TEST_F(ViewReplayTest, TwelveHundredPendingReplayAsFiveHundredFiveHundredTwoHundred) {
    g_StartupPhase = 1;
    for (int line = 1; line <= 1200; ++line) WriteDisplayLine("L" + std::to_string(line), 0, false, line);
    PublishDisplayPosition();

    EXPECT_EQ(driver_.ReadDisplayQueue(), 500);
    EXPECT_EQ(g_ShownLine.load(), 500);
    // The list holds only the newest 100 lines, so after the first 500 its last slot, 99, is L500.
    EXPECT_EQ(g_MessageLines.Text(99), "L500") << "the list is drained in the same pass";
    EXPECT_EQ(driver_.ReadDisplayQueue(), 500);
    EXPECT_EQ(driver_.ReadDisplayQueue(), 200);
    EXPECT_EQ(g_ShownLine.load(), 1200);
    EXPECT_EQ(g_MessageLines.Text(99), "L1200");
    EXPECT_EQ(g_StartupPhase.load(), 1) << "records were pending on every pass so far";
    // The phase moves on only in a pass that finds nothing pending, which takes a fourth call
    // after 500, 500 and 200.
    EXPECT_EQ(driver_.ReadDisplayQueue(), 0);
    EXPECT_EQ(g_StartupPhase.load(), 2);
}

TEST_F(ViewReplayTest, NoRecordRunningReplaysNothingAndKeepsTheStartupPhase) {
    g_StartupPhase = 1;
    WriteDisplayLine("", 0, false, 7);
    // With the position at -1 no record is running, so the one written above stays in the queue.
    // That is not the same as an empty queue, and the start-up phase must not move on because of
    // it.
    Store(g_SharedMemory, shm::DisplayPosition, -1);
    EXPECT_EQ(driver_.ReadDisplayQueue(), 0);
    EXPECT_EQ(g_ShownLine.load(), 0);
    EXPECT_EQ(g_StartupPhase.load(), 1);
    EXPECT_EQ(panels_.calls, (std::vector<std::string>{"positions"})) << "the panel still catches up";
}

TEST_F(ViewReplayTest, ThePhaseMovesOnlyFromOneToTwo) {
    for (int phase : {0, 2, 3}) {
        g_StartupPhase = phase;
        driver_.ReadDisplayQueue();
        EXPECT_EQ(g_StartupPhase.load(), phase);
    }
}

TEST_F(ViewReplayTest, RecordsFillTheScreenCopiesAndReachThePanels) {
    g_LocalOffset[0] = 5.0f;
    g_LocalOffset[1] = 7.0f;
    g_GraphicsEnabled = 1;
    g_ToolChanger1Present = 1;
    g_ToolChanger2Present = 1;
    Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
    // The records are replayed in the order written here, which fixes the order of the panel calls
    // checked at the end. The motion code only fills its screen copy, so the first call logged is
    // the feed.
    WriteDisplayMotionCode(WordCode("G1", 1));
    WriteDisplayAxisSpeed(1, 1, 250.0f, true);
    WriteDisplayIndicator('[');
    WriteDisplayLocalOffsets();
    WriteDisplayTools(0, 12);
    WriteDisplayLaserPower(40.0f);
    WriteDisplayThcState(1);
    WriteDisplayProgress(77);
    WriteDisplayLine("", 0, false, 3);
    PublishDisplayPosition();

    driver_.ReadDisplayQueue();
    const ScreenCopies& shown = g_ScreenCopies;
    EXPECT_EQ(shown.motionCode, "G01");
    EXPECT_FLOAT_EQ(shown.speeds[1][1], 250.0f);
    EXPECT_EQ(shown.distanceMode, "G91");
    EXPECT_FLOAT_EQ(shown.localOffsets[0], 5.0f);
    EXPECT_FLOAT_EQ(shown.localOffsets[1], 7.0f);
    EXPECT_TRUE(shown.localOffsetIndicator);
    // Tool 0 means an empty holder and shows as "No Tool", while 12 shows as "Tool12".
    EXPECT_EQ(shown.toolTexts[0], "No Tool");
    EXPECT_EQ(shown.toolTexts[1], "Tool12");
    EXPECT_FLOAT_EQ(shown.laserPowerPercent, 40.0f);
    EXPECT_EQ(shown.progress, 77);
    EXPECT_EQ(ShownLineText(), "Line:3");
    // The origin is set once per offset: first 5,0 while Y is still missing, then 5,7. The
    // positions are refreshed once, after all records of the pass.
    EXPECT_EQ(panels_.calls,
              (std::vector<std::string>{"feed 1", "indicator [", "origin 5,0", "origin 5,7", "toggles",
                                        "indicator \\", "lamp 80=1", "positions"}));
}

TEST_F(ViewReplayTest, AHeightLampWithoutItsWindowStillConsumesItsState) {
    ReplayDriver bare(nullptr, nullptr);
    WriteDisplayThcState(1);
    WriteDisplayLhcFlag(0);
    WriteDisplayLine("", 0, false, 41);
    PublishDisplayPosition();
    EXPECT_EQ(bare.ReadDisplayQueue(), 3);
    EXPECT_EQ(g_ShownLine.load(), 41);
}

TEST_F(ViewReplayTest, CardQueriesAnswerInBlueAndFailInRed) {
    // Static because a lambda that captures nothing is needed to convert to the plain function
    // pointer. It keeps its value if the test is repeated in one process, so it is set to 0 again
    // below.
    static int looks = 0;
    looks = 0;
    g_CardQueryPause = [] { ++looks; };
    StoreText(g_SharedMemory, shm::CardVersionText, "PIC000020");
    Store(g_SharedMemory, shm::CardAnswerState, 1, 1);
    Store(g_SharedMemory, shm::CardLostSteps, 2, 9);
    // Query 10 reports the lost steps of axis 2, stored above as 9.
    Store(g_SharedMemory, shm::CardAnswerState, 10, 1);
    WriteDisplayCardQuery(1);
    WriteDisplayCardQuery(10);
    WriteDisplayCardQuery(3);  // never answered
    // Builds a record by hand to carry a command outside the known ones: one byte for opcode 100
    // and four for the int 15, hence the five bytes reserved first.
    ASSERT_TRUE(ReserveDisplaySpace(5));
    PutDisplayByte(100);
    PutDisplayInt(15);
    PublishDisplayPosition();

    driver_.ReadDisplayQueue();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Pic33 Version:PIC000020", "Pic33 Lost Steps Axis 2:9",
                                                     "Pic33 Timeout", "Pic33 Invalid Command"}));
    EXPECT_EQ(g_MessageLines.Colour(0), static_cast<std::uint32_t>(app::kColourBlue));
    EXPECT_EQ(g_MessageLines.Colour(2), static_cast<std::uint32_t>(app::kColourRed));
    EXPECT_EQ(g_MessageLines.Colour(3), static_cast<std::uint32_t>(app::kColourRed));
    // Only the unanswered query 3 waits. The two answered ones and the invalid command add no
    // looks, so the total is exactly one full wait.
    EXPECT_EQ(looks, kCardQueryWaitLimit) << "the wait is bounded";
}

TEST_F(ViewReplayTest, ACardQueryStopsWaitingWhenTheProgramCloses) {
    static int looks = 0;
    looks = 0;
    g_CardQueryPause = [] {
        // Ends the program on the third look, in the middle of the wait. The query gives up there
        // instead of using its full limit, and still reports a timeout.
        if (++looks == 3) g_AppRunning = 0;
    };
    WriteDisplayCardQuery(2);
    PublishDisplayPosition();
    driver_.ReadDisplayQueue();
    // Set back before the checks, so that later tests find the program running even if one of them
    // fails.
    g_AppRunning = 1;
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Pic33 Timeout"}));
}

}  // namespace
