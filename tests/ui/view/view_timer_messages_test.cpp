// The view's timer on the offscreen screen, its ticks given by hand: a held repeat button
// sends its command to the view every period until it is released, the start-up phase
// gates it, and the replay pass moves queued messages into the view's message list.
#include <gtest/gtest.h>

#include "data/texts/message_queue.h"
#include "motion/display/view_messages.h"
#include "ui/qt_test_app.h"
#include "ui/view/cnc_doc.h"
#include "ui/view/cnc_view.h"
#include "ui/core/view/message_list.h"
#include "ui/core/view/view_timer.h"

namespace uitest {
namespace {

// The view's timer gets its ticks by hand with chosen millisecond values, so periods are checked
// exactly and without waiting. Posted messages set up the repeat, and the number of messages the
// view has been sent shows what each tick did. Timer state, message queue and message list are
// global, so they are reset before and after each test.
class ViewTimerMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetViewTimerState();
        g_MessageQueue.Clear();
        g_MessageLines.Clear(nullptr);
    }
    void TearDown() override {
        ResetViewTimerState();
        g_MessageQueue.Clear();
        g_MessageLines.Clear(nullptr);
    }

    // Commands the timer sent to the view so far.
    int Sent() const { return view_.PostedMessageCount(); }

    // The order of these members matters: the application must exist before any widget, and the
    // document before the view that refers to it.
    QApplication& app_ = QtTestApp();
    CncDoc document_;
    CncView view_{document_};
};

TEST_F(ViewTimerMessagesTest, AHeldRepeatButtonSendsItsCommandEveryPeriodUntilReleased) {
    g_StartupPhase = 1;
    view_.Timer().Tick(1000);
    // Button 1 is held with a period of 100 ms, and its command is looked up as 32830.
    view_.HandlePostedMessage(view::UM_RPTCMD_PRESS, 1, 100);
    EXPECT_EQ(g_RepeatCommand.command, 32830);
    const int before = Sent();
    struct Step {
        std::uint32_t nowMs;
        int sentSoFar;
    };
    // The first tick after the press sends at once, at 1001. At 1101 exactly 100 ms have passed,
    // which is not enough; 1102 is 101 ms on and sends, and so does 1203.
    for (const Step& step : {Step{1001, 1}, Step{1050, 1}, Step{1101, 1}, Step{1102, 2}, Step{1203, 3}}) {
        view_.Timer().Tick(step.nowMs);
        EXPECT_EQ(Sent() - before, step.sentSoFar) << step.nowMs;
    }
    view_.HandlePostedMessage(view::UM_RPTCMD_RELEASE, 1, 0);
    view_.Timer().Tick(5000);
    EXPECT_EQ(Sent() - before, 3) << "nothing after the release";
}

TEST_F(ViewTimerMessagesTest, BeforeTheFirstUpdateNothingIsRepeated) {
    view_.HandlePostedMessage(view::UM_RPTCMD_PRESS, 2, 10);
    // Counted after the press, so that only what the ticks send is measured.
    const int before = Sent();
    view_.Timer().Tick(100'000);
    EXPECT_EQ(Sent(), before);
    // This moves the start-up phase to 1, and the button still held from before then repeats on
    // the next tick.
    view_.OnInitialUpdate();
    EXPECT_EQ(g_StartupPhase.load(), 1);
    EXPECT_TRUE(view_.Timer().IsActive());
    view_.Timer().Tick(100'011);
    EXPECT_EQ(Sent() - before, 1);
}

TEST_F(ViewTimerMessagesTest, TheReplayTickDrainsTheQueueIntoTheViewsList) {
    g_MessageQueue.Post("first", 0);
    g_MessageQueue.Post("second", 0x0000FF);
    // 21 is the first tick more than 20 ms after 0, and that single replay pass empties the whole
    // queue.
    view_.Timer().Tick(21);
    EXPECT_TRUE(g_MessageQueue.IsEmpty());
    ASSERT_EQ(view_.CommandWindow().List()->count(), 2);
    EXPECT_EQ(view_.CommandWindow().List()->item(1)->text(), "second");
}

TEST_F(ViewTimerMessagesTest, PanelsGetTheRefreshEveryHundredAndTheirPositionsEveryTwentyMs) {
    struct CountingPanels : ReplayPanels {
        void RefreshControls() override { ++refreshes; }
        void RefreshPositions() override { ++positions; }
        int refreshes = 0;
        int positions = 0;
    } panels;
    view_.Timer().SetReplayPanels(&panels);
    for (std::uint32_t now = 1; now <= 1000; ++now) view_.Timer().Tick(now);
    // The panels are local to this test while the view lives on, so the pointer is taken back
    // first.
    view_.Timer().SetReplayPanels(nullptr);
    // A pass needs more than its period: the refresh after 909 would come at 1010, past the last
    // tick. For the positions, 47 times 21 is 987 and the next would be 1008.
    EXPECT_EQ(panels.refreshes, 9) << "101, 202, ... 909";
    EXPECT_EQ(panels.positions, 47) << "every 21 ms";
}

}  // namespace
}  // namespace uitest
