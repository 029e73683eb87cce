// The splash: shown centred from splash.bmp, held for its three seconds on the splash
// clock, closed after; no bitmap or an unreadable one shows nothing and waits for nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>

#include "data/settings/settings_folders.h"
#include "platform/temp_folder.h"
#include "ui/qt_test_app.h"
#include "ui/step_clock.h"
#include "ui/frame/splash_window.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;

// Points the global bitmap folder at a temporary one and gives the splash a step clock, so the
// hold is measured on clock_.now. The folder setting is cleared afterwards so that later tests do
// not inherit a deleted path.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtTestApp();
        g_BitmapFolder = folder_.Path();
    }
    void TearDown() override { g_BitmapFolder.clear(); }
    void WriteBitmap(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder_ / ui::kSplashFile), "BMP"));
    }

    testing_support::TempFolder folder_;
    StepClock clock_;
    // Declared after the clock it is built with, so the clock is constructed first and destroyed
    // last.
    SplashWindow splash_{clock_};
};

TEST_F(SplashTest, HeldThreeSecondsCentredThenClosed) {
    WriteBitmap(120, 80);
    splash_.ShowSplashWindow();
    QLabel* window = splash_.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), ui::kSplashTitle);
    EXPECT_EQ(window->size(), QSize(120, 80));
    const QRect screen = QApplication::primaryScreen()->geometry();
    // Centred on the primary screen: on one 800 wide starting at 0, a 120 wide picture goes to x =
    // 340.
    EXPECT_EQ(window->pos(), QPoint(screen.x() + (screen.width() - 120) / 2,
                                    screen.y() + (screen.height() - 80) / 2));

    const auto shownAt = clock_.now;
    int stillUp = 0;
    // A non-zero result means the hold is not over and the window must still be there. The bound
    // of 1000 calls ends the loop if the clock never gets that far.
    while (splash_.CloseSplashWindow() != 0) {
        ++stillUp;
        ASSERT_NE(splash_.Window(), nullptr) << "up until its time is over";
        ASSERT_LT(stillUp, 1000);
    }
    EXPECT_GE(clock_.now - shownAt, ui::kSplashHold);
    // The hold may overrun by less than one slice.
    EXPECT_LT(clock_.now - shownAt, ui::kSplashHold + ui::kSplashSlice);
    EXPECT_EQ(splash_.Window(), nullptr);
    EXPECT_EQ(splash_.CloseSplashWindow(), 0) << "closed stays closed";
}

TEST_F(SplashTest, NoReadableBitmapShowsNothingAndNeverWaits) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
    };
    // The order matters: the file written for the second case stays in the folder, so the case
    // without a file has to come first.
    const Case cases[] = {{"no splash.bmp", nullptr}, {"not a bitmap", "BMnot really a picture"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes != nullptr) {
            folder_.Write(ui::kSplashFile, c.bytes);
        }
        splash_.ShowSplashWindow();
        EXPECT_EQ(splash_.Window(), nullptr);
        EXPECT_EQ(splash_.CloseSplashWindow(), 0);
        EXPECT_EQ(clock_.waits, 0);
    }
}

}  // namespace
}  // namespace uitest
