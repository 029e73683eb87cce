// The button panel on its own, offscreen, built from a layout file on disk: what real
// mouse events and key codes send, the jog-mode and rapid-mode selection, the lamps'
// colours, the bitmap and plain faces, and refreshes that change nothing.
#include <QImage>
#include <QSlider>
#include <QTest>

#include <filesystem>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "files/settings_file/default_settings.h"
#include "motion/display/view_messages.h"
#include "motion/state.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/panels/button_set.h"
#include "ui/core/panels/button_panel_rules.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/panels/smart_button.h"

namespace uitest {
namespace {

// Each test reads a layout file into records, builds a CButtonSet from them and drives it with
// mouse events, key codes or refreshes. The panel reports back through RecordingView, which stores
// messages in order and counts focus requests, so a test can check both what was sent and what was
// not. Lamp states, borders and the busy state come from global settings that the tests change
// directly; a changed virtual input shows after Refresh. The globals outlive a test, so SetUp puts
// them in a known state before the panel is created, and TearDown destroys the panel before
// clearing the bitmap folder.
struct Sent {
    std::uint32_t message;
    std::string caption;
    std::intptr_t wParam;
};

class RecordingView : public ButtonSetTarget {
public:
    // The button pointer may be null, in which case the caption is recorded as empty. The caption
    // is taken as text at once, so a record stays readable whatever happens to the button
    // afterwards.
    void OnElementMessage(std::uint32_t message, const ButtonInfo& copy) override {
        sent.push_back({message, copy.window != nullptr ? copy.window->text().toStdString() : "", 0});
    }
    // Panel messages have no button behind them, so the caption stays empty and only wParam is
    // kept; the last argument is dropped.
    void OnPanelMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t) override {
        sent.push_back({message, "", wParam});
    }
    void FocusView() override { ++focus; }
    // Reduces the records to their message numbers, so one comparison checks kind, count and order
    // together.
    std::vector<std::uint32_t> Messages() const {
        std::vector<std::uint32_t> out;
        for (const Sent& s : sent) out.push_back(s.message);
        return out;
    }
    std::vector<Sent> sent;
    int focus = 0;
};

class ButtonPanelWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before a widget exists, and the defaults go in before
        // the values this fixture sets for itself.
        QtTestApp();
        SetDefaultSettings();
        uicore::ResetJogModeBookkeeping();
        g_VirtualInputs[0] = g_VirtualInputs[1] = 0;
        g_BitmapFolder = folder_.Path();
        // Four pixels narrower than the 64 pixel button that shows it, which lets the bitmap test
        // check the centring.
        QImage sixty(60, 40, QImage::Format_RGB32);
        sixty.fill(QColor(10, 20, 200));
        ASSERT_TRUE(sixty.save(QString::fromStdString(folder_ / "sixty.bmp"), "BMP"));
        uicore::LayoutSwitches switches;
        // A fatal failure here also keeps the test body from running, so no test works on a
        // half-read layout.
        ASSERT_EQ(uicore::ReadScreenLayout(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/screen_layout/panel_buttons.ini",
                                           extras_, records_, switches)
                      .errorLine,
                  0);
        // All three bytes are equal, so the face is (200, 200, 200) in either byte order; the
        // pixel checks below compare with that.
        g_ScreenLayout.backgroundColour = 0xC8C8C8;
        g_ScreenLayout.colours[1] = 0;
        panel_ = std::make_unique<CButtonSet>(nullptr, view_);
        panel_->setGeometry(0, 0, 400, 300);
        panel_->Create(records_);
        panel_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
    }
    void TearDown() override {
        // The panel goes first, while the view it reports to and the settings it reads are still
        // in place.
        panel_.reset();
        g_BitmapFolder.clear();
        // The jog-mode test sets this to 4, which makes the panel ignore rapid-mode presses; the
        // value must not reach the next test.
        g_PreviewMode = 0;
    }
    // The match is exact and the first button in panel order wins. A miss is recorded as a failure
    // and returns null.
    CSmartButton* Button(const char* caption) const {
        for (CSmartButton* b : panel_->Buttons()) {
            if (b->text() == caption) return b;
        }
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // Pending events are handled first so that queued changes are in the picture. Pixel positions
    // are relative to the given widget, not to the panel.
    QImage Picture(QWidget* widget) {
        QCoreApplication::processEvents();
        return widget->grab().toImage();
    }

    testing_support::TempFolder folder_;
    uicore::ScreenLayoutExtras extras_;
    uicore::ButtonSetRecords records_;
    RecordingView view_;
    std::unique_ptr<CButtonSet> panel_;
};

