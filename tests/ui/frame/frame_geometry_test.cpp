// The main window's widgets stand where the sample screen layout and the layout's
// defaults put them: the frame on the main window rectangle, the position panel on its rectangle in the view, the
// panel's rows, slider and toggles where its row height puts them, and the status panes
// as wide as their texts. Help opens the help file.
#include <QLabel>
#include <QSlider>
#include <QStatusBar>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_screen.h"
#include "platform/recording_services.h"
#include "ui/view/command_window.h"
#include "ui/frame/status_bar.h"
#include "ui/frame_fixture.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/panels/position_geometry.h"
#include "ui/panels/position_panel.h"

namespace uitest {
namespace {

QRect Rect(const uicore::PanelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

TEST_F(FrameTest, FrameAndPanelStandOnTheLayoutDefaults) {
    // The sample layout names the main window; the position panel keeps its default.
    EXPECT_EQ(Frame()->frameGeometry(), QRect(0, 0, 800, 600));
    CPosDisp* panel = Frame()->PositionPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), Frame()->View());
    EXPECT_EQ(panel->geometry(), QRect(392, 2, 255, 150));
    EXPECT_TRUE(panel->isVisible());

    // 150 high over three axes: the letter font's cell is held to 26 pixels.
    const int h = panel->RowHeight();
    EXPECT_LE(h, 26);
    EXPECT_GE(h, 24);
    EXPECT_LE(4 * h, 150) << "three rows below the mode line fit";
    const uicore::PanelEdges edges{2, 2};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(panel->PositionField(axis)->geometry(), Rect(uicore::PositionFieldRect(axis, h, edges))) << axis;
        EXPECT_EQ(panel->FeedField(axis)->geometry(), Rect(uicore::FeedFieldRect(axis, h, edges))) << axis;
        EXPECT_EQ(panel->LocalToggle(axis)->geometry(), Rect(uicore::LocalToggleRect(axis, h))) << axis;
        EXPECT_EQ(panel->WorkToggle(axis)->geometry(), Rect(uicore::WorkToggleRect(axis, h))) << axis;
        EXPECT_TRUE(panel->PositionField(axis)->isVisible());
    }
    EXPECT_FALSE(panel->PositionField(3)->isVisible()) << "only the configured axes have rows";
    ASSERT_NE(panel->Slider(), nullptr) << "the feed override is on by default";
    EXPECT_EQ(panel->Slider()->geometry(), Rect(uicore::SliderRect(3, h, edges)));
    EXPECT_EQ(panel->PositionField(0)->font().family(), "Liberation Sans");
}

TEST_F(FrameTest, StatusPanesFitTheirTextsAndTheJobPaneKeepsToHalfTheWindow) {
    ui::FrameStatusBar& panes = Frame()->StatusPanes();
    EXPECT_EQ(panes.Pane(7)->text(), "G00");
    EXPECT_EQ(panes.Pane(8)->text(), "G90");
    EXPECT_EQ(panes.Pane(0)->text(), QString::fromUtf8(g_WorkFolder));
    const std::string saved = g_WorkFolder;
    const std::string longFolder = "/" + std::string(80, 'W');
    std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", longFolder.c_str());
    Frame()->UpdateCommandUi();
    EXPECT_EQ(panes.Pane(0)->text().toStdString(), longFolder);
    EXPECT_GT(panes.Pane(0)->fontMetrics().horizontalAdvance(panes.Pane(0)->text()), 800 / 2);
    EXPECT_EQ(panes.Pane(0)->width(), 800 / 2) << "clipped to half the main window rectangle";
    for (int pane : {1, 2, 3, 5, 6, 7}) EXPECT_LT(panes.Pane(pane)->width(), panes.Pane(4)->width()) << pane;
    EXPECT_GT(panes.Pane(8)->geometry().left(), panes.Pane(4)->geometry().right()) << "pane 4 stretches between";
    std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", saved.c_str());
}

TEST_F(FrameTest, HelpTopicsOpensTheHelpFileFromTheProgramFolder) {
    platform::RecordingLauncher launcher;
    platform::ScopedOperatorServices services(nullptr, nullptr, &launcher);
    QTest::keyClick(Frame()->View()->CommandWindow().Edit(), Qt::Key_F1);
    ASSERT_EQ(launcher.Launches().size(), 1u);
    EXPECT_EQ(launcher.Launches()[0].program, "xdg-open");
    EXPECT_EQ(launcher.Launches()[0].args, std::vector<std::string>{g_HelpFile});
    EXPECT_EQ(launcher.Launches()[0].folder, g_ProgramFolder);
}

TEST_F(FrameTest, AFrameStandsAtTheMainWindowRectanglesLeftAndTop) {
    const ScreenRect saved = g_ScreenLayout.rects[3];
    // The view reads the layout file as the frame is made.
    folder_.Write("machine/CncScrn.ini", "Display \"Main Window\" 100 50 655 480\n");
    {
        CMainFrame other;
        other.show();
        EXPECT_EQ(other.frameGeometry(), QRect(100, 50, 655, 480));
    }
    g_ScreenLayout.rects[3] = saved;
}

}  // namespace
}  // namespace uitest
