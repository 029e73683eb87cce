// The option toggles and units by the update table: what each does, when it is enabled
// and checked, and that none acts while the machine is busy; the Run button's command.
#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "motion/soft_limits.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/frame/option_commands.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/core/panels/screen_layout.h"

namespace uicore {
namespace {

// Runs the option commands against the global settings they change and compares the result with
// the enabled and checked marks reported for them. RunOptionCommand does the change and
// OptionCommandState only reports, so the tests check both and do not take one as proof of the
// other. The globals outlive a test, so the fixture clears the toggles before and after; the unit
// and drawing settings are saved and restored by the tests that use them. A nonzero g_PreviewMode
// is how these tests make the machine busy.
class OptionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_KeyboardJog = g_AutoRepeat = g_AutoRun = g_WatchMode = 0;
        g_SoftLimitMode = 1;
        g_SoftLimitScreenMode = 1;
        EnableSoftLimits(0);
        g_PreviewMode = 0;
    }
    void TearDown() override {
        g_KeyboardJog = g_AutoRepeat = g_AutoRun = g_WatchMode = 0;
        g_SoftLimitMode = g_SoftLimitScreenMode = 0;
        EnableSoftLimits(0);
        g_PreviewMode = 0;
        GetApp().ClearHistory();
    }
};

TEST_F(OptionCommandsTest, KeyboardAndAutoRepeatFlipAndShowTheirMarks) {
    // Each pair ties a command id to the setting it flips, so one loop takes both options from off
    // to on and back.
    for (auto [id, option] : {std::pair{cmd::kKeyboard, &g_KeyboardJog}, std::pair{cmd::kAutoRepeat, &g_AutoRepeat}}) {
        EXPECT_TRUE(RunOptionCommand(id));
        EXPECT_EQ(*option, 1) << id;
        EXPECT_TRUE(OptionCommandState(id).checked) << id;
        EXPECT_TRUE(OptionCommandState(id).enabled) << id;
        RunOptionCommand(id);
        EXPECT_EQ(*option, 0) << id;
        EXPECT_FALSE(OptionCommandState(id).checked) << id;
    }
}

TEST_F(OptionCommandsTest, AutoRunComesOnOnlyWithAWatchedFolderModeAndAlwaysGoesOff) {
    RunOptionCommand(cmd::kAutoRun);
    EXPECT_EQ(g_AutoRun, 0) << "AUTOMODE= 0";
    g_WatchMode = 2;
    RunOptionCommand(cmd::kAutoRun);
    EXPECT_EQ(g_AutoRun, 1);
    EXPECT_TRUE(OptionCommandState(cmd::kAutoRun).checked);
    // The watch mode matters only for switching on: an option already at 1 still goes off after
    // the mode has returned to 0.
    g_WatchMode = 0;
    RunOptionCommand(cmd::kAutoRun);
    EXPECT_EQ(g_AutoRun, 0);
}

TEST_F(OptionCommandsTest, SoftLimitsFollowTheirSettingsFirstAndThirdValues) {
    struct Case {
        int mode, screenMode;
        bool enabled, toggles;
    };
    // A zero in either setting disables the item and the command does nothing. Mode 2 behaves like
    // mode 1. With a screen mode of 2 the item is enabled, yet running the command leaves the
    // limits off, which is why enabled and toggles are separate columns.
    const Case cases[] = {{1, 1, true, true}, {2, 1, true, true}, {0, 1, false, false},
                          {1, 0, false, false}, {1, 2, true, false}};
    for (const Case& c : cases) {
        g_SoftLimitMode = c.mode;
        g_SoftLimitScreenMode = c.screenMode;
        // Every case starts from off, so limits found on afterwards were switched on by this
        // case's command.
        EnableSoftLimits(0);
        EXPECT_EQ(OptionCommandState(cmd::kSoftLimits).enabled, c.enabled) << c.mode << c.screenMode;
        RunOptionCommand(cmd::kSoftLimits);
        EXPECT_EQ(SoftLimitsEnabled(), c.toggles) << c.mode << c.screenMode;
        EXPECT_EQ(OptionCommandState(cmd::kSoftLimits).checked, c.toggles);
    }
    // Either kind on counts as on: the toggle switches both off.
    g_SoftLimitMode = g_SoftLimitScreenMode = 1;
    EnableSoftLimits(0);
    g_BoundariesOn = 1;
    EXPECT_TRUE(OptionCommandState(cmd::kSoftLimits).checked);
    RunOptionCommand(cmd::kSoftLimits);
    EXPECT_EQ(g_SoftLimitsOn, 0);
    EXPECT_EQ(g_BoundariesOn, 0);
}