TEST_F(ButtonPanelWidgetTest, AClickIsPressReleaseAndClickButMovingOutDropsTheClick) {
    CSmartButton* user = Button("User");
    QTest::mouseClick(user, Qt::LeftButton, {}, QPoint(30, 15));
    // A user button acts on the click alone; the release gives the focus back.
    EXPECT_EQ(view_.Messages(), std::vector<std::uint32_t>{view::UM_USERBTN});
    // One full click asks for the view's focus twice, although it sends a single message.
    EXPECT_EQ(view_.focus, 2);

    // Emptied so that the second half sees only what the dragged-out press sends.
    view_.sent.clear();
    QTest::mousePress(user, Qt::LeftButton, {}, QPoint(30, 15));
    QTest::mouseMove(user, QPoint(200, 200));
    QTest::mouseRelease(user, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(view_.Messages().empty());

    // Without a machine no axis is configured: the axis button is built, with its arrow,
    // and disabled.
    CSmartButton* axis = panel_->Buttons()[8];
    EXPECT_EQ(axis->ArrowIcon(), 133);
    EXPECT_FALSE(axis->isEnabled());
}

TEST_F(ButtonPanelWidgetTest, KeyCodesThreeThenZeroPressReleaseAndClick) {
    // Code 3 only holds the button down; the message goes out when code 0 releases it.
    panel_->OnPanelKeyCode(3);
    panel_->OnPanelKeyCode(3);  // a repeat of the held code does nothing
    EXPECT_TRUE(view_.Messages().empty());
    panel_->OnPanelKeyCode(0);
    EXPECT_EQ(view_.Messages(), std::vector<std::uint32_t>{view::UM_USERBTN});
    // A release code without its press held is ignored.
    panel_->OnPanelKeyCode(0);
    EXPECT_EQ(view_.sent.size(), 1u);
}

TEST_F(ButtonPanelWidgetTest, OfTwoJogModeButtonsOfOneModeOnlyTheLaterStaysLit) {
    // Both buttons of mode 5 are pressed in turn, hence two messages. Each press puts out the
    // other, so the one pressed last keeps the light.
    panel_->PressJogModeButton(5);
    EXPECT_EQ(view_.Messages(), (std::vector<std::uint32_t>{view::UM_JOGMODE, view::UM_JOGMODE}));
    EXPECT_EQ(Button("Slow A")->Lit(), 0);
    EXPECT_EQ(Button("Slow B")->Lit(), 1);
    // The table is indexed by mode less one: mode 5 is entry 4, and entry 0 stays clear because
    // the layout has no button for mode 1.
    EXPECT_EQ(uicore::g_JogModeAvailable[4], 1);
    EXPECT_EQ(uicore::g_JogModeAvailable[0], 0);
    // Rapid-mode buttons of one number light together; while busy a press does nothing.
    g_PreviewMode = 4;
    QTest::mouseClick(Button("25%"), Qt::LeftButton);
    EXPECT_EQ(Button("25%")->Lit(), 0);
    // Still the two jog-mode messages from above: the press made while busy sent nothing.
    EXPECT_EQ(view_.sent.size(), 2u);
    g_PreviewMode = 0;
    QTest::mouseClick(Button("25%"), Qt::LeftButton);
    EXPECT_EQ(Button("25%")->Lit(), 1);
    EXPECT_EQ(Button("25% too")->Lit(), 1);
    EXPECT_EQ(view_.sent.back().message, view::UM_RAPIDMODE);
}

TEST_F(ButtonPanelWidgetTest, LampSchemesPaintTheirColoursOnAndOff) {
    const QColor green(0, 255, 0), red(255, 0, 0), grey(150, 150, 150);
    // Entry i of the three arrays belongs to scheme i + 1: its lit colour, its dark colour and a
    // point inside its strip.
    const QColor on[] = {green, green, red, red, grey, grey};
    const QColor off[] = {red, grey, grey, green, green, red};
    const QPoint strips[] = {{58, 110}, {58, 140}, {58, 170}, {158, 110}, {158, 140}, {158, 170}};
    QImage picture = Picture(panel_.get());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.pixelColor(strips[i]), off[i]) << "scheme " << i + 1;
    // 0x3F sets the low six bits, so all six lamps change at once. Refresh has to run before the
    // picture is taken, because it is what carries the inputs to the buttons.
    g_VirtualInputs[0] = 0x3F;
    panel_->Refresh();
    picture = Picture(panel_.get());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.pixelColor(strips[i]), on[i]) << "scheme " << i + 1;
}

