// The main window's toolbars: size and visibility chosen from the Toolbars menu survive a
// restart through CNC.POS, the Manual command shows and hides the digitizing bar, the
// large bar leaves out the view button without a viewer, tooltips come from TOOLBAR.INI cut to 79
// characters, and every button shows a picture and no text.
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <set>

#include "ui/frame_fixture.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/frame/toolbars.h"

namespace uitest {
namespace {

namespace cmd = uicore::cmd;

// Tests act through the real menu bar and then ask the frame what is shown. Throughout, index 0 of
// Main and Digitize is the small bar and index 1 the large one.
class FrameToolbarTest : public FrameTest {
protected:
    // The assertion returns from this helper only, so after a missing menu action the test is
    // marked failed but its remaining lines still run.
    void Click(int id) {
        QAction* action = CommandMenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        ClickMenuItem(Frame()->menuBar(), action);
    }
    // The action is brought up to date from the frame's command state first, so the check mark
    // read is the present one, not one left from an earlier update. The id must belong to a menu
    // command, as the action is used unchecked.
    bool Checked(int id) const {
        QAction* action = CommandMenuAction(id);
        ui::UpdateCommandActions({action}, Frame()->Commands());
        return action->isChecked();
    }
    // A new start of the controller in the same program folder.
    void Restart() {
        // The running controller has to be stopped before its state and the card toolkit are
        // reset, and both resets come before the new start. Files a test wrote to the folder
        // beforehand are kept, which is how the tests below change the settings.
        StopApplication();
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        StartApplication();
    }
    // A file that can't be opened gives an empty string, so the searches in it fail and print
    // nothing after the message.
    std::string CncPos() const {
        std::ifstream file(folder_ / "machine/CNC.POS");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // Asked of the current frame on each call, so tests can use it before and after a Restart
    // without keeping a bar of the earlier frame.
    ui::FrameToolbars& Bars() const { return Frame()->Toolbars(); }
};

TEST_F(FrameToolbarTest, SizeAndVisibilitySurviveARestartThroughCncPos) {
    EXPECT_TRUE(Bars().Main(0)->isVisible());
    EXPECT_FALSE(Bars().Main(1)->isVisible());
    EXPECT_TRUE(Checked(cmd::kToolbarSmall));
    EXPECT_TRUE(Checked(cmd::kToolbarMain));

    EXPECT_EQ(Frame()->GetMainToolBar(), Bars().Main(0));
    Click(cmd::kToolbarLarge);
    EXPECT_EQ(Frame()->GetMainToolBar(), Bars().Main(1));
    EXPECT_FALSE(Bars().Main(0)->isVisible());
    EXPECT_TRUE(Bars().Main(1)->isVisible());
    EXPECT_EQ(Bars().Main(1)->iconSize(), QSize(60, 60));
    // Hiding leaves the chosen size alone: Large stays checked while neither bar is visible.
    Click(cmd::kToolbarMain);
    EXPECT_FALSE(Bars().Main(1)->isVisible());
    EXPECT_FALSE(Checked(cmd::kToolbarMain));
    EXPECT_TRUE(Checked(cmd::kToolbarLarge));

    Restart();
    const std::string saved = CncPos();
    EXPECT_NE(saved.find("TOOLBARHIDE=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("TOOLBARSIZE=1"), std::string::npos) << saved;
    EXPECT_FALSE(Bars().Main(0)->isVisible());
    EXPECT_FALSE(Bars().Main(1)->isVisible());
    EXPECT_TRUE(Checked(cmd::kToolbarLarge));
    Click(cmd::kToolbarSmall);
    EXPECT_FALSE(Bars().Main(0)->isVisible()) << "the small bar takes the large one's hidden state";
    // Size and visibility are separate settings, so choosing Small changed only the size and it
    // takes this second command to show the bar.
    Click(cmd::kToolbarMain);
    EXPECT_TRUE(Bars().Main(0)->isVisible());

    // The second round proves that zeros are written too, and that the earlier ones don't linger
    // in the file.
    Restart();
    const std::string shown = CncPos();
    EXPECT_NE(shown.find("TOOLBARHIDE=0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("TOOLBARSIZE=0"), std::string::npos) << shown;
    EXPECT_TRUE(Bars().Main(0)->isVisible());
}

TEST_F(FrameToolbarTest, ManualShowsTheDigitizingBarOfTheCurrentSizeBesideTheMainBar) {
    EXPECT_FALSE(Bars().Digitize(0)->isVisible());
    Click(cmd::kDigitizeManual);
    EXPECT_TRUE(Bars().Digitize(0)->isVisible());
    EXPECT_TRUE(Checked(cmd::kDigitizeManual));
    EXPECT_EQ(Bars().Digitize(0)->geometry().top(), Bars().Main(0)->geometry().top()) << "one row";
    EXPECT_GT(Bars().Digitize(0)->geometry().left(), Bars().Main(0)->geometry().left());
    // A change of size swaps the digitizing bar as well: it stays shown, but now as the large one.
    Click(cmd::kToolbarLarge);
    EXPECT_TRUE(Bars().Digitize(1)->isVisible());
    EXPECT_FALSE(Bars().Digitize(0)->isVisible());
    Click(cmd::kDigitizeManual);
    EXPECT_FALSE(Bars().Digitize(1)->isVisible());
}

TEST_F(FrameToolbarTest, LargeMainBarHasAViewButtonOnlyWithAViewer) {
    // Ids in bar order, separators included, which is why the small bar's count below is 11 + 3 =
    // 14.
    auto commands = [](QToolBar* bar) {
        std::vector<int> ids;
        for (QAction* action : bar->actions()) ids.push_back(ui::ActionCommand(action));
        return ids;
    };
    auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    ASSERT_NE(Frame()->GraphicPane(), nullptr) << "the sample layout has a viewer";
    EXPECT_TRUE(has(commands(Bars().Main(1)), cmd::kView));
    const std::vector<int> small = commands(Bars().Main(0));
    EXPECT_EQ(small.size(), 14u) << "eleven buttons and three bars";
    EXPECT_TRUE(has(commands(Bars().Main(1)), cmd::kSoftLimits)) << "soft limits shown by default";

    std::string layout = ReadExample("CncScrn.ini");
    // The erased length is that of the full literal, 30 characters, so the sample must hold
    // exactly these coordinates. The null pane asserted after the restart confirms that the viewer
    // is gone.
    layout.erase(layout.find("Display Viewer"), std::string("Display Viewer 392 160 255 215").size());
    folder_.Write("machine/CncScrn.ini", layout);
    Restart();
    ASSERT_EQ(Frame()->GraphicPane(), nullptr);
    EXPECT_TRUE(has(commands(Bars().Main(0)), cmd::kView)) << "the small bar keeps it";
    EXPECT_FALSE(has(commands(Bars().Main(1)), cmd::kView));
}

TEST_F(FrameToolbarTest, LargeMainBarHasNoSoftLimitsButtonWhenTheirScreenModeIsOff) {
    // The setting is appended to the sample's text, which therefore has to end with a line break
    // for it to stand on a line of its own.
    folder_.Write("machine/MORVEX.INI", ReadExample("MORVEX.INI") + "SOFTLIM=M0\n");
    Restart();
    bool found = false;
    for (QAction* action : Bars().Main(1)->actions()) found |= ui::ActionCommand(action) == cmd::kSoftLimits;
    EXPECT_FALSE(found);
    // Cleared because |= never turns it back to false: a button wrongly found on the large bar
    // would otherwise also satisfy the check of the small one.
    found = false;
    for (QAction* action : Bars().Main(0)->actions()) found |= ui::ActionCommand(action) == cmd::kSoftLimits;
    EXPECT_TRUE(found) << "the small bar keeps it";
}

TEST_F(FrameToolbarTest, TooltipsComeFromToolbarIniCutTo79Characters) {
    // Longer than the limit by 21 characters, so an uncut tooltip can't pass.
    const std::string longText(100, 'x');
    folder_.Write("machine/TOOLBAR.INI", "RUN=" + longText + "\nPAUSE=Hold on\n");
    Restart();
    std::map<int, QString> tips;
    for (QAction* action : Bars().Main(0)->actions()) tips[ui::ActionCommand(action)] = action->toolTip();
    EXPECT_EQ(tips[cmd::kRun], QString(79, 'x'));
    EXPECT_EQ(tips[cmd::kPause], "Hold on");
    // STOP has no line in the file written above, so the built-in text stays.
    EXPECT_EQ(tips[cmd::kStop], "Abort (Esc)");
    EXPECT_EQ(ui::ToolbarTooltip(cmd::kDigitizeSave), "Save Manually Digitzed File (Ctrl+W)");
    EXPECT_EQ(ui::ToolbarTooltip(cmd::kExit), "");
}

// A picture with at least two colours in it that are not see-through: a blank, filled or
// missing icon has fewer.
bool ShowsAPicture(const QIcon& icon, QSize size) {
    if (icon.isNull()) return false;
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Faint pixels don't count as picture: alpha 64 of 255 is left out, 65 is taken.
            if (qAlpha(pixel) > 64) colours.insert(pixel);
        }
    }
    return colours.size() >= 2;
}

TEST_F(FrameToolbarTest, EveryButtonShowsAPictureAndNoText) {
    for (QToolBar* bar : {Bars().Main(0), Bars().Main(1)}) {
        int buttons = 0;
        for (QAction* action : bar->actions()) {
            const int id = ui::ActionCommand(action);
            // Separators carry no command and give 0; they have no icon or tool button to check.
            if (id == 0) continue;
            ++buttons;
            EXPECT_TRUE(ShowsAPicture(action->icon(), bar->iconSize())) << bar->objectName().toStdString() << " " << id;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << id;
            EXPECT_EQ(action->toolTip(), ui::ToolbarTooltip(id)) << "the tooltip keeps the command's text";
        }
        // Without a minimum, a bar with no buttons would pass, since the checks in the loop would
        // never run.
        EXPECT_GE(buttons, 10) << bar->objectName().toStdString();
    }
}

}  // namespace
}  // namespace uitest
