// The position panel's texts worked out by hand: rounding away from zero by half the
// last decimal, feed read-outs under the override, the mode line, the override slider
// and the axis letter colours.
#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "ui/core/panels/position_format.h"
#include "ui/core/panels/position_rows.h"

namespace uicore {
namespace {

TEST(PositionFormat, RoundsAwayFromZeroByHalfTheLastDecimal) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {-0.00004, 3, "  0.000"},   // inside the margin: zero without a minus sign
        {1.23449, 3, "  1.235"},    // 1.23454 after the margin
        {-2.5, 3, " -2.500"},
        {1.2349, 2, "   1.24"},     // plain rounding would give 1.23
        {-0.0004, 2, "   0.00"},
        {123.4567, 2, " 123.46"},
        {0.000004, 4, " 0.0000"},
        {-1.00006, 4, "-1.0001"},
        {12345.6789, 3, "12345.679"},  // wider than seven characters: nothing is cut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPosition(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
    }
    EXPECT_DOUBLE_EQ(RoundingMargin(2), 0.0005);
    EXPECT_DOUBLE_EQ(RoundingMargin(3), 0.00005);
    EXPECT_DOUBLE_EQ(RoundingMargin(4), 0.000005);
}

// The sign and every whole digit stay, however wide the value; the rounding rule holds.
TEST(PositionFormat, LongValuesKeepTheirSignAndEveryDigit) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {-12345.6789, 3, "-12345.679"},
        {99999.9999, 3, "100000.000"},  // the rounding carries into a sixth whole digit
        {99999.9999, 4, "99999.9999"},
        {-12345.6789, 4, "-12345.6789"},
        {-99999.996, 2, "-100000.00"},
        {-0.0004, 3, " -0.000"},        // outside the margin: the sign stays
        {0, 3, "  0.000"},
        {123.4567, 3, "123.457"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPosition(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
    }
}

// The same values on their way through the panel's rows, held in float as the positions
// are.
TEST(PositionFormat, RowsShowTheWholeTextOfLongValues) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {-12345.6789f, "-12345.679"},
        {99999.9999f, "100000.000"},
        {-0.0004f, " -0.000"},
        {123.4567f, "123.457"},
    };
    ResetPositionPanelState();
    PositionRows rows;
    PositionRowInputs in;
    in.axisCount = 4;
    for (int axis = 0; axis < 4; ++axis) in.axisPosition[axis] = cases[axis].value;
    EXPECT_EQ(rows.Refresh(in), 0b1111u);
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(rows.Text(axis), cases[axis].text) << axis;
    ResetPositionPanelState();
}

TEST(PositionFormat, FeedReadoutFollowsTheOverrideTheLimitAndTheDisplayOption) {
    struct Case {
        FeedReadoutInputs in;
        const char* text;  // null: the field keeps its text
    } cases[] = {
        {{.value = 1200, .kind = kFeedWhole, .overridePercent = 50}, "600"},
        {{.value = 0.004f, .kind = kFeedTwoDecimals}, "0.01"},  // at least 0.01
        {{.value = 1200, .kind = kFeedWhole, .displayOption = 1}, "1200.0"},
        {{.value = 0.5f, .kind = kFeedWhole, .displayOption = 1}, "0.5"},
        {{.value = 7.5f, .kind = kFeedWhole, .displayOption = 2}, "7.50"},
        {{.value = 0.5f, .kind = kFeedTwoDecimals}, "0.50"},
        {{.value = 25, .kind = kFeedWhole, .overridePercent = 200}, "50"},
        {{.value = 1200, .kind = kFeedWhole, .velocityLimit = 1000}, "1000"},
        {{.value = 90, .kind = kFeedWhole, .overridePercent = 150, .overrideNormal = 100,
          .velocityLimit = 99999}, "135"},
        {{.value = 10, .kind = kFeedAuto}, "Auto"},
        {{.value = 0, .kind = kFeedWhole}, nullptr},
        {{.value = -3, .kind = kFeedWhole}, nullptr},
    };
    for (const Case& c : cases) {
        const auto text = FeedReadout(c.in);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << c.in.value;
        } else {
            ASSERT_TRUE(text.has_value()) << c.in.value;
            EXPECT_EQ(*text, c.text) << c.in.value;
        }
    }
    EXPECT_EQ(FeedKindOf(1.0f), kFeedWhole);
    EXPECT_EQ(FeedKindOf(0.99f), kFeedTwoDecimals);
}

TEST(PositionFormat, ModeLineNamesUnitWorkModeAndIndicators) {
    struct Case {
        ModeLineInputs in;
        const char* text;
    } cases[] = {
        {{.unit = 2}, "MM  G54"},
        {{.unit = 1, .workMode = 3, .workOffset = true}, "CM  G57  G43"},
        {{.unit = 0, .localOffset = true}, "IN  G54  G92"},
        {{.unit = 0, .localOffset = true, .localStyle = 1}, "IN  G54  LCL"},
        {{.unit = 0, .localStyle = 1}, "IN  G54  ABS"},
        {{.unit = 7, .inverseTime = true}, "IN  G54  G93"},
        {{.unit = 2, .workMode = 6, .workOffset = true, .localOffset = true, .inverseTime = true},
         "MM  G60  G43  G92  G93"},
    };
    for (const Case& c : cases) EXPECT_EQ(ModeLineText(c.in), c.text);

    ModeLineInputs in;
    ApplyModeIndicator(in, '+', 1);
    ApplyModeIndicator(in, '\\', 1);
    ApplyModeIndicator(in, ']', 1);
    EXPECT_TRUE(in.workOffset && in.localOffset && in.inverseTime);
    ApplyModeIndicator(in, 'Z', 0);
    EXPECT_TRUE(in.workOffset && in.localOffset && in.inverseTime) << "other codes change nothing";
    ApplyModeIndicator(in, ']', 0);
    EXPECT_FALSE(in.inverseTime);
}

TEST(PositionFormat, OverrideSliderHasItsMaximumAtTheTopAndKeepsToTheLimits) {
    struct Case {
        int position, low, high, percent;
    } cases[] = {
        {1, 1, 200, 200},    // the top
        {200, 1, 200, 1},    // the bottom
        {100, 1, 200, 100},
        {1, 1, 150, 150},    // above the high limit: cut
        {190, 20, 200, 20},  // below the low limit: raised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SliderPercent(c.position, 1, 200, c.low, c.high), c.percent) << c.position;
    }
    EXPECT_EQ(OverrideText(85), "85%");
}

TEST(PositionFormat, AxisLetterColours) {
    struct Case {
        bool active, needsHome;
        char letter;
        int colour;
    } cases[] = {
        {false, true, 'X', kColourGrey},
        {true, true, 'X', kColourRed},
        {true, false, 'X', 0x123456},
        {true, false, 'A', kColourYellow},  // an alternate axis assignment
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AxisLetterColour(c.active, c.needsHome, c.letter, 'X', 0x123456), c.colour);
    }
}

}  // namespace
}  // namespace uicore
