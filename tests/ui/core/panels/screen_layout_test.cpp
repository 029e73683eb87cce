// The screen layout file: the records and what each sets, the bad lines and their
// numbers, the message texts, and the frames' layout over the element lists.
#include <gtest/gtest.h>

#include <cstring>

#include "data/settings/settings_limits.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_screen.h"
#include "files/settings_file/default_settings.h"
#include "ui/core/panels/screen_layout.h"

namespace uicore {
namespace {

// Reads small layout files from the test data folder and checks what they leave in the global
// screen layout, the extras, the element records and the caller's switches. Read passes a fixture
// file to ReadScreenLayout, which fills these targets and returns whether the file was missing or
// unreadable and the number of a bad line, 0 when there is none. LayoutFrames is a second step
// over the records already read. Since much of the result is global or kept in the fixture, each
// new reading needs its targets reset first.
std::string Fixture(const std::string& name) {
    return std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/screen_layout/" + name;
}

class ScreenLayoutTest : public ::testing::Test {
protected:
    // Some tests call this again between two readings. It restores the global layout, the extras
    // and path drawing, but not records_, thc_ or switches_.tableExtentsSet, so those tests reset
    // the ones they depend on themselves.
    void SetUp() override {
        SetDefaultSettings();
        ResetScreenLayoutExtras();
        extras_ = {};
        pathDrawing_ = 1;
        // The reader gets pointers to these two ints and changes path drawing through its pointer,
        // so the tests read the outcome from the members.
        switches_.pathDrawing = &pathDrawing_;
        switches_.thcEnabled = &thc_;
    }
    LayoutReadResult Read(const std::string& name) {
        return ReadScreenLayout(Fixture(name), extras_, records_, switches_);
    }