TEST_F(ButtonPanelWidgetTest, BitmapFacesAndPlainFaces) {
    // A 60 x 40 picture on a 64 x 40 button starts 2 pixels in.
    g_ScreenLayout.colours[2] = 0;
    CSmartButton* picture = Button("Picture");
    ASSERT_TRUE(picture->HasFirstBitmap());
    QImage face = Picture(picture);
    // (64 - 60) / 2 = 2, so the picture covers columns 2 to 61 and columns 1 and 62 still show the
    // face.
    EXPECT_EQ(face.pixelColor(2, 20), QColor(10, 20, 200));
    EXPECT_EQ(face.pixelColor(61, 20), QColor(10, 20, 200));
    EXPECT_NE(face.pixelColor(1, 20), QColor(10, 20, 200));
    EXPECT_NE(face.pixelColor(62, 20), QColor(10, 20, 200));

    // Borders off: a plain face has no edge at all.
    CSmartButton* lamp = Button("Lamp");
    face = Picture(lamp);
    EXPECT_EQ(face.pixelColor(0, 0), QColor(200, 200, 200));
    EXPECT_EQ(face.pixelColor(63, 39), QColor(200, 200, 200));

    // Borders on: a lit lamp without images is sunken and its caption moves 1 pixel.
    g_ScreenLayout.colours[2] = 1;
    const QImage dark = Picture(lamp);
    lamp->SetLit(1);
    lamp->update();
    const QImage lit = Picture(lamp);
    // A raised edge starts light at the top left corner and a sunken one starts dark, so this one
    // pixel tells the two apart.
    EXPECT_EQ(dark.pixelColor(0, 0), QColor(227, 227, 227));
    EXPECT_EQ(lit.pixelColor(0, 0), QColor(160, 160, 160));
    // Finds the box around the caption's dark pixels. The outer 3 pixels are left out so that the
    // border, which also changes, is not taken for text.
    auto inkBox = [](const QImage& image) {
        QRect box;
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x) {
                if (image.pixelColor(x, y).lightness() < 100) box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    // Without this check, a caption that was never drawn could go unnoticed in the comparison of
    // the two boxes.
    ASSERT_FALSE(inkBox(dark).isEmpty());
    EXPECT_EQ(inkBox(lit), inkBox(dark).translated(1, 1));
}

TEST_F(ButtonPanelWidgetTest, APressedImageButtonWhoseSecondImageFailsShowsItsFaceAtRest) {
    g_ScreenLayout.colours[2] = 0;
    CSmartButton* half = Button("Half");
    ASSERT_TRUE(half->HasFirstBitmap());
    ASSERT_FALSE(half->HasSecondBitmap());
    EXPECT_EQ(Picture(half).pixelColor(5, 5), QColor(200, 200, 200));
    QTest::mousePress(half, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(Picture(half).pixelColor(5, 5), QColor(10, 20, 200)) << "held: the first image";
    QTest::mouseRelease(half, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(Picture(half).pixelColor(5, 5), QColor(200, 200, 200));
}

TEST_F(ButtonPanelWidgetTest, ARefreshWithNothingChangedRepaintsNoButton) {
    // These refreshes and the wait let outstanding repaints finish, so the counts taken next
    // belong to a settled panel.
    panel_->RefreshOutputButtons(1);
    panel_->RefreshVirtualInputButtons(1);
    panel_->RefreshStateButtons(1);
    QTest::qWait(20);
    std::vector<int> before;
    for (CSmartButton* b : panel_->Buttons()) before.push_back(b->PaintCount());
    panel_->Refresh();
    QTest::qWait(20);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(panel_->Buttons()[i]->PaintCount(), before[i]) << panel_->Buttons()[i]->text().toStdString();
    }
    // A virtual input that changes repaints its button, lit.
    g_VirtualInputs[0] = 1;
    panel_->Refresh();
    // Repaints are delivered by the event loop, so the count can rise only after this wait.
    QTest::qWait(20);
    EXPECT_EQ(Button("Virtual")->Lit(), 1);
    // Entry 7 is the count of the "Virtual" button, as the list follows the panel's button order.
    EXPECT_GT(Button("Virtual")->PaintCount(), before[7]);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(ButtonPanelWidgetTest, OnlyTheEndOfASliderDragSetsItsSlotAndASecondSliderOfASlotBuildsNothing) {
    // The slots are global, so values from an earlier test must go before this one enables slot 2
    // and builds a panel on it.
    ResetSliderSlots();
    g_Sliders[2].enabled = 1;
    uicore::ButtonSetRecords records;
    uicore::LayoutSwitches switches;
    uicore::ScreenLayoutExtras extras;
    ASSERT_EQ(uicore::ReadScreenLayout(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/screen_layout/slider_twice.ini",
                                       extras, records, switches)
                  .errorLine,
              0);
    CButtonSet panel(nullptr, view_);
    panel.setGeometry(0, 0, 300, 200);
    panel.Create(records);
    ASSERT_EQ(g_Sliders[2].built, 1);
    QSlider* slider = g_Sliders[2].slider;
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->geometry(), QRect(0, 0, 100, 30)) << "the first element's place less the read-out";
    EXPECT_EQ(panel.findChildren<QSlider*>().size(), 1);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 100);
    g_LaserPowerPercent = 80;
    // Imitates a drag: while the slider is down, moving it to 37 leaves the slot at 0 and the
    // laser power at 80. Letting go stores 37 in both.
    slider->setSliderDown(true);
    slider->setSliderPosition(37);
    EXPECT_EQ(g_Sliders[2].value, 0.0f);
    EXPECT_EQ(g_LaserPowerPercent, 80.0f);
    slider->setSliderDown(false);
    EXPECT_EQ(g_Sliders[2].value, 37.0f);
    EXPECT_EQ(g_LaserPowerPercent, 37.0f);
    // The slot points to a slider that belongs to the local panel and dies with it, so the slots
    // are reset before the test ends.
    ResetSliderSlots();
}

}  // namespace
}  // namespace uitest
