// The position panel in the running controller: during a demo job each refresh shows
// the position the engine's step counters hold (not the planner's, which runs ahead) and
// the feed the replay reached, a screenshot of the window mid-job is kept for people to
// look at, the override slider reaches the driver, and a tripped limit input puts its
// mark beside the axis letter.
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "data/settings/settings.h"
#include "data/settings/settings_motion.h"
#include "ui/frame_fixture.h"
#include "data/state/axis_positions.h"
#include "motion/cardlink/card_link.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/view/command_window.h"
#include "ui/core/panels/position_format.h"
#include "ui/core/panels/position_geometry.h"
#include "ui/core/panels/position_state.h"
#include "ui/core/view/replay_screen.h"
#include "ui/panels/position_panel.h"

namespace uitest {
namespace {

// Each test drives the one position panel inside a running frame and reads back its texts, fonts
// and pixels together with the globals behind them. Input goes in as typed commands, mouse events,
// or direct writes to globals and the shared block. A change then reaches the panel in one of two
// ways: RefreshPanel or a redraw called by hand, or the event loop, where ProcessEventsUntil waits
// for the view's own refresh. The order is therefore write, refresh or wait, then compare. Several
// tests put the globals they changed back to zero at the end.
class PositionPanelTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check stops the
        // code below from reaching for a frame that may not have started.
        if (HasFatalFailure()) return;
        // From here the panel's time moves only when RefreshPanel adds to nowMs_, which keeps the
        // results independent of how fast the test machine runs.
        Panel()->SetClock([this] { return nowMs_; });
    }
    CPosDisp* Panel() const { return Frame()->PositionPanel(); }
    // One refresh of the panel, 100 ms of the screen's clock after the last.
    void RefreshPanel() {
        nowMs_ += 100;
        Panel()->Refresh();
    }
    // The raw step counter for the axis, not a length; callers divide by g_StepsPerUnit to get the
    // position.
    static std::int32_t Steps(int axis) { return LockedLoad(g_SharedMemory, shm::AxisPosition, axis); }

    std::int64_t nowMs_ = 1'000'000;
};

TEST_F(PositionPanelTest, DuringADemoJobEachRefreshShowsTheEnginesPosition) {
    ASSERT_NE(g_SharedMemory, nullptr);
    ASSERT_NE(Load(g_SharedMemory, shm::DemoMode), 0) << "the sample machine runs without a card";
    RefreshPanel();
    // Texts are padded on the left to seven characters, so the leading blanks are part of the
    // comparison.
    EXPECT_EQ(Panel()->PositionField(0)->text(), "  0.000");

    QLineEdit* edit = Frame()->View()->CommandWindow().Edit();
    QTest::keyClicks(edit, "G1 X40 Y20 F1200");
    QTest::keyClick(edit, Qt::Key_Return);
    const std::int32_t endSteps = static_cast<std::int32_t>(40 * g_StepsPerUnit[0]);
    // The engine steps as the demo ticker makes it, one simulated interrupt at a time.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        g_DriverLink.SimulateInterrupt();
        return Steps(0) > endSteps / 4;
    }));
    int checked = 0;
    // Sampling stops at three quarters, before the end position could show. The cap of 50 passes,
    // 1000 interrupts in all, ends the loop even if the counter stands still.
    while (Steps(0) < endSteps * 3 / 4 && checked < 50) {
        for (int i = 0; i < 20; ++i) g_DriverLink.SimulateInterrupt();
        RefreshPanel();
        for (int axis = 0; axis < 2; ++axis) {
            const float shown = static_cast<float>(Steps(axis)) / g_StepsPerUnit[axis];
            EXPECT_EQ(Panel()->PositionField(axis)->text().toStdString(), uicore::FormatPosition(shown, 3)) << axis;
            EXPECT_EQ(std::string(g_ShownPositionText[axis]), uicore::FormatPosition(shown, 3));
        }
        ++checked;
    }
    // If the move had already passed three quarters, the loop would have compared nothing and the
    // test would pass without proof.
    ASSERT_GT(checked, 1);
    EXPECT_NE(Panel()->PositionField(0)->text(), "  0.000");
    EXPECT_NE(Panel()->PositionField(0)->text(), " 40.000") << "the planner's target is not the machine's place";
    EXPECT_GT(g_AxisPosition[0], 39.9f) << "the job thread has planned the whole move";
    // The view's replay hands the running move's feed to the panel.
    EXPECT_TRUE(ProcessEventsUntil([&] { return !Panel()->FeedField(0)->text().isEmpty(); }));
    EXPECT_EQ(Panel()->FeedField(0)->text().toStdString(), std::string(g_ShownFeedText[0]));
    EXPECT_EQ(g_ScreenCopies.speeds[0][1], 1200.0f);
    EXPECT_EQ(Panel()->FeedField(0)->text(), "1200") << "F1200 at 100 %, under the axis's 1500";

    const QString folder = QString::fromUtf8(MORVEX_BIN_DIR) + "/../artefacts";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shot = folder + "/main_window_demo_job.png";
    EXPECT_TRUE(Frame()->grab().save(shot));
    // The size limit catches an image file that was created but holds next to nothing.
    EXPECT_GT(std::filesystem::file_size(shot.toStdString()), 1000u);
}