TEST_F(OptionCommandsTest, NothingActsWhileBusyAndEveryItemIsDisabled) {
    g_PreviewMode = 3;
    // With a watch mode set, auto run would come on if the machine were idle, so its zero below is
    // due to the busy state alone.
    g_WatchMode = 1;
    for (int id : {cmd::kKeyboard, cmd::kSoftLimits, cmd::kAutoRepeat, cmd::kAutoRun}) {
        // The return value says that the id is an option command, not that anything changed: it is
        // true here while busy, and false for kOpen at the end.
        EXPECT_TRUE(RunOptionCommand(id));
        EXPECT_FALSE(OptionCommandState(id).enabled) << id;
    }
    EXPECT_EQ(g_KeyboardJog + g_AutoRepeat + g_AutoRun, 0);
    EXPECT_FALSE(SoftLimitsEnabled());
    // Makes the history count as filled, so its item is disabled by the busy state and not by an
    // empty list.
    GetApp().m_History.newest = 0;
    for (int id : {cmd::kOpen, cmd::kHistory, cmd::kList, cmd::kCreateHomeFile}) {
        EXPECT_FALSE(FileCommandState(id).enabled) << id;
    }
    // Edit is the one file command tried here that stays enabled while busy.
    EXPECT_TRUE(FileCommandState(cmd::kEdit).enabled);
    g_PreviewMode = 0;
    for (int id : {cmd::kOpen, cmd::kHistory, cmd::kList, cmd::kCreateHomeFile}) {
        EXPECT_TRUE(FileCommandState(id).enabled) << id;
    }
    GetApp().ClearHistory();
    EXPECT_FALSE(FileCommandState(cmd::kHistory).enabled) << "an empty history";
    EXPECT_FALSE(RunOptionCommand(cmd::kOpen)) << "not an option command";
}

TEST_F(OptionCommandsTest, UnitItemsNeedUnitChangesAllowedAndMarkTheCurrentUnit) {
    // The fixture does not reset the unit settings, so this test has to put them back itself.
    const int savedUnit = g_CurrentUnit;
    const int savedConv = g_UnitConvMode;
    g_CurrentUnit = app::kUnitMillimetre;
    g_UnitConvMode = 0;
    EXPECT_FALSE(OptionCommandState(cmd::kInches).enabled);
    // The command is run although its item is disabled, to show that the command itself also
    // refuses and does not rely on the menu.
    RunOptionCommand(cmd::kInches);
    EXPECT_EQ(g_CurrentUnit, app::kUnitMillimetre);
    g_UnitConvMode = 1;
    EXPECT_TRUE(OptionCommandState(cmd::kInches).enabled);
    EXPECT_TRUE(OptionCommandState(cmd::kMillimeters).checked);
    EXPECT_FALSE(OptionCommandState(cmd::kCentimeters).checked);
    g_CurrentUnit = savedUnit;
    g_UnitConvMode = savedConv;
}

TEST_F(OptionCommandsTest, DrawGcodeNeedsThePaneAndAutoPreviewNeedsDrawingAndNoRecording) {
    const int savedGraphics = g_GraphicsEnabled;
    const int savedAutoView = g_AutoView;
    g_GraphicsEnabled = g_AutoView = 0;
    // Leaves the layout without a pane, which is the state the first three checks depend on.
    ResetScreenLayoutExtras();
    EXPECT_FALSE(OptionCommandState(cmd::kDrawGcode).enabled) << "no pane in the layout";
    // The id is recognised, so the result is true even though the setting stays at 0.
    EXPECT_TRUE(RunOptionCommand(cmd::kDrawGcode));
    EXPECT_EQ(g_GraphicsEnabled, 0) << "nothing would show the recording";

    g_ScreenLayoutExtras.paneEnabled = true;
    EXPECT_TRUE(OptionCommandState(cmd::kDrawGcode).enabled);
    EXPECT_FALSE(OptionCommandState(cmd::kAutoPreview).enabled) << "drawing off";
    RunOptionCommand(cmd::kDrawGcode);
    EXPECT_EQ(g_GraphicsEnabled, 1);
    EXPECT_TRUE(OptionCommandState(cmd::kDrawGcode).checked);

    EXPECT_TRUE(OptionCommandState(cmd::kAutoPreview).enabled);
    RunOptionCommand(cmd::kAutoPreview);
    EXPECT_EQ(g_AutoView, 1);
    EXPECT_TRUE(OptionCommandState(cmd::kAutoPreview).checked);
    // The draw file's header holds the option: a recording keeps it as it started.
    g_DrawRecording = 1;
    RunOptionCommand(cmd::kAutoPreview);
    EXPECT_EQ(g_AutoView, 1);
    // With the recording flag cleared the same command takes the option from 1 to 0, so the
    // refusal before came from that flag.
    g_DrawRecording = 0;
    RunOptionCommand(cmd::kAutoPreview);
    EXPECT_EQ(g_AutoView, 0);

    // Drawing is on and auto view off at this point. If either command acted while busy, the 1 and
    // 0 checked after the loop would be swapped.
    g_PreviewMode = 4;
    for (int id : {cmd::kDrawGcode, cmd::kAutoPreview}) {
        EXPECT_FALSE(OptionCommandState(id).enabled) << id;
        RunOptionCommand(id);
    }
    EXPECT_EQ(g_GraphicsEnabled, 1);
    EXPECT_EQ(g_AutoView, 0);
    g_PreviewMode = 0;
    // Switching drawing off is tried only once the machine is idle again, and before the pane is
    // taken away.
    RunOptionCommand(cmd::kDrawGcode);
    EXPECT_EQ(g_GraphicsEnabled, 0);
    ResetScreenLayoutExtras();
    g_GraphicsEnabled = savedGraphics;
    g_AutoView = savedAutoView;
}

TEST(RunButtonCommandTest, TheInertCommandWhileAJobRunsUnpaused) {
    // The arguments are whether a job runs and whether it is paused; only running without a pause
    // gives kRunBusy.
    EXPECT_EQ(RunButtonCommand(false, false), cmd::kRun);
    EXPECT_EQ(RunButtonCommand(true, false), cmd::kRunBusy);
    EXPECT_EQ(RunButtonCommand(true, true), cmd::kRun);
}

}  // namespace
}  // namespace uicore
