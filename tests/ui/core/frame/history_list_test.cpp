// The history dialog's list: newest first across the ring's wrap, filtered by kind, only
// a repeat of the line just above dropped; and the filter boxes, one always ticked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "ui/core/frame/history_list.h"

namespace uicore {
namespace {

using Lines = std::vector<std::string>;

class HistoryListTest : public ::testing::Test {
protected:
    void SetUp() override { history_.newest = -1; }
    // Adds entries oldest first, as the runner does, starting at `slot`.
    void Run(int slot, const std::vector<std::pair<std::string, int>>& entries) {
        for (const auto& [text, isFile] : entries) {
            history_.text[slot] = text;
            history_.isFile[slot] = isFile;
            history_.newest = slot;
            slot = (slot + 1) % app::kHistorySize;
        }
    }
    CommandHistory history_{};
};

TEST_F(HistoryListTest, EachFilterListsItsKindsWithRepeatsOfTheLineAboveDropped) {
    // Newest first: G0 X1, G0 X1, C:\A.TAP, G0 X1.
    Run(0, {{"G0 X1", 0}, {"C:\\A.TAP", 1}, {"G0 X1", 0}, {"G0 X1", 0}});
    EXPECT_EQ(HistoryLines(history_, true, true), (Lines{"G0 X1", "C:\\A.TAP", "G0 X1"}));
    EXPECT_EQ(HistoryLines(history_, false, true), (Lines{"G0 X1"}));
    EXPECT_EQ(HistoryLines(history_, true, false), (Lines{"C:\\A.TAP"}));
    EXPECT_EQ(HistoryLines(history_, false, false), Lines{});
}

TEST_F(HistoryListTest, TheWalkGoesBackPastSlotZeroAndSkipsEmptySlots) {
    Run(98, {{"G1 X1", 0}, {"G1 X2", 0}, {"G1 X3", 0}, {"G1 X4", 0}});
    history_.text[50] = "OLD.TAP";
    history_.isFile[50] = 1;
    EXPECT_EQ(HistoryLines(history_, true, true), (Lines{"G1 X4", "G1 X3", "G1 X2", "G1 X1", "OLD.TAP"}));
}

TEST_F(HistoryListTest, AnEmptyRingListsNothingWhateverItsSlotsHold) {
    history_.text[3] = "LEFT OVER";
    EXPECT_TRUE(HistoryLines(history_, true, true).empty());
    history_.newest = app::kHistorySize;
    EXPECT_TRUE(HistoryLines(history_, true, true).empty());
}

TEST(HistoryFilterTest, UntickingTheLastBoxTicksTheOther) {
    struct Case {
        bool files, commands, clickedCommands;
        HistoryFilter expected;
    };
    const Case cases[] = {
        {false, false, true, {true, false}},   // Commands cleared while Files was clear
        {false, false, false, {false, true}},  // Files cleared while Commands was clear
        {true, false, true, {true, false}},
        {false, true, false, {false, true}},
        {true, true, false, {true, true}},
    };
    for (const Case& c : cases) {
        const HistoryFilter filter = HistoryFilterAfterClick(c.files, c.commands, c.clickedCommands);
        EXPECT_EQ(filter.files, c.expected.files) << c.files << c.commands << c.clickedCommands;
        EXPECT_EQ(filter.commands, c.expected.commands) << c.files << c.commands << c.clickedCommands;
    }
}

}  // namespace
}  // namespace uicore
