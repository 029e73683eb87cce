// Position panel geometry worked out by hand for the row heights the default layout
// gives, and the limit marks' triangles and erase rectangles.
#include <gtest/gtest.h>

#include "ui/core/panels/position_geometry.h"

namespace uicore {
namespace {

TEST(PositionGeometry, FontHeightsFollowTheClientHeightAndTheOptions) {
    EXPECT_EQ(LetterFontHeight(150, 3), 26);  // 37, held to 26
    EXPECT_EQ(LetterFontHeight(100, 3), 25);
    EXPECT_EQ(LetterFontHeight(40, 3), 16);   // 10, raised to 16
    EXPECT_EQ(PositionFontHeight(30, 3, 0), 30);
    EXPECT_EQ(PositionFontHeight(30, 4, 0), 25);
    EXPECT_EQ(PositionFontHeight(30, 3, 2), 32);
    EXPECT_EQ(FeedFontHeight(30, 0, 0), 25);
    EXPECT_EQ(FeedFontHeight(30, 2, 0), 20);
    EXPECT_EQ(FeedFontHeight(30, 1, 1), 26);
    EXPECT_EQ(ModeLineFontHeight(30), 25);
}

TEST(PositionGeometry, ATextWiderThanItsFieldGetsAProportionallySmallerFont) {
    struct Case {
        int fontHeight, textWidth, room, fitting;
    } cases[] = {
        {30, 100, 104, 30},  // fits: the font stays
        {30, 104, 104, 30},  // exactly as wide as the room
        {30, 130, 104, 24},  // ten characters where eight fit
        {30, 156, 104, 20},
        {25, 300, 2, 1},     // never below one pixel
        {30, 0, 0, 30},      // nothing to show
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FittingFontHeight(c.fontHeight, c.textWidth, c.room), c.fitting)
            << c.fontHeight << " " << c.textWidth << " " << c.room;
    }
}

TEST(PositionGeometry, RowsSliderAndTogglesOfRowHeight30) {
    const PanelEdges edges{2, 2};
    EXPECT_EQ(PositionFieldRect(0, 30, edges), (PanelRect{54, 32, 104, 30}));
    EXPECT_EQ(PositionFieldRect(2, 30, edges), (PanelRect{54, 92, 104, 30}));
    EXPECT_EQ(FeedFieldRect(1, 30, edges), (PanelRect{171, 62, 55, 30}));
    EXPECT_EQ(SliderRect(3, 30, edges), (PanelRect{231, 32, 20, 92}));
    // Row 0: top 34, bottom 60, middle 47.
    EXPECT_EQ(LocalToggleRect(0, 30), (PanelRect{159, 34, 11, 12}));
    EXPECT_EQ(WorkToggleRect(0, 30), (PanelRect{159, 48, 11, 12}));
}

TEST(PositionGeometry, LimitMarksPointOutwardBesideTheLetter) {
    // H 30: m 15 made even is 14, q 28, row 0 top 30.
    const LimitMark low = LowLimitMark(0, 30);
    EXPECT_EQ(low.triangle[0], (PanelPoint{16, 37}));
    EXPECT_EQ(low.triangle[1], (PanelPoint{16, 51}));
    EXPECT_EQ(low.triangle[2], (PanelPoint{4, 44}));
    EXPECT_EQ(low.erase, (PanelRect{0, 37, 17, 15}));
    const LimitMark high = HighLimitMark(0, 30);
    EXPECT_EQ(high.triangle[0], (PanelPoint{44, 37}));
    EXPECT_EQ(high.triangle[1], (PanelPoint{44, 51}));
    EXPECT_EQ(high.triangle[2], (PanelPoint{55, 44}));
    EXPECT_EQ(high.erase, (PanelRect{44, 37, 17, 15}));
    // H 26: m 13 made even is 12, q 24, row 1 top 52.
    const LimitMark low26 = LowLimitMark(1, 26);
    EXPECT_EQ(low26.triangle[0], (PanelPoint{14, 58}));
    EXPECT_EQ(low26.triangle[2], (PanelPoint{4, 64}));
    EXPECT_EQ(low26.erase, (PanelRect{0, 58, 15, 13}));

    EXPECT_TRUE(LimitActive(0x1, 0x3));
    EXPECT_FALSE(LimitActive(0x4, 0x3));
}

}  // namespace
}  // namespace uicore
