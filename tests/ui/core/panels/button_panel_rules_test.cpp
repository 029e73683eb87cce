// The button panel's rules: key codes of keypads and pendants, the operator's overrides
// of user buttons, jog-mode bookkeeping, lamp colours and the shell buttons' launches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "data/settings/button_overrides.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/panels/button_panel_rules.h"
#include "ui/core/view/jog_modes.h"
#include "ui/core/frame/shell_command.h"

namespace uicore {
namespace {

// Checks the panel rules, from key codes to the programs that buttons launch. PanelKeyCodes
// remembers the held code between calls, so its steps form one sequence. The override and jog-mode
// tests work on global tables and reset them before and after, while the lamp colours are a plain
// lookup. The shell test uses real files in a temporary folder, because the launch depends on what
// the name refers to.
TEST(PanelKeyCodes, PressAndReleaseCodesByTheHeldCode) {
    // Each pair is a press code and a release code. Buttons 1 and 2 share press code 3, so the
    // press is reported for button 1, the first match, but release code 9 then clicks button 2.
    const std::vector<KeyedButton> buttons = {{5, 6}, {3, 0}, {3, 9}};
    PanelKeyCodes keys;
    struct Step {
        int code;
        PanelKeyAction action;
        int button;
    };
    const Step steps[] = {
        {0, PanelKeyAction::kNone, -1},              // nothing held: a release code alone
        {3, PanelKeyAction::kPress, 1},              // the first button with press code 3
        {3, PanelKeyAction::kNone, -1},              // the held code again
        {9, PanelKeyAction::kReleaseAndClick, 2},    // the press-3 button whose release is 9
        {6, PanelKeyAction::kNone, -1},              // press code 5 is not held
        {5, PanelKeyAction::kPress, 0},
        {6, PanelKeyAction::kReleaseAndClick, 0},
        {42, PanelKeyAction::kNone, -1},
    };
    for (const Step& s : steps) {
        // The order of the steps matters: 6 gives nothing straight after 9, yet releases button 0
        // once 5 has been pressed.
        const KeyResult r = keys.OnKeyCode(s.code, buttons);
        EXPECT_EQ(r.action, s.action) << "code " << s.code;
        if (s.action != PanelKeyAction::kNone) {
            EXPECT_EQ(r.button, s.button) << "code " << s.code;
        }
    }
}

TEST(ButtonOverrides, SeveralEntriesApplyInOrderEachKeepingTheLayoutTexts) {
    ResetButtonOverrides();
    g_ButtonOverrides[0] = {7, "First", "G0 X1", "", ""};
    g_ButtonOverrides[1] = {8, "Other", "G0 X8", "", ""};
    g_ButtonOverrides[2] = {7, "Second", "G0 X2", "", ""};
    g_ButtonOverrideCount = 3;
    ButtonInfo record;
    record.type = "USERBTN";
    record.number = 7;
    record.firstText = "Layout";
    record.secondText = "G0 X0";
    // Entry 0 changes the label to "First" and entry 2 changes it to "Second", so the last match
    // wins. Both must still store "Layout", which means the original texts are kept aside before
    // any entry overwrites them.
    ApplyButtonOverrides(record);
    EXPECT_EQ(record.firstText, "Second");
    EXPECT_EQ(record.secondText, "G0 X2");
    for (int i : {0, 2}) {
        EXPECT_EQ(g_ButtonOverrides[i].layoutLabel, "Layout");
        EXPECT_EQ(g_ButtonOverrides[i].layoutCommand, "G0 X0");
    }
    // Entry 1 is for button 8, so applying the overrides to button 7 must leave it untouched.
    EXPECT_EQ(g_ButtonOverrides[1].layoutLabel, "");
    ResetButtonOverrides();
}

TEST(JogModeBookkeeping, OrdinalsDefaultsAndAvailableModes) {
    ResetJogModeBookkeeping();
    auto jogMode = [](const char* type, int number, int state) {
        ButtonInfo info;
        info.type = type;
        info.number = number;
        info.state = state;
        return info;
    };
    ButtonInfo two = jogMode("JOGMODE", 2, 1);
    ButtonInfo six = jogMode("JOGMODE", 6, 1);
    ButtonInfo plain = jogMode("JOGMODEEX", 8, 0);
    // The call order matters. Each call reads the incoming state as the default mark and then
    // replaces it with the button's ordinal, so the states 1, 1 and 0 come back as 1, 2 and 3.
    NoteJogModeButton(two);
    NoteJogModeButton(six);
    NoteJogModeButton(plain);
    EXPECT_EQ(g_DefaultJogMode, 6);  // the later of two defaults
    EXPECT_EQ(two.state, 1);
    EXPECT_EQ(six.state, 2);
    EXPECT_EQ(plain.state, 3);
    // The table is indexed by mode number minus one, so mode 8 is at index 7.
    EXPECT_EQ(g_JogModeAvailable[7], 1);
    EXPECT_EQ(g_JogModeAvailable[0], 0);
    ResetJogModeBookkeeping();
    // After the reset mode 8 is the only one noted, so it becomes the start mode.
    NoteJogModeButton(plain);
    EXPECT_EQ(StartJogMode(), 8);

    ResetJogModes();
    // Mode 8 takes its step from the button's text. Choosing mode 6 afterwards moves the menu
    // check from index 7 to index 5 but leaves the step at 0.25.
    OnJogModeButton(8, "0.25");
    EXPECT_FLOAT_EQ(g_JogStep, 0.25f);
    OnJogModeButton(6, "");
    EXPECT_FLOAT_EQ(g_JogStep, 0.25f);  // continuous modes leave the step
    EXPECT_EQ(g_JogMenuChecks[5], 1);
    EXPECT_EQ(g_JogMenuChecks[7], 0);
    // The ids do not run in step with the modes: 32781 and 32788 are seven apart, but modes 5 and
    // 8 only three, so a plain subtraction cannot replace the mapping.
    EXPECT_EQ(JogModeOfMenuCommand(32781), 5);
    EXPECT_EQ(JogModeOfMenuCommand(32788), 8);
    ResetJogModes();
}

TEST(LampColours, SchemeTable) {
    // Read the two arrays by column: scheme 1 is green when on and red when off. The six columns
    // are the six ordered pairs of different colours out of three.
    const std::uint32_t on[] = {kLampGreen, kLampGreen, kLampRed, kLampRed, kLampGrey, kLampGrey};
    const std::uint32_t off[] = {kLampRed, kLampGrey, kLampGrey, kLampGreen, kLampGreen, kLampRed};
    for (int scheme = 1; scheme <= 6; ++scheme) {
        EXPECT_EQ(LampColour(scheme, true), on[scheme - 1]);
        EXPECT_EQ(LampColour(scheme, false), off[scheme - 1]);
    }
}

TEST(ShellCommandButtons, ProgramsStartWithoutArgumentsOtherNamesOpen) {
    testing_support::TempFolder folder;
    const std::string tool = folder.Write("tool.sh", "#!/bin/sh\n");
    // The test ends at once if the file cannot be made executable, as the launch expected next is
    // that of a program.
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
    folder.Write("notes.txt", "text");
    // One object serves all the launches, so each call has to replace the earlier arguments.
    // Appending would leave two entries in the last check.
    ShellLaunch launch;
    ASSERT_TRUE(ShellOpenLaunch("tool.sh", folder.Path(), launch));
    EXPECT_EQ(launch.program, tool);
    EXPECT_TRUE(launch.args.empty());
    EXPECT_EQ(launch.folder, folder.Path());
    ASSERT_TRUE(ShellOpenLaunch("notes.txt", folder.Path(), launch));
    EXPECT_EQ(launch.program, "xdg-open");
    // The file is passed with its full path, as the single argument.
    EXPECT_EQ(launch.args, std::vector<std::string>{folder / "notes.txt"});
    // A text with blanks and shell characters is one argument, never a command line.
    ASSERT_TRUE(ShellOpenLaunch("https://example.org/?a=1;rm x", folder.Path(), launch));
    EXPECT_EQ(launch.program, "xdg-open");
    EXPECT_EQ(launch.args, std::vector<std::string>{"https://example.org/?a=1;rm x"});
    EXPECT_FALSE(ShellOpenLaunch("", folder.Path(), launch));
}

}  // namespace
}  // namespace uicore
