// The sample layout's button panel in the running controller (demo mode, offscreen):
// buttons that run lines on the engine, switch outputs on the card and light from the
// I/O image, job commands, rapid and jog modes, and a picture of the window.
#include <QPixmap>

#include <filesystem>
#include <string>

#include "data/settings/settings_motion.h"
#include "ui/command_run_fixture.h"
#include "motion/display/view_messages.h"
#include "motion/feed_rate.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/operator_services.h"
#include "platform/temp_folder.h"
#include "ui/core/jobs/document_outputs.h"
#include "ui/core/view/jog_modes.h"
#include "ui/panels/smart_button.h"

namespace uitest {
namespace {

class ButtonPanelAppTest : public CommandRunTest {
protected:
    void BeforeStart() override {
        folder_.Write("machine/CNC.MAC", ReadExample("CNC.MAC"));
        for (const char* name : {"lamp_on.bmp", "lamp_off.bmp", "home.bmp", "home_down.bmp"}) {
            folder_.Write(std::string("machine/bitmaps/") + name, ReadExample((std::string("bitmaps/") + name).c_str()));
        }
    }
    CSmartButton* Button(const char* caption) const {
        for (CSmartButton* b : view_->ButtonSet()->Buttons()) {
            if (b->text() == caption) return b;
        }
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    void Click(const char* caption) {
        CSmartButton* b = Button(caption);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    bool JobEnds() {
        return ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; });
    }
    // Port 5 of the card is the second byte of its output word.
    int CardOutput1() const { return (LockedLoad(g_SharedMemory, shm::OutputRegister) >> 8) & 1; }
};

TEST_F(ButtonPanelAppTest, TheSampleLayoutStartsInItsJogAndRapidModes) {
    ASSERT_NE(view_->ButtonSet(), nullptr);
    EXPECT_EQ(uicore::g_JogMode, 5);
    EXPECT_EQ(Button("Slow")->Lit(), 1);
    EXPECT_EQ(Button("100%")->Lit(), 1);
    EXPECT_EQ(app_->Frame()->windowTitle(), "Morvex Controller - Sample Machine");
    // The axis buttons of the three axes are enabled and draw arrows.
    int arrows = 0;
    for (CSmartButton* b : view_->ButtonSet()->Buttons()) {
        if (b->ArrowIcon() != 0) {
            ++arrows;
            EXPECT_TRUE(b->isEnabled());
        }
    }
    EXPECT_EQ(arrows, 6);
    EXPECT_TRUE(Button("Spindle")->HasFirstBitmap());
    EXPECT_TRUE(Button("Spindle")->HasSecondBitmap());
}

TEST_F(ButtonPanelAppTest, AUserButtonClickRunsItsLineOnTheEngine) {
    Click("Z up");
    EXPECT_TRUE(ProcessEventsUntil([&] { return EngineSteps(2) == StepsFor(2, 10.0); }));
    EXPECT_TRUE(JobEnds());
}

TEST_F(ButtonPanelAppTest, PendantKeyThreeThenZeroClicksTheHomeButton) {
    ASSERT_TRUE(RunTyped("G0 X5 Y4"));
    ASSERT_TRUE(platform::GetViewPost().Post(view::UM_PANEL_KEYCODE, 0, 3));
    ASSERT_TRUE(platform::GetViewPost().Post(view::UM_PANEL_KEYCODE, 0, 0));
    EXPECT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) == 0 && EngineSteps(1) == 0; }));
    EXPECT_TRUE(JobEnds());
}

// The README tells a new operator what the sample screen's Home button sends, which keys
// jog, and what File > Open and View do; what it says of the button is what the button
// of the running program sends.
TEST_F(ButtonPanelAppTest, TheReadmeTellsWhatTheHomeButtonAndTheJogKeysDo) {
    const std::string readme = testing_support::ReadAll(std::string(MORVEX_SOURCE_DIR) + "/README.md");
    const std::string home = Button("Home")->SecondText();
    ASSERT_EQ(home, "G0 X0 Y0");
    const std::string told[] = {"Home button", "`" + home + "`", "`G28` is the command that homes",
                                "Right and Left move X", "Page Up and Page Down Z", "F2, F3 and F4",
                                "F6 to F9", "F10", "File > Open only puts", "File > View"};
    for (const std::string& text : told) EXPECT_NE(readme.find(text), std::string::npos) << text;
}

