// File > Simulate in the running controller (demo mode): from the menu, Ctrl+S and the
// toolbar's Sim button, the job named on the command line runs as a Simulate pass of the
// job runner: notice 19, no motion, and the Simulation sheet with the pass's extents. The
// command waits for an idle machine and a name, and refuses a drawing to import.
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

#include <array>
#include <functional>
#include <string>

#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "motion/motion_queue.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/property_sheets.h"
#include "ui/frame/menus.h"
#include "ui/frame/toolbars.h"
#include "ui/job_info_fixture.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// Starts the controller with two example files and a drawing in its program folder, and offers the
// Simulate command through its menu item and its toolbar button.
class SimulateCommandTest : public JobInfoTest {
protected:
    void SetUp() override {
        JobInfoTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked before going on.
        if (HasFatalFailure()) return;
        folder_.Write("machine/SQUARE.TAP", ReadExample("SQUARE.TAP"));
        folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC"));
        // A drawing with nothing but its end marker is enough, since the test expects it to be
        // refused.
        folder_.Write("machine/PART.DXF", "0\nEOF\n");
        Start("");
        g_SimulationUnit = 2;
    }

    QAction* SimulateItem() const {
        for (QAction* action : ui::MenuCommandActions(Frame()->menuBar())) {
            if (ui::ActionCommand(action) == cmd::kSimulate) return action;
        }
        return nullptr;
    }
    // Refreshes the item from the command table first, because its enabled flag may date from an
    // earlier command line or machine state. The menu must hold a Simulate item, as a null one is
    // not checked for.
    bool SimulateEnabled() const {
        QAction* item = SimulateItem();
        ui::UpdateCommandActions({item}, Frame()->Commands());
        return item->isEnabled();
    }
    // The action is refreshed before the click because a disabled button ignores the mouse. A
    // toolbar without the command fails the test here, not later as a sheet that never opens.
    void ClickSimButton() {
        QToolBar* bar = Frame()->Toolbars().Main(0);
        for (QAction* action : bar->actions()) {
            if (ui::ActionCommand(action) != cmd::kSimulate) continue;
            ui::UpdateCommandActions({action}, Frame()->Commands());
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
            return;
        }
        ADD_FAILURE() << "no Sim button";
    }
    static std::array<std::int32_t, 3> CardSteps() {
        std::array<std::int32_t, 3> steps{};
        ReadAxisPositions(steps.data(), 3);
        return steps;
    }
};

// Runs the same pass three times, once for each way to start it, and expects the same sheet,
// messages and unmoved axes each time.
TEST_F(SimulateCommandTest, MenuKeyAndButtonRunARealPassThatOpensTheSheet) {
    struct Way {
        const char* name;
        std::function<void()> trigger;
    };
    const Way ways[] = {
        {"menu", [this] { ClickMenuItem(Frame()->menuBar(), SimulateItem()); }},
        {"Ctrl+S", [this] { QTest::keyClick(Edit(), Qt::Key_S, Qt::ControlModifier); }},
        {"toolbar", [this] { ClickSimButton(); }},
    };
    // A real move comes first so that Z stands away from zero. A pass that moved the axes or reset
    // their counts would then show up against the saved steps.
    TypeAndRun("G0 X0 Y0 Z5");
    ASSERT_TRUE(JobsDone());
    const std::array<std::int32_t, 3> before = CardSteps();
    ASSERT_GT(before[2], 0);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Messages left by the previous way would otherwise satisfy the ListShowsStart checks
        // below.
        Frame()->View()->CommandWindow().ClearMessageList();
        QString minimum[3], maximum[3], status;
        // Armed before the trigger, since the sheet runs its own event loop. A driver acts once,
        // so each way gets a new one, and the texts are copied out before the sheet is accepted.
        ModalDriver<CViewSimSheet> sheet([&](CViewSimSheet* shown) {
            QWidget* absolute = shown->Tabs()->widget(0);
            status = SheetFieldText(absolute, ui::kSimStatus);
            // The field ids of the axes are consecutive: axis 2 is read from kSimMin + 2 and
            // kSimMax + 2.
            for (int axis = 0; axis < 3; ++axis) {
                minimum[axis] = SheetFieldText(absolute, ui::kSimMin + axis);
                maximum[axis] = SheetFieldText(absolute, ui::kSimMax + axis);
            }
            shown->accept();
        });
        // Ctrl+S acts only while the main window is active, and the sheet of the previous turn
        // took that away.
        QApplication::setActiveWindow(Frame());
        Edit()->setFocus();
        Edit()->setText("SQUARE.TAP");
        way.trigger();
        ASSERT_TRUE(ProcessEventsUntil([&] { return sheet.Times() == 1; })) << "the pass's end opens the sheet";
        ASSERT_TRUE(JobsDone());
        EXPECT_TRUE(ListShowsStart("Simulating - ")) << "notice 19";
        EXPECT_TRUE(ListShowsStart("Simulation Completed"));
        EXPECT_EQ(status, "No Errors, Simulated 9 Lines");
        EXPECT_EQ(minimum[0], "0.000");
        EXPECT_EQ(maximum[0], "100.000");
        EXPECT_EQ(minimum[1], "0.000");
        EXPECT_EQ(maximum[1], "50.000");
        EXPECT_EQ(minimum[2], "-1.000");
        EXPECT_EQ(maximum[2], "5.000");
        EXPECT_EQ(CardSteps(), before) << "a Simulate pass moves nothing";
        EXPECT_EQ(g_PreviewMode.load(), 0);
    }
}

TEST_F(SimulateCommandTest, NeedsANameAnIdleMachineAndNoDrawing) {
    Edit()->setText("");
    EXPECT_FALSE(SimulateEnabled()) << "an empty command line";
    // RunCommand is tried as well as the item, so the refusal does not rest on a greyed menu entry
    // alone.
    EXPECT_FALSE(Frame()->RunCommand(cmd::kSimulate));

    // The low feed keeps the job under way during the checks: 5 units at 10 a minute take about
    // half a minute.
    TypeAndRun("G1 X5 F10");
    ASSERT_TRUE(ProcessEventsUntil([] { return GetQueueRunFlag() > 0; }));
    Edit()->setText("SQUARE.TAP");
    EXPECT_FALSE(SimulateEnabled()) << "a job runs";
    EXPECT_FALSE(Frame()->RunCommand(cmd::kSimulate));
    QTest::keyClick(Edit(), Qt::Key_Escape);
    // The machine must be idle again, or the drawing below would be turned down for the wrong
    // reason.
    ASSERT_TRUE(JobsDone());

    Frame()->View()->CommandWindow().ClearMessageList();
    QApplication::setActiveWindow(Frame());
    Edit()->setText("PART.DXF");
    // The item is enabled for any name on an idle machine; a drawing is turned down only when the
    // command runs, so the key press is needed to test it.
    ASSERT_TRUE(SimulateEnabled());
    QTest::keyClick(Edit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0) << "a drawing is refused";
    EXPECT_EQ(g_PreviewMode.load(), 0);
    EXPECT_EQ(Frame()->View()->CommandWindow().List()->count(), 0) << "and nothing is reported";
}

}  // namespace
}  // namespace uitest