TEST_F(PositionPanelTest, TheSliderDraggedToItsTopGivesTheHighestPercentageAtTheNextRefresh) {
    QSlider* slider = Panel()->Slider();
    ASSERT_NE(slider, nullptr);
    // QSlider keeps its own option setup protected, so the fields that decide where the handle
    // lies are filled in by hand.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Vertical;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // A vertical slider has its maximum at the top unless inverted. With the wrong flag the style
    // would return the mirrored handle position and the press could miss the handle.
    option.upsideDown = !slider->invertedAppearance();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    // The handle's centre cannot reach y 0, so Qt clamps the value to the maximum whatever the
    // handle's height.
    QTest::mouseMove(slider, QPoint(handle.center().x(), 0));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(handle.center().x(), 0));
    EXPECT_EQ(g_OverridePercent, g_OverrideHighPercent);
    EXPECT_EQ(g_OverridePercent, 200);
    ASSERT_TRUE(ProcessEventsUntil([] { return g_OverrideChanged == 0; })) << "the view's refresh takes it";
    EXPECT_EQ(Panel()->OverrideLabel(), "200%");
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::FeedOverride), FeedOverrideWord());
    // The cast drops the fraction: 0.999 x 65535 is 65469.465, so 200 % gives the word 65469.
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::FeedOverride), static_cast<std::uint16_t>(0.999f * 65535.0f));
}

TEST_F(PositionPanelTest, TheModeLineFollowsTheInverseTimeIndicatorTheJobSends) {
    EXPECT_EQ(Panel()->ModeLine(), "MM  G54");
    QLineEdit* edit = Frame()->View()->CommandWindow().Edit();
    struct Step {
        const char* line;
        const char* modeLine;
        int indicator;
    } steps[] = {{"G93", "MM  G54  G93", 1}, {"G94", "MM  G54", 0}};
    for (const Step& step : steps) {
        // The mode line can change before the previous line's job thread has ended, so the next
        // line is typed only once no job is left.
        ASSERT_TRUE(ProcessEventsUntil([&] { return g_JobThread.load() == nullptr; }));
        QTest::keyClicks(edit, step.line);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(ProcessEventsUntil([&] {
            g_DriverLink.SimulateInterrupt();
            return Panel()->ModeLine() == step.modeLine;
        })) << step.line << ": " << Panel()->ModeLine();
        EXPECT_EQ(g_InverseTimeIndicator, step.indicator);
    }
}