TEST_F(ButtonPanelAppTest, OutputLampsFollowTheImageAndAStateOneClickSwitchesTheCard) {
    ASSERT_TRUE(RunTyped("M11 C1"));
    view_->ButtonSet()->Refresh();
    EXPECT_EQ(Button("Spindle")->Lit(), 1);
    ASSERT_TRUE(RunTyped("M12 C1"));
    view_->ButtonSet()->Refresh();
    EXPECT_EQ(Button("Spindle")->Lit(), 0);
    EXPECT_EQ(CardOutput1(), 0);

    Click("Spindle");
    EXPECT_NE(uicore::IsOutputActive(1), 0u);
    EXPECT_EQ(CardOutput1(), 1);
    view_->ButtonSet()->Refresh();
    EXPECT_EQ(Button("Spindle")->Lit(), 1);
    Click("Spindle");
    EXPECT_EQ(uicore::IsOutputActive(1), 0u);
    EXPECT_EQ(CardOutput1(), 0);

    // A state-0 output button runs its commands: on while dark.
    Click("Coolant");
    ASSERT_TRUE(JobEnds());
    EXPECT_NE(uicore::IsOutputActive(2), 0u);
}

TEST_F(ButtonPanelAppTest, JobCommandsRunAndStopTheCommandLinesJob) {
    QTest::keyClicks(edit_, "G1 X50 F300");
    QTest::mousePress(Button("Run"), Qt::LeftButton);
    QTest::mouseRelease(Button("Run"), Qt::LeftButton);
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) > StepsFor(0, 1.0); }));
    // Busy: a rapid-mode press lights nothing.
    Click("5%");
    EXPECT_EQ(Button("5%")->Lit(), 0);
    EXPECT_EQ(Button("100%")->Lit(), 1);
    Click("Stop");
    ASSERT_TRUE(JobEnds());
    EXPECT_LT(EngineSteps(0), StepsFor(0, 50.0));
}

TEST_F(ButtonPanelAppTest, RapidModeTwoRunsTheNextRapidAtAQuarterOfItsRate) {
    const std::int32_t full = g_StoredAxisRate[motion::kFeedRapid][0];
    ASSERT_GT(full, 0);
    Click("25%");
    EXPECT_EQ(Button("25%")->Lit(), 1);
    EXPECT_EQ(Button("100%")->Lit(), 0);
    EXPECT_FLOAT_EQ(g_RapidScale, 0.25f);
    ASSERT_TRUE(RunTyped("G0 X5"));
    EXPECT_NEAR(g_AxisFeedRate[0], full / 4, 1);
    EXPECT_NEAR(EngineSteps(0), StepsFor(0, 5.0), 1);
}

TEST_F(ButtonPanelAppTest, FunctionKeyTwoPressesJogModeFive) {
    Click("Med");
    EXPECT_EQ(uicore::g_JogMode, 6);
    EXPECT_EQ(Button("Slow")->Lit(), 0);
    QTest::keyClick(app_->Frame(), Qt::Key_F2);
    EXPECT_EQ(uicore::g_JogMode, 5);
    EXPECT_EQ(Button("Slow")->Lit(), 1);
    EXPECT_EQ(Button("Med")->Lit(), 0);
    // The custom step reads its caption.
    Click("0.5");
    EXPECT_FLOAT_EQ(uicore::g_JogStep, 0.5f);
}

TEST_F(ButtonPanelAppTest, APictureOfTheMainWindowWithTheSampleLayout) {
    app_->Frame()->resize(800, 600);
    ASSERT_TRUE(RunTyped("M11 C1"));
    view_->ButtonSet()->Refresh();
    const std::filesystem::path folder = std::filesystem::path(MORVEX_BIN_DIR).parent_path() / "artifacts";
    std::filesystem::create_directories(folder);
    const QPixmap picture = app_->Frame()->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / "main_window_buttons.png").string())));
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The sample layout with the front option on the main window and the command option on
// the command line.
class FrontOptionTest : public CommandRunTest {
protected:
    void BeforeStart() override {
        folder_.Write("machine/CncScrn.ini", ReadExample("CncScrn.ini") +
                                                 "Display \"Main Window\" 0 0 800 600 1\n"
                                                 "Display Command 0 0 390 195 1\n");
    }
};

TEST_F(FrontOptionTest, TheWindowStaysOnTopWhileAJobRunsOnlyAndTheCommandLineStaysOpen) {
    const auto onTop = [&] { return app_->Frame()->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    EXPECT_FALSE(onTop());
    QTest::keyClicks(edit_, "G1 X20 F300");
    QTest::keyClick(edit_, Qt::Key_Return);
    ASSERT_EQ(uicore::g_ViewJobsRunning, 1);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(app_->Frame()->isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return EngineSteps(0) > StepsFor(0, 1.0); }));
    EXPECT_FALSE(edit_->isReadOnly());
    ASSERT_TRUE(ProcessEventsUntil([] { return uicore::g_ViewJobsRunning == 0; }));
    EXPECT_FALSE(onTop());
    EXPECT_TRUE(app_->Frame()->isVisible());
}

TEST_F(ButtonPanelAppTest, WithoutTheFrontOptionAJobLeavesTheWindowAsItIs) {
    QTest::keyClicks(edit_, "G1 X2 F300");
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_FALSE(app_->Frame()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(ProcessEventsUntil([&] { return edit_->isReadOnly(); })) << "the command line locks";
    EXPECT_TRUE(JobEnds());
}

}  // namespace
}  // namespace uitest
