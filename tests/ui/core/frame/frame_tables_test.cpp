// The main window's tables and rules without the toolkit: accelerator labels of the menu
// agree with the accelerator table, toolbar size and visibility rules, the command
// table's enabling, tooltip slots and the status pane texts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/frame/frame_commands.h"
#include "ui/core/frame/frame_menus.h"
#include "ui/core/frame/frame_status.h"
#include "ui/core/frame/frame_toolbars.h"

namespace uicore {
namespace {

// Joins the menu tree and the accelerator table on their key text, then checks the toolbar,
// command and status pane rules on locally built values. KeyLabel spells an accelerator the way
// the menu does: Ctrl+ first, Shift+ second, then the key's name. The name is found by using the
// enum value as an index, so kNames has to keep the order of the key enum. CollectLabels takes the
// matching text from the menu items, and the first test compares the command ids found on both
// sides.
std::string KeyLabel(const Accelerator& a) {
    static const char* kNames[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                                   "A",  "C",  "D",  "E",  "F",  "G",  "H",  "J",  "K",  "L",
                                   "O",  "P",  "R",  "S",  "U",  "V",  "W",  "Delete", "Insert",
                                   "Num-", "Num+"};
    return std::string(a.ctrl ? "Ctrl+" : "") + (a.shift ? "Shift+" : "") +
           kNames[static_cast<int>(a.key)];
}

// Walks the menu depth first and keeps what follows the tab in an item's text, so "Open\tCtrl+O"
// would be stored under Ctrl+O. Items without a tab are skipped. A label met twice overwrites the
// earlier id, so the map's size counts distinct labels and not items.
void CollectLabels(const std::vector<MenuEntry>& entries, std::map<std::string, int>& labels) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Kind::Popup) CollectLabels(entry.children, labels);
        const auto tab = entry.text.find('\t');
        if (entry.kind == MenuEntry::Kind::Item && tab != std::string::npos) {
            labels[entry.text.substr(tab + 1)] = entry.id;
        }
    }
}

TEST(FrameTables, EveryAcceleratorLabelInTheMenuRunsTheItemsCommand) {
    std::map<std::string, int> accelerators;
    std::set<std::string> keys;
    for (const Accelerator& a : AcceleratorTable()) {
        // insert reports false when the label is already in the set, which catches two table rows
        // with the same key and modifiers.
        EXPECT_TRUE(keys.insert(KeyLabel(a)).second) << "one command per key: " << KeyLabel(a);
        accelerators[KeyLabel(a)] = a.id;
    }
    EXPECT_EQ(keys.size(), 35u);
    std::map<std::string, int> labels;
    CollectLabels(MainMenu(), labels);
    EXPECT_EQ(labels.size(), 22u);
    for (const auto& [label, id] : labels) {
        if (label == "TAB") continue;  // the command line's key, not the table's
        // Asserted before the lookup below, because operator[] would add an unknown label with id
        // 0 and hide that it is missing.
        ASSERT_EQ(accelerators.count(label), 1u) << label;
        EXPECT_EQ(accelerators[label], id) << label;
    }
}

TEST(FrameTables, MenuAndToolbarsNameTheirCommandsOnce) {
    const std::vector<int> ids = MenuCommandIds();
    // The set drops repeated ids, so the sizes agree only when no command is listed twice.
    EXPECT_EQ(ids.size(), std::set<int>(ids.begin(), ids.end()).size());
    EXPECT_EQ(ids.front(), cmd::kOpen);
    EXPECT_EQ(ids.back(), cmd::kAbout);
    EXPECT_EQ(MainToolbarButtons().size(), 14u);
    EXPECT_EQ(DigitizeToolbarButtons().size(), 7u);
    // Ids without a tooltip, here the separator and kRunBusy, give slot -1.
    struct Case {
        int id, slot;
    } slots[] = {{cmd::kRun, 0},         {cmd::kSingleStep, 2},  {cmd::kSoftLimits, 10},
                 {cmd::kDigitizeStart, 11}, {cmd::kDigitizeSave, 17}, {cmd::kSeparator, -1},
                 {cmd::kRunBusy, -1}};
    for (const Case& c : slots) EXPECT_EQ(TooltipSlot(c.id), c.slot) << c.id;
}