// How many pixels of the axis letter's cell have exactly this colour.
int LetterPixels(CPosDisp* panel, int axis, const QColor& colour) {
    const int h = panel->RowHeight();
    // The cell starts 2 pixels in and one row down, since the first row belongs to no axis. With a
    // row height of 20, axis 1 is read from x 2, y 42, 40 wide and 20 high.
    const QImage picture = panel->grab(QRect(2, 2 + (axis + 1) * h, 2 * h, h)).toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Only exact matches count, so blended edge pixels of a letter are left out; the tests
        // therefore ask for more than 10 pixels, not a fixed number.
        for (int x = 0; x < picture.width(); ++x) count += picture.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

TEST_F(PositionPanelTest, LettersShowRedForHomingAndYellowForAnotherAssignment) {
    const QColor red(255, 0, 0);
    const QColor yellow(240, 240, 0);
    EXPECT_EQ(LetterPixels(Panel(), 0, red), 0);
    g_HomingPending[0] = 1;
    Panel()->RedrawAxisLetters();
    EXPECT_GT(LetterPixels(Panel(), 0, red), 10);
    EXPECT_EQ(LetterPixels(Panel(), 1, red), 0);
    // Cleared before the next redraw, so that the first axis is plain again when its yellow pixels
    // are counted.
    g_HomingPending[0] = 0;
    // The replay's axis state names another letter for Y.
    g_ScreenCopies.axisStates[1] = 'A';
    Panel()->RedrawAxisLetters();
    EXPECT_GT(LetterPixels(Panel(), 1, yellow), 10);
    EXPECT_EQ(LetterPixels(Panel(), 0, yellow), 0);
    g_ScreenCopies.axisStates[1] = 0;
}

// A value wider than the field shows whole in a smaller font, never with its sign or
// leading digits cut; a short value brings the panel's font back.
TEST_F(PositionPanelTest, ALongPositionShowsWholeInItsField) {
    // The field must hold a short value first, because the font copied below is the reference for
    // the unshrunk size.
    RefreshPanel();
    QLabel* field = Panel()->PositionField(0);
    const QFont panelFont = field->font();
    const auto needed = [field] {
        // This follows QLabel's own rule: a framed label with a negative indent uses half the
        // width of an x. A text of 70 pixels with an x of 8 and a margin of 1 needs 70 + 4 + 2 =
        // 76. The metrics are taken anew on each call because the font changes.
        const QFontMetrics metrics(field->font());
        const int indent = field->frameWidth() > 0 && field->indent() < 0
                               ? metrics.horizontalAdvance(QLatin1Char('x')) / 2
                               : std::max(field->indent(), 0);
        return metrics.horizontalAdvance(field->text()) + indent + 2 * field->margin();
    };
    // The cases cover a long negative value, one that rounds up to another digit, a tiny negative
    // that keeps its sign as -0.000, and one that fills the seven characters exactly.
    struct Case {
        float position;
        const char* text;
    } cases[] = {
        {-12345.6789f, "-12345.679"},
        {99999.9999f, "100000.000"},
        {-0.0004f, " -0.000"},
        {123.4567f, "123.457"},
    };
    for (const Case& c : cases) {
        // No job runs in this test, and the field is expected to follow g_AxisPosition.
        g_AxisPosition[0] = c.position;
        RefreshPanel();
        EXPECT_EQ(field->text(), c.text);
        EXPECT_LE(needed(), field->contentsRect().width()) << c.text;
        EXPECT_GT(field->font().pixelSize(), panelFont.pixelSize() / 2) << c.text << " stays legible";
    }
    // The last case was short, so the wide value is set again before the font is compared.
    g_AxisPosition[0] = -12345.6789f;
    RefreshPanel();
    EXPECT_LT(field->font().pixelSize(), panelFont.pixelSize()) << "the widest value needs a smaller font";
    g_AxisPosition[0] = 0.0f;
    RefreshPanel();
    EXPECT_EQ(field->text(), "  0.000");
    EXPECT_EQ(field->font(), panelFont);

    g_AxisPosition[0] = -12345.6789f;
    RefreshPanel();
    Frame()->resize(Frame()->width() + 40, Frame()->height() + 40);
    // No panel refresh follows the resize, so handling the layout events must itself fit the font
    // to the new width.
    QApplication::processEvents();
    EXPECT_EQ(field->text(), "-12345.679");
    EXPECT_LE(needed(), field->contentsRect().width()) << "after a new layout too";
    g_AxisPosition[0] = 0.0f;
}

TEST_F(PositionPanelTest, WhileSimulatingThePositionsStayAsTheyWere) {
    RefreshPanel();
    const QString before = Panel()->PositionField(0)->text();
    LockedStore(g_SharedMemory, shm::AxisPosition, 0, static_cast<std::int32_t>(5 * g_StepsPerUnit[0]));
    // The counter now stands five units away, and the mode is set before the refresh, so the text
    // must stay at the one kept in before.
    g_PreviewMode = 3;
    RefreshPanel();
    EXPECT_EQ(Panel()->PositionField(0)->text(), before);
    g_PreviewMode = 0;
    LockedStore(g_SharedMemory, shm::AxisPosition, 0, 0);
}

TEST_F(PositionPanelTest, ATrippedLowLimitDrawsItsMarkBesideTheLetter) {
    // The engine's limit masks and conditioned inputs as the block carries them.
    LockedStore(g_SharedMemory, shm::LowLimitMask, 0, 0x1);
    LockedStore(g_SharedMemory, shm::HighLimitMask, 0, 0x2);
    LockedStore(g_SharedMemory, shm::LimitInputs, 0x1);
    RefreshPanel();
    EXPECT_EQ(g_ShownLowLimit[0], 1);
    EXPECT_EQ(g_ShownHighLimit[0], 0);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::InputMaskAll), 0x1) << "the panel keeps the bits it drew";
    const uicore::LimitMark mark = uicore::LowLimitMark(0, Panel()->RowHeight());
    const QImage picture = Panel()->grab().toImage();
    // The average of the three corners lies inside the triangle, away from its edges. The added 2
    // is the same inset that LetterPixels uses: corners (0,0), (6,0) and (3,6) give (3,2), read at
    // (5,4).
    const QPoint inside((mark.triangle[0].x + mark.triangle[1].x + mark.triangle[2].x) / 3 + 2,
                        (mark.triangle[0].y + mark.triangle[1].y + mark.triangle[2].y) / 3 + 2);
    EXPECT_EQ(picture.pixelColor(inside), QColor(255, 0, 0));

    // Only the input is cleared while the masks stay set, so the mark must go out because of the
    // input alone.
    LockedStore(g_SharedMemory, shm::LimitInputs, 0);
    RefreshPanel();
    EXPECT_EQ(g_ShownLowLimit[0], 0);
    EXPECT_NE(Panel()->grab().toImage().pixelColor(inside), QColor(255, 0, 0));
}

}  // namespace
}  // namespace uitest
