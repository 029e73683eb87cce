// The position rows: the 100 ms throttle, the value from the engine's step counters
// while the machine moves and from the commanded position while idle, the offsets the
// toggles take off, and rows rewritten only when what they show changed.
#include <gtest/gtest.h>

#include "ui/core/panels/position_rows.h"

namespace uicore {
namespace {

// Drives PositionRows through its two steps: TakeRefreshSlot decides whether a refresh is due, and
// Refresh turns the inputs into row texts and returns a mask with one bit for each rewritten row.
// The rows remember what they last showed, so the results depend on the order of the calls within
// a test. The shown texts also live in a global, which is why the panel state is reset before and
// after each test.
class PositionRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPositionPanelState();
        in_.axisCount = 3;
        for (int axis = 0; axis < kPanelAxes; ++axis) {
            in_.stepsPerUnit[axis] = 100.0f;
            in_.localOn[axis] = in_.workOn[axis] = true;
        }
    }
    void TearDown() override { ResetPositionPanelState(); }

    PositionRowInputs in_;
    PositionRows rows_;
};

TEST_F(PositionRowsTest, ThrottleAllowsOneRefreshPer100MsWithinASecond) {
    struct Step {
        std::int64_t nowMs;
        bool due;
    } steps[] = {{1000, true}, {1050, false}, {1100, true}, {1150, false},
                 {1999, true}, {2001, true},  // a new second, however soon
                 {2050, false}};
    // A granted slot becomes the start of the next wait, so the steps must run in order. 2001 is
    // due just 2 ms after 1999 because the second changed; 2050 is then 49 ms after 2001 and is
    // refused.
    for (const Step& step : steps) EXPECT_EQ(rows_.TakeRefreshSlot(step.nowMs), step.due) << step.nowMs;
}

TEST_F(PositionRowsTest, BusyRowsComeFromTheStepCountersIdleRowsFromTheCommandedPosition) {
    in_.busy = true;
    // At 100 steps per unit, 1000 steps show 10.000 and -250 show -2.500; the commanded 99 must
    // not appear.
    in_.steps[0] = 1000;
    in_.steps[1] = -250;
    in_.axisPosition[0] = 99.0f;  // the planner has run ahead
    EXPECT_EQ(rows_.Refresh(in_), 0b111u);
    EXPECT_EQ(rows_.Text(0), " 10.000");
    EXPECT_EQ(rows_.Text(1), " -2.500");
    EXPECT_STREQ(g_ShownPositionText[2], "  0.000");

    in_.busy = false;
    in_.axisPosition[0] = 12.5f;
    // Row 0 goes from 10.000 to 12.500, and row 1 from -2.500 back to its commanded 0.
    EXPECT_EQ(rows_.Refresh(in_), 0b011u) << "row 2 already shows its commanded 0";
    EXPECT_EQ(rows_.Text(0), " 12.500");
}

TEST_F(PositionRowsTest, OnlyChangedRowsAreRewritten) {
    EXPECT_EQ(rows_.Refresh(in_), 0b111u);
    EXPECT_EQ(rows_.Refresh(in_), 0u);
    in_.steps[1] = 5;
    EXPECT_EQ(rows_.Refresh(in_), 0b010u) << "the step counter is compared while idle too";
    in_.busy = true;
    in_.steps[1] = 0;
    // Going busy rewrites nothing by itself: bit 1 is set because its counter went from 5 to 0.
    EXPECT_EQ(rows_.Refresh(in_), 0b010u);
    in_.axisPosition[2] = 7.0f;
    EXPECT_EQ(rows_.Refresh(in_), 0u) << "the commanded position is ignored while busy";
    rows_.Force();
    EXPECT_EQ(rows_.Refresh(in_), 0b111u);
    in_.unit = 2;
    EXPECT_EQ(rows_.Refresh(in_), 0b111u) << "a unit change rewrites every row";
}

TEST_F(PositionRowsTest, TogglesTakeTheShownOffsetsOff) {
    in_.axisPosition[0] = 10.0f;
    in_.localOffset[0] = 2.0f;
    in_.workOffset[0] = 3.0f;
    rows_.Refresh(in_);
    // 10 - 2 - 3 = 5. With the local toggle off 10 - 3 = 7 is left, and with both off the full 10.
    EXPECT_EQ(rows_.Text(0), "  5.000");
    in_.localOn[0] = false;
    EXPECT_EQ(rows_.Refresh(in_), 0b001u);
    EXPECT_EQ(rows_.Text(0), "  7.000");
    in_.workOn[0] = false;
    rows_.Refresh(in_);
    EXPECT_EQ(rows_.Text(0), " 10.000");
}

// 500 steps divided by 0 would be infinite in float, so the row has to show zero for such an axis.
TEST_F(PositionRowsTest, ZeroStepsPerUnitShowsZeroInsteadOfInfinity) {
    in_.busy = true;
    in_.stepsPerUnit[0] = 0.0f;
    in_.steps[0] = 500;
    rows_.Refresh(in_);
    EXPECT_EQ(rows_.Text(0), "  0.000");
}

}  // namespace
}  // namespace uicore