TEST(FrameTables, ToolbarSizeSwitchCarriesVisibility) {
    // In the visibility arrays index 0 is the small bar and index 1 the large one. The second
    // argument is the hidden flag of the main bar, so 0 starts with it shown.
    ToolbarState state = InitialToolbars(kToolbarSizeSmall, 0);
    EXPECT_TRUE(state.mainVisible[0]);
    EXPECT_FALSE(state.mainVisible[1]);
    EXPECT_FALSE(state.digitizeVisible[0] || state.digitizeVisible[1]);

    ToggleMainToolbar(state);  // small main hidden
    EXPECT_EQ(state.mainHidden, 1);
    ChangeToolbarSize(state, kToolbarSizeLarge);
    EXPECT_EQ(state.size, kToolbarSizeLarge);
    EXPECT_FALSE(state.mainVisible[1]) << "the large bar stays hidden";
    ChangeToolbarSize(state, kToolbarSizeSmall);
    EXPECT_FALSE(state.mainVisible[0]) << "back to small, still hidden";
    ToggleMainToolbar(state);
    EXPECT_TRUE(state.mainVisible[0]);
    EXPECT_EQ(state.mainHidden, 0);

    // The second argument tells whether manual digitizing is running. It matters only for hiding
    // here: with true a visible bar stays, with false it goes.
    ToggleDigitizeToolbar(state, false);
    EXPECT_TRUE(state.digitizeVisible[0]);
    ChangeToolbarSize(state, kToolbarSizeLarge);
    EXPECT_TRUE(state.mainVisible[1] && state.digitizeVisible[1]);
    EXPECT_FALSE(state.mainVisible[0] || state.digitizeVisible[0]);
    ToggleDigitizeToolbar(state, true);
    EXPECT_TRUE(state.digitizeVisible[1]) << "kept while manual digitizing runs";
    ToggleDigitizeToolbar(state, false);
    EXPECT_FALSE(state.digitizeVisible[1]);

    const ToolbarState hiddenLarge = InitialToolbars(kToolbarSizeLarge, 1);
    EXPECT_FALSE(hiddenLarge.mainVisible[0] || hiddenLarge.mainVisible[1]);
    // 5 is not a known size, and the small one is used in its place.
    EXPECT_EQ(InitialToolbars(5, 0).size, kToolbarSizeSmall);
}

TEST(FrameTables, CommandsRunOnlyWhenRegisteredAndEnabled) {
    FrameCommands commands;
    int runs = 0;
    bool enabled = false;
    // An id that was never registered reports itself disabled, and Run refuses it without failing.
    EXPECT_FALSE(commands.State(cmd::kOpen).enabled);
    EXPECT_FALSE(commands.Run(cmd::kOpen));
    commands.Register(cmd::kOpen, [&] { ++runs; });
    // The state callback captures enabled by reference and is asked again on later calls, so
    // changing the variable is enough to let Run through without registering again.
    commands.Register(cmd::kToolbarMain, [&] { ++runs; },
                      [&] { return CommandState{enabled, true, true}; });
    EXPECT_TRUE(commands.Run(cmd::kOpen));
    EXPECT_FALSE(commands.Run(cmd::kToolbarMain));
    enabled = true;
    EXPECT_TRUE(commands.Run(cmd::kToolbarMain));
    // One run of kOpen and one of kToolbarMain; the call refused while disabled never reached the
    // handler.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(commands.State(cmd::kToolbarMain).checked);
    int replaced = 0;
    // Replacing needs an existing entry: for the unregistered kSimulate it returns false and adds
    // nothing, as the two ids listed at the end show.
    EXPECT_TRUE(commands.ReplaceHandler(cmd::kOpen, [&] { ++replaced; }));
    EXPECT_FALSE(commands.ReplaceHandler(cmd::kSimulate, [] {}));
    commands.Run(cmd::kOpen);
    EXPECT_EQ(replaced, 1);
    // The ids do not come in order of registration, since kOpen was registered first and is listed
    // last.
    EXPECT_EQ(commands.Ids(), (std::vector<int>{cmd::kToolbarMain, cmd::kOpen}));
}

TEST(FrameTables, StatusPaneTexts) {
    // Minutes are not carried into hours, so 3600 seconds reads 60:00, and 125.2 seconds is two
    // minutes and five seconds.
    struct Elapsed {
        double seconds;
        const char* text;
    } elapsed[] = {{0, "00:00"}, {59.6, "00:60"}, {61, "01:01"}, {3600, "60:00"}, {125.2, "02:05"}};
    for (const Elapsed& c : elapsed) EXPECT_EQ(ElapsedText(c.seconds), c.text) << c.seconds;
    // The value is an amount done, not a position: from 100 to 300 a value of 100 is 100 / 200, or
    // 50%. With 250 of 200 the result is held at 100%. When start and end are equal there is no
    // span to divide by, and the value is taken as a fraction, so 0.5 gives 50%.
    struct Progress {
        double start, end, value;
        const char* text;
    } progress[] = {{0, 200, 50, "25%"}, {0, 200, 250, "100%"}, {5, 5, 0.5, "50%"},
                    {0, 1, 0.3, "30%"},  {100, 300, 100, "50%"}};
    for (const Progress& c : progress) EXPECT_EQ(ProgressText(c.start, c.end, c.value), c.text);
    // Both the backslash and the slash end the folder part, so either style of path is cut to its
    // file name.
    EXPECT_EQ(JobPaneText(true, "C:\\JOBS\\PART.NC", "/work"), "PART.NC");
    EXPECT_EQ(JobPaneText(true, "/jobs/a.tap", "/work"), "a.tap");
    EXPECT_EQ(JobPaneText(false, "/jobs/a.tap", "/work"), "/work");
    EXPECT_STREQ(StatusPanes()[7].initialText, "G00");
    EXPECT_EQ(StatusPanes()[kStretchPane].id, cmd::kPaneStretch);
}

}  // namespace
}  // namespace uicore