    ScreenLayoutExtras extras_;
    ButtonSetRecords records_;
    LayoutSwitches switches_;
    int pathDrawing_ = 1;
    int thc_ = 1;
};

TEST_F(ScreenLayoutTest, DisplayRecordsSetTheLayoutAsWorkedOut) {
    const LayoutReadResult result = Read("display_records.ini");
    EXPECT_FALSE(result.missing);
    EXPECT_EQ(result.errorLine, 0);
    // Turning the four sides into a vector lets one comparison cover them and prints all four when
    // it fails.
    auto rect = [](int i) {
        const ScreenRect& r = g_ScreenLayout.rects[i];
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ(rect(kButtonSetRect), (std::vector<int>{15, 200, 655, 480}));
    EXPECT_EQ(rect(kLayoutCommandRect), (std::vector<int>{2, 2, 390, 195}));
    // Width 30 becomes 50, 51 stays; decimals 5 become 3, feed display 7 is held to 2.
    EXPECT_EQ(rect(kLayoutPositionRect), (std::vector<int>{394, 4, 50, 51}));
    EXPECT_EQ(std::vector<int>(g_ScreenLayout.options, g_ScreenLayout.options + 5),
              (std::vector<int>{1, 3, 2, 4, 5}));
    EXPECT_EQ(rect(kLayoutMainWindowRect), (std::vector<int>{10, 20, 800, 600}));
    EXPECT_EQ(extras_.frontOption, 1);
    EXPECT_EQ(extras_.commandOption, 1);
    // The comma inside the title must not end the field.
    EXPECT_EQ(g_WindowTitle, "Sample, with comma");
    EXPECT_EQ(extras_.iconName, "morvex.ico");
    // Colours take the low byte of each value: 256 reads as 0.
    EXPECT_EQ(g_ScreenLayout.backgroundColour, 0x030201);
    EXPECT_EQ(g_ScreenLayout.colours[0], 0xFF0000);
    EXPECT_EQ(g_ScreenLayout.colours[1], 0x008000);
    EXPECT_EQ(g_ScreenLayout.colours[2], 0);
    EXPECT_TRUE(extras_.storedPositions.on);
    EXPECT_EQ(g_ScreenLayout.wordsAfterRects[0], 7);
    EXPECT_TRUE(extras_.jobWindow.on);
    EXPECT_FALSE(extras_.jobCountWindow.on);
    EXPECT_TRUE(extras_.counters[9].on);
    // The label is cut to 20 characters, and the blank at the cut stays.
    EXPECT_EQ(extras_.counters[9].label, "A label longer than ");
    EXPECT_TRUE(extras_.thcWindow.on);
    EXPECT_EQ(thc_, 1);
    // The pane: x + 2, y + 2, a side below 51 becomes 50, a grid below 1 becomes 0.
    EXPECT_EQ(rect(kLayoutViewerRect), (std::vector<int>{394, 162, 50, 215}));
    EXPECT_EQ(extras_.gridSpacing, 0);
    // This test leaves tableExtentsSet at its default, and the pane comes on with it.
    EXPECT_TRUE(extras_.paneEnabled);
    EXPECT_EQ(pathDrawing_, 1);
    // Pen 1 is dotted, anything else solid; PosIndicator's kind is stored as written.
    EXPECT_EQ(g_ScreenLayout.colours[5], 0x030201);
    EXPECT_EQ(g_ScreenLayout.colourKinds[2], 0);
    EXPECT_EQ(g_ScreenLayout.colourSwitches[2], 2);
    EXPECT_EQ(g_ScreenLayout.colourKinds[1], 2);
    EXPECT_EQ(g_ScreenLayout.colourKinds[6], 0);
    EXPECT_EQ(g_ScreenLayout.colours[8], 0x0C0B0A);
}

TEST_F(ScreenLayoutTest, BadLinesStopTheReadingAtTheirNumber) {
    struct Case {
        const char* file;
        int line;
    };
    const Case cases[] = {
        {"main_color_unquoted.ini", 3},
        {"counter_index_10.ini", 2},
        {"long_line.ini", 4},
        {"error_line_7.ini", 7},
    };
    for (const Case& c : cases) {
        // The cases share one fixture object, so the globals and the records are put back by hand
        // before each file.
        SetUp();
        records_ = {};
        EXPECT_EQ(Read(c.file).errorLine, c.line) << c.file;
    }
}

TEST_F(ScreenLayoutTest, WhatCameBeforeTheBadLineStaysAndNothingAfterIt) {
    ASSERT_EQ(Read("error_line_7.ini").errorLine, 7);
    ASSERT_EQ(records_.elements.size(), 2u);
    EXPECT_EQ(records_.elements[0].firstText, "Before");
    EXPECT_EQ(records_.elements[1].type, "AUXOUT");
    EXPECT_EQ(g_WindowTitle, "Before the error");

    SetUp();
    records_ = {};
    ASSERT_EQ(Read("main_color_unquoted.ini").errorLine, 3);
    // The default left side is 5, so 15 shows that a record before the bad line has taken effect.
    EXPECT_EQ(g_ScreenLayout.rects[kButtonSetRect].left, 15);
    EXPECT_TRUE(records_.elements.empty());

    // The rest of a long line is a line of its own: it sets the borders before line 4.
    SetUp();
    records_ = {};
    ASSERT_EQ(Read("long_line.ini").errorLine, 4);
    EXPECT_EQ(g_ScreenLayout.colours[2], 0);
    ASSERT_EQ(records_.elements.size(), 1u);
    EXPECT_EQ(records_.elements[0].firstText, "Long");
}

TEST_F(ScreenLayoutTest, AViewerRecordWithoutTableExtentsLeavesPaneAndPathDrawingOff) {
    // Path drawing starts at 1 from SetUp, so the 0 below is written by the reading itself.
    switches_.tableExtentsSet = false;
    EXPECT_EQ(Read("viewer_record.ini").errorLine, 0);
    EXPECT_FALSE(extras_.paneEnabled);
    EXPECT_EQ(pathDrawing_, 0);

    SetUp();
    // SetUp does not touch this switch, so it has to be turned back on here.
    switches_.tableExtentsSet = true;
    EXPECT_EQ(Read("viewer_record.ini").errorLine, 0);
    EXPECT_TRUE(extras_.paneEnabled);
    EXPECT_EQ(pathDrawing_, 1);
    EXPECT_EQ(extras_.gridSpacing, 5);

    // One extent of 1e8 is enough to count the whole table as unset, whereas 0 is an ordinary
    // value.
    const float unset[4] = {0, 36, 1e8f, 36};
    const float set[4] = {0, 36, 0, 36};
    EXPECT_FALSE(TableExtentsSet(unset));
    EXPECT_TRUE(TableExtentsSet(set));
}

TEST_F(ScreenLayoutTest, TwoSlidersWithOneNumberBothReadWithoutError) {
    // A repeated slider number is no reading error, and both records stay in the list. Refusing
    // the second is left to IsValid when it is given the table of built sliders.
    EXPECT_EQ(Read("slider_twice.ini").errorLine, 0);
    EXPECT_EQ(records_.elements.size(), 3u);
}

TEST_F(ScreenLayoutTest, AMissingFileKeepsTheDefaultsAndNoElements) {
    const LayoutReadResult result = Read("no_such_layout.ini");
    EXPECT_TRUE(result.missing);
    EXPECT_TRUE(records_.elements.empty());
    // 5 is the default left side, so a missing file leaves the layout as SetDefaultSettings made
    // it.
    EXPECT_EQ(g_ScreenLayout.rects[kButtonSetRect].left, 5);
    EXPECT_EQ(LayoutMissingText(),
              "Could not find configuration file CncScrn.ini.\nThe program will not run without this file.");
    EXPECT_EQ(LayoutErrorText(7), "Error in CncScrn.ini at line number 7");

    // A file that is there but does not open is no missing file.
    const LayoutReadResult folder = ReadScreenLayout(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/screen_layout",
                                                     extras_, records_, switches_);
    EXPECT_FALSE(folder.missing);
    // The path names a folder: it exists, so missing stays false, but it cannot be read as a file.
    // The two results lead to different messages.
    EXPECT_TRUE(folder.unreadable);
    EXPECT_EQ(LayoutUnreadableText(), "CncScrn.ini Could Not Be Opened.");
}

TEST_F(ScreenLayoutTest, FramesMoveTheirMembersAndLamps) {
    ASSERT_EQ(Read("frames.ini").errorLine, 0);
    // Reading leaves the members at positions relative to their frame; this call adds the frame's
    // corner. With the frame at x 100, a member at 10 ends at 110 and a lamp at 5 ends at 105.
    LayoutFrames(records_);
    const std::vector<ButtonInfo>& e = records_.elements;
    // Stops the test here if the count is wrong, since the lines below index up to element 3.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].x, 100);  // the frame itself stays
    EXPECT_EQ(e[1].x, 110);
    EXPECT_EQ(e[1].y, 60);
    EXPECT_EQ(e[2].x, 110);  // an extended kind reads its frame number from field 14
    EXPECT_EQ(e[2].secondImage, "b.bmp");
    // This element keeps its x of 10, so the frame's 100 was not added to it.
    EXPECT_EQ(e[3].x, 10);
    EXPECT_EQ(records_.auxIns[0].x, 105);
    EXPECT_EQ(records_.auxIns[0].y, 56);
    EXPECT_EQ(records_.virtualIns[0].x, 105);

    SetUp();
    // Emptied because SetUp leaves the records alone, and the elements of the first file would
    // otherwise still be in the list.
    records_ = {};
    ASSERT_EQ(Read("frames_twice.ini").errorLine, 0);
    LayoutFrames(records_);
    EXPECT_EQ(records_.elements[2].x, 130);
    EXPECT_EQ(records_.elements[2].y, 65);
}

}  // namespace
}  // namespace uicore
