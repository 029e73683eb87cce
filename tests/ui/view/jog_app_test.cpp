// Jogging in the running controller (demo mode, offscreen): axis buttons held and
// released with the mouse, arrow keys with keyboard jogging on, step jogs, a second axis
// joining a jog, and the things that stop one (Pause, the window going inactive).
#include <QCoreApplication>
#include <QEvent>
#include <QtGui/qevent.h>

#include "data/settings/settings.h"
#include "data/state/run_state.h"
#include "ui/command_run_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "ui/run_stop_fixture.h"
#include "ui/core/view/jog_control.h"
#include "ui/core/view/jog_modes.h"
#include "ui/panels/smart_button.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

class JogAppTest : public CommandRunTest {
protected:
    // The sample layout's axis button of `axis` in `direction` (1 plus).
    CSmartButton* AxisButton(int axis, int direction) const {
        for (CSmartButton* b : view_->ButtonSet()->Buttons()) {
            if (b->Type() == "AXISCONTROL" && b->Number() == axis && b->State() == direction) return b;
        }
        ADD_FAILURE() << "no axis button " << axis << " " << direction;
        return nullptr;
    }
    CSmartButton* Button(const char* caption) const {
        for (CSmartButton* b : view_->ButtonSet()->Buttons()) {
            if (b->text() == caption) return b;
        }
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    void Press(CSmartButton* b) { QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center()); }
    void Release(CSmartButton* b) { QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center()); }
    bool Moves(int axis, double units) {
        return ProcessEventsUntil([&] { return std::abs(EngineSteps(axis)) > StepsFor(axis, units); });
    }
    bool JobsEnd() {
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && g_JogContinuous.load() == 0; });
    }
    // Steps the engine takes after the job ended: none.
    void ExpectStill(int axis) {
        const std::int32_t at = EngineSteps(axis);
        const auto until = std::chrono::steady_clock::now() + 100ms;
        ProcessEventsUntil([&] { return std::chrono::steady_clock::now() > until; });
        EXPECT_EQ(EngineSteps(axis), at);
    }
};

TEST_F(JogAppTest, HoldingAnAxisButtonMovesTheAxisAndReleasingItRampsItDown) {
    Watchdog watchdog(120s);
    ASSERT_EQ(uicore::g_JogMode, 5);
    CSmartButton* xPlus = AxisButton(0, 1);
    ASSERT_NE(xPlus, nullptr);
    Press(xPlus);
    ASSERT_TRUE(uicore::g_JogHeld[0]);
    EXPECT_EQ(g_JogContinuous.load(), 1);
    ASSERT_TRUE(Moves(0, 1.0));
    Release(xPlus);
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    ASSERT_TRUE(JobsEnd());
    EXPECT_GT(EngineSteps(0), StepsFor(0, 1.0));
    EXPECT_LT(EngineSteps(0), StepsFor(0, 599.5)) << "stopped short of the soft limit";
    ExpectStill(0);
}

TEST_F(JogAppTest, AnArrowKeyJogsOnlyWithKeyboardJoggingOn) {
    Watchdog watchdog(120s);
    g_KeyboardJog = 0;
    QTest::keyPress(edit_, Qt::Key_Right);
    QTest::keyRelease(edit_, Qt::Key_Right);
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0);

    g_KeyboardJog = 1;
    QTest::keyPress(edit_, Qt::Key_Right);
    ASSERT_EQ(uicore::g_JogHeld[0], 1);
    ASSERT_TRUE(Moves(0, 1.0));
    QTest::keyRelease(edit_, Qt::Key_Right);
    ASSERT_TRUE(JobsEnd());
    EXPECT_GT(EngineSteps(0), 0);
    ExpectStill(0);
}

TEST_F(JogAppTest, ASecondAxisDuringAJogRestartsItWithBoth) {
    Watchdog watchdog(120s);
    Press(AxisButton(0, 1));
    ASSERT_TRUE(Moves(0, 1.0));
    Press(AxisButton(1, 1));
    ASSERT_TRUE(Moves(1, 1.0)) << "the jog's end restarted it with Y";
    const std::int32_t x = EngineSteps(0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) > x + StepsFor(0, 1.0); })) << "X goes on with Y";
    Release(AxisButton(0, 1));
    Release(AxisButton(1, 1));
    ASSERT_TRUE(JobsEnd());
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
}

TEST_F(JogAppTest, AStepJogMovesExactlyOneStepOfTheMode) {
    Watchdog watchdog(120s);
    QTest::keyClick(app_->Frame(), Qt::Key_F8);
    ASSERT_EQ(uicore::g_JogMode, 3);
    CSmartButton* yPlus = AxisButton(1, 1);
    Press(yPlus);
    Release(yPlus);
    ASSERT_TRUE(JobsEnd());
    EXPECT_EQ(EngineSteps(1), StepsFor(1, 0.1));
    EXPECT_EQ(EngineSteps(0), 0);
}

TEST_F(JogAppTest, PauseDuringAJogStopsIt) {
    Watchdog watchdog(120s);
    CSmartButton* xPlus = AxisButton(0, 1);
    Press(xPlus);
    ASSERT_TRUE(Moves(0, 1.0));
    QTest::mouseClick(Button("Pause"), Qt::LeftButton);
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    ASSERT_TRUE(JobsEnd());
    Release(xPlus);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::RunState), 0) << "ended, not paused";
    ExpectStill(0);
}

TEST_F(JogAppTest, TheWindowGoingInactiveStopsAJog) {
    Watchdog watchdog(120s);
    Press(AxisButton(0, 1));
    ASSERT_TRUE(Moves(0, 1.0));
    // The desktop gives the focus to another program.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    ASSERT_TRUE(JobsEnd());
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    ExpectStill(0);
}

}  // namespace
}  // namespace uitest
