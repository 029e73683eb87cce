// The pendant's wheel steps and keys on the running controller: demo engine, offscreen;
// the queued steps become moves the engine runs through the document's submit.
#include <gtest/gtest.h>

#include "data/settings/settings_devices.h"
#include "data/state/job_mode.h"
#include "ui/command_run_fixture.h"
#include "devices/pendant_host_state.h"
#include "motion/display/view_messages.h"
#include "pendant/pendant_api.h"
#include "ui/core/jobs/run_control_commands.h"
#include "ui/view/view_pendant.h"

namespace uitest {
namespace {

// Pendant input words are handed straight to the view's pendant handler, which queues wheel steps
// in g_PendantHost; a later run message turns the queue into engine moves. The word holds the
// selector from bit 16 and the wheel count as a signed byte on top: selector 0x11 with wheel -1
// gives 0xFF110000.
std::intptr_t WheelWord(int selector, int wheel) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(selector) << 16) |
                                      (static_cast<std::uint32_t>(static_cast<std::uint8_t>(wheel)) << 24));
}

class ViewPendantTest : public CommandRunTest {
protected:
    void SetUp() override {
        CommandRunTest::SetUp();
        // A fatal failure in the base set-up only returns from it, and view_ is used below.
        if (HasFatalFailure()) return;
        ResetPendantHostState();
        // Set after the reset, which would otherwise undo it.
        g_PendantHost.type = 1;
        g_JogMode = 2;
        pendant_ = std::make_unique<ViewPendant>(*view_);
    }
    void TearDown() override {
        ResetPendantHostState();
        CommandRunTest::TearDown();
    }
    void Input(int selector, int wheel) {
        HandlePendantMessage(*pendant_, pendant::kMessageInput, 256, WheelWord(selector, wheel));
    }
    bool RunSteps() {
        HandlePendantMessage(*pendant_, view::UM_PENDANT, kPendantRunSteps, 0);
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; });
    }
    std::unique_ptr<ViewPendant> pendant_;
};

TEST_F(ViewPendantTest, QueuedDetentsMoveTheEngineAsOneRelativeRapid) {
    const std::int32_t start = EngineSteps(0);
    Input(0x11, 0);
    for (int i = 0; i < 4; ++i) Input(0, 1);
    // The selector word queues nothing; the five wheel words make five entries. The first run
    // joins the four equal steps into one move of 0.04 and leaves the reversed one, which the
    // second run takes back to 0.03.
    Input(0, -1);
    ASSERT_EQ(g_PendantHost.steps.count, 5);
    ASSERT_TRUE(RunSteps());
    EXPECT_EQ(EngineSteps(0) - start, StepsFor(0, 0.04));
    EXPECT_EQ(g_PendantHost.steps.count, 1);
    ASSERT_TRUE(RunSteps());
    EXPECT_EQ(EngineSteps(0) - start, StepsFor(0, 0.03));
    EXPECT_EQ(g_PendantHost.steps.count, 0);
}

}  // namespace
}  // namespace uitest
