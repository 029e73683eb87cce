// Jogging in the running controller (demo mode, offscreen): axis buttons held and
// released with the mouse, arrow keys with keyboard jogging on, step jogs, a second axis
// joining a jog, and the things that stop one (Pause, the window going inactive).
#include <QCoreApplication>
#include <QEvent>
#include <QtGui/qevent.h>

#include "data/settings/settings.h"
#include "data/state/run_state.h"
#include "data/texts/messages.h"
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

// Sends Qt mouse and key events to the view and judges each jog by the engine's step counts. A
// test starts a jog, waits in Moves until the axis has really travelled, ends the jog in its own
// way, and then calls JobsEnd before it looks at final positions. ExpectStill comes last, because
// it only means something once no job is left. The held flags in uicore change within the event
// itself, so they are checked without waiting.
class JogAppTest : public CommandRunTest {
protected:
    // The sample layout's axis button of `axis` in `direction` (1 plus).
    CSmartButton* AxisButton(int axis, int direction) const {
        for (CSmartButton* b : view_->ButtonSet()->Buttons()) {
            if (b->Type() == "AXISCONTROL" && b->Number() == axis && b->State() == direction) return b;
        }
        // ADD_FAILURE records the miss and carries on, since the ASSERT macros return void and
        // can't be used in a function that returns a pointer.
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
    // Every message list line that shows a jog's generated line.
    QStringList JogLinesShown() const {
        QStringList shown;
        for (int row = 0; row < list_->count(); ++row) {
            if (list_->item(row)->text().contains("L310")) shown << list_->item(row)->text();
        }
        return shown;
    }
    // An arrow key held down as the desktop sends it: the press, repeats, the release.
    void HoldKey(Qt::Key key, int repeats) {
        QTest::keyPress(edit_, key);
        for (int i = 0; i < repeats; ++i) {
            // The last argument marks the event as an auto-repeat, which QTest::keyPress does not
            // do, so the repeats are built by hand.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(edit_, &repeat);
            ProcessEventsFor(5);
        }
        // Right is checked on axis 0 and any other key on axis 1, so a further key needs its own
        // case here.
        ASSERT_TRUE(Moves(key == Qt::Key_Right ? 0 : 1, 1.0));
        QTest::keyRelease(edit_, key);
    }
    static void ProcessEventsFor(int rounds) {
        int passes = 0;
        // The condition counts its own checks: with 5 rounds it is false five times and ends the
        // wait on the sixth.
        ProcessEventsUntil([&] { return ++passes > rounds; });
    }
    void Press(CSmartButton* b) { QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center()); }
    void Release(CSmartButton* b) { QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center()); }
    bool Moves(int axis, double units) {
        // The distance is the engine's position in either direction, not the travel since the
        // call: an axis already beyond `units` passes at once. A test that needs fresh travel
        // takes its own starting count.
        return ProcessEventsUntil([&] { return std::abs(EngineSteps(axis)) > StepsFor(axis, units); });
    }
    bool JobsEnd() {
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0 && g_JogContinuous.load() == 0; });
    }
    // Steps the engine takes after the job ended: none.
    void ExpectStill(int axis) {
        const std::int32_t at = EngineSteps(axis);
        // Events keep running for these 100 ms, so a late step or a restarted job would still
        // change the count.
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
    // The two bounds show that the release ended the jog: it went beyond 1 unit but did not run on
    // until the soft limit stopped it.
    EXPECT_LT(EngineSteps(0), StepsFor(0, 599.5)) << "stopped short of the soft limit";
    ExpectStill(0);
}

// Jogs run their generated lines unseen, also the line the stop's resynchronisation shows:
// a day of jogging leaves the job's messages in the list.
TEST_F(JogAppTest, JogsByButtonAndKeyAddNoLineToTheMessageList) {
    Watchdog watchdog(120s);
    // This line serves as a marker: it must still be the newest row after four jogs, two by button
    // and two by key.
    ReportMessage(app::kReportRaw, 0, "the job's message", 0);
    ASSERT_TRUE(Shows("the job's message"));
    for (int axis : {0, 1}) {
        CSmartButton* plus = AxisButton(axis, 1);
        Press(plus);
        ASSERT_TRUE(Moves(axis, 1.0));
        Release(plus);
        ASSERT_TRUE(JobsEnd());
    }
    g_KeyboardJog = 1;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Up}) {
        HoldKey(key, 5);
        ASSERT_TRUE(JobsEnd());
    }
    // Gives a line that is still on its way time to reach the list, as the checks below look for
    // something absent.
    ProcessEventsFor(20);
    EXPECT_TRUE(JogLinesShown().isEmpty()) << JogLinesShown().join("; ").toStdString();
    EXPECT_EQ(list_->item(list_->count() - 1)->text(), "the job's message");
    // The counter-check: a typed job still shows its line, so the silence above belongs to the
    // jogs and not to a list that stopped taking lines.
    ASSERT_TRUE(RunTyped("G0 X0"));
    EXPECT_TRUE(Shows("G0 X0")) << "a job after the jogs shows its lines again";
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
    // Moves accepts either direction, so the sign is checked here: Right has to count upwards.
    EXPECT_GT(EngineSteps(0), 0);
    ExpectStill(0);
}

TEST_F(JogAppTest, ASecondAxisDuringAJogRestartsItWithBoth) {
    Watchdog watchdog(120s);
    Press(AxisButton(0, 1));
    ASSERT_TRUE(Moves(0, 1.0));
    Press(AxisButton(1, 1));
    ASSERT_TRUE(Moves(1, 1.0)) << "the jog's end restarted it with Y";
    // X passed 1 unit before Y joined, so its count is taken anew after Y has moved. Only travel
    // beyond this point proves that the restarted jog still carries X.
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
    // The release follows the press at once, yet the full step of 0.1 must be made: in this mode
    // the length does not depend on how long the button is held.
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
    // The axis button is still down here, so the jog's end comes from Pause alone. Its release
    // follows only after the jobs have ended and must not set the axis moving again.
    QTest::mouseClick(Button("Pause"), Qt::LeftButton);
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    ASSERT_TRUE(JobsEnd());
    Release(xPlus);
    // A paused job shows a run state of 10 or more; 0 means that nothing is left to continue.
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::RunState), 0) << "ended, not paused";
    ExpectStill(0);
}

TEST_F(JogAppTest, TheWindowGoingInactiveStopsAJog) {
    Watchdog watchdog(120s);
    Press(AxisButton(0, 1));
    ASSERT_TRUE(Moves(0, 1.0));
    // The desktop gives the focus to another program.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    // sendEvent delivers the change before it returns. The mouse button is never released in this
    // test, so nothing else ends the jog.
    QCoreApplication::sendEvent(qApp, &inactive);
    ASSERT_TRUE(JobsEnd());
    EXPECT_FALSE(uicore::AnyJogAxisHeld());
    ExpectStill(0);
}

}  // namespace
}  // namespace uitest
