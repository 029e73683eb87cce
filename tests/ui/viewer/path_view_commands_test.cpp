// The path view's commands in the running controller in demo mode, by real keys and menu
// clicks: Draw GCode and Auto Preview with their menu states, View of a job (a view pass
// that moves nothing) and of a bitmap, Clear Screen, Refresh View, and a unit change that
// starts the drawing afresh.
#include <QImage>

#include <filesystem>

#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "ui/job_files_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/view/message_list.h"
#include "ui/viewer/path_view.h"
#include "ui/viewer/view_pane.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// Commands reach the path view by real keys and menu clicks, and their effect is read from the
// drawing, the draw file, the message list and the global settings. Most tests first turn drawing
// on and Auto Preview off, then view a job, which leaves drawn moves and a draw file to work on. A
// view pass runs as a job and is drawn through later events, so it has to be waited for.
class PathViewCommandsTest : public JobFilesTest {
protected:
    CViewDispDraw* Drawing() const { return Frame()->GraphicPane()->Drawing(); }
    bool Enabled(int id) {
        QAction* action = CommandMenuAction(id);
        // The action is brought up to date from the frame's commands before it is read; otherwise
        // it would show the state of the last update.
        ui::UpdateCommandActions({action}, Frame()->Commands());
        return action->isEnabled();
    }
    bool Checked(int id) {
        QAction* action = CommandMenuAction(id);
        ui::UpdateCommandActions({action}, Frame()->Commands());
        return action->isChecked();
    }
    std::string DrawFile() const { return folder_ / "machine/draw.tmp"; }
    // Ctrl+V on the typed name, run to the end of the view pass it starts.
    void ViewTyped(const char* name) {
        // Typed keys are added to what is already in the edit, so it is emptied first.
        Edit()->clear();
        QTest::keyClicks(Edit(), name);
        Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(JobsDone());
        // The drawing catches up with the pass through events, so the end of the job alone does
        // not mean that moves have been drawn.
        ASSERT_TRUE(ProcessEventsUntil([&] { return Drawing()->DoneCount() > 0; }));
    }
};

TEST_F(PathViewCommandsTest, DrawGcodeAndAutoPreviewToggleByTheirRules) {
    ASSERT_NE(Frame()->GraphicPane(), nullptr);
    const int before = g_GraphicsEnabled;
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(g_GraphicsEnabled, before);
    // The starting state comes from the settings and may be either one, so a second press turns
    // drawing on if the first turned it off.
    if (g_GraphicsEnabled == 0) Key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(g_GraphicsEnabled, 1);
    EXPECT_TRUE(Checked(cmd::kDrawGcode));
    EXPECT_TRUE(Enabled(cmd::kView));
    EXPECT_TRUE(Enabled(cmd::kAutoPreview));
    const int autoView = g_AutoView;
    ClickMenu(cmd::kAutoPreview);
    EXPECT_NE(g_AutoView, autoView);
    EXPECT_EQ(Checked(cmd::kAutoPreview), g_AutoView != 0);

    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(g_GraphicsEnabled, 0);
    EXPECT_FALSE(Checked(cmd::kDrawGcode));
    EXPECT_FALSE(Enabled(cmd::kAutoPreview)) << "only with drawing on";
    EXPECT_FALSE(Enabled(cmd::kView)) << "only with drawing on";
    // The edit names a real job, so drawing being off is the reason that no view job starts.
    Edit()->setText("part1.tap");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0) << "View does nothing with drawing off";
}

TEST_F(PathViewCommandsTest, ViewDrawsAJobWithoutMovingAndShowsABitmapWithoutAJob) {
    // Ctrl+G is a toggle, so it is pressed only when drawing is off; an unconditional press could
    // switch it off, and View would then do nothing.
    if (g_GraphicsEnabled == 0) Key(Qt::Key_G, Qt::ControlModifier);
    g_AutoView = 0;
    folder_.Write("machine/square.tap", "G0 X1\nG1 Y1 F60\nG1 X0\nG1 Y0\n");
    ViewTyped("square.tap");
    // One for each of the four moves in the file.
    EXPECT_EQ(Drawing()->DoneCount(), 4);
    EXPECT_EQ(EngineSteps(0), 0) << "a view pass moves nothing";
    EXPECT_EQ(Drawing()->Mode(), CViewDispDraw::kPath);
    EXPECT_TRUE(std::filesystem::exists(DrawFile()));
    // The name was typed in lower case and stands in the edit in upper case, yet the lower-case
    // file on disk was found.
    EXPECT_EQ(CommandText(), "SQUARE.TAP") << "the viewed job stays on the command line, as typed";

    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(QString::fromStdString(folder_ / "machine/logo.bmp")));
    Edit()->setText("logo.bmp");
    Key(Qt::Key_V, Qt::ControlModifier);
    // Checked without processing events: the mode has changed by the time the key press returns.
    EXPECT_EQ(Drawing()->Mode(), CViewDispDraw::kBitmapPreview);
    EXPECT_EQ(uicore::g_ViewJobsRunning, 0) << "a bitmap is shown, not run";
    EXPECT_FALSE(IsMachineBusy());
}

TEST_F(PathViewCommandsTest, ClearScreenEmptiesTheListAndTheDrawingAndRefreshRepaints) {
    if (g_GraphicsEnabled == 0) Key(Qt::Key_G, Qt::ControlModifier);
    g_AutoView = 0;
    ViewTyped("part1.tap");
    // The list must hold something first, or the zero after the clear would prove nothing.
    ASSERT_TRUE(ProcessEventsUntil([] { return g_MessageLines.Count() > 0; })) << "Viewing - ...";
    ClickMenu(cmd::kClearScreen);
    EXPECT_EQ(g_MessageLines.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(DrawFile()));
    EXPECT_EQ(Drawing()->DoneCount(), 0);

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // The comparison adds 1 for a paint event and 0 for others; returning false lets the
            // drawing handle the event as usual.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    Drawing()->installEventFilter(&counter);
    // The frame is made the active window so that F5 reaches its command as a shortcut.
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(Edit(), Qt::Key_F5);
    // No events are processed between the key and this check, so a repaint that was merely
    // scheduled would still count 0.
    EXPECT_GT(counter.paints, 0) << "repainted before the key returns";
    Drawing()->removeEventFilter(&counter);
}

TEST_F(PathViewCommandsTest, AUnitChangeStartsTheDrawingAfresh) {
    if (g_GraphicsEnabled == 0) Key(Qt::Key_G, Qt::ControlModifier);
    g_AutoView = 0;
    ViewTyped("part1.tap");
    ASSERT_TRUE(std::filesystem::exists(DrawFile()));
    // Picks the unit that is not in use, so there is a real change whichever one the settings
    // start with.
    ClickMenu(g_CurrentUnit == app::kUnitMillimetre ? cmd::kInches : cmd::kMillimeters);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !std::filesystem::exists(DrawFile()); }))
        << "the rebuild record's replay deletes the draw file";
    EXPECT_EQ(Drawing()->DoneCount(), 0);
}

}  // namespace
}  // namespace uitest
