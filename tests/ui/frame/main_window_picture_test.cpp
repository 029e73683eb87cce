// A picture of the main window while the sample job runs, kept with the build for a person
// to look at (build/artifacts/main_window.png).
#include <QPixmap>

#include <filesystem>

#include "ui/command_run_fixture.h"
#include "motion/run_control.h"

namespace uitest {
namespace {

class PictureTest : public CommandRunTest {
protected:
    void BeforeStart() override { folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC")); }
};

TEST_F(PictureTest, APictureOfTheMainWindowDuringTheSampleJob) {
    folder_.Write("machine/SQUARE.TAP", ReadExample("SQUARE.TAP"));
    app_->Frame()->resize(1024, 700);
    QTest::keyClicks(edit_, "SQUARE.TAP");
    QTest::keyClick(edit_, Qt::Key_Return);
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) > StepsFor(0, 20.0); }))
        << "the square's first side is under way";
    const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
    std::filesystem::create_directories(folder);
    const QPixmap picture = app_->Frame()->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / "main_window.png").string())));
    QTest::keyClick(edit_, Qt::Key_Escape);
    EXPECT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
}

}  // namespace
}  // namespace uitest
