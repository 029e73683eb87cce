// The settings sheet's rows: one per axis, numbers without leading blanks, and "Off" for
// a limit that is not set and for axes 7 and 8, which keep no limits.
#include <gtest/gtest.h>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/dialogs/property_sheet_texts.h"

namespace uicore {
namespace {

TEST(PropertySheetTexts, SettingsRowsFollowTheAxisCount) {
    auto buffer = MakeBlockBuffer();
    // The global only borrows the block that the local buffer owns, so it must be cleared before
    // the buffer goes out of scope.
    g_SharedMemory = buffer->Block();
    // A limit of 1e8 reads as not set and shows "Off". A limit of 0 is a real one and must show as
    // "0.000", which row 2 checks.
    const float unset[motion::kLimitAxes] = {1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f};
    const float low[motion::kLimitAxes] = {-1.5f, 1e8f, 0.0f, 1e8f, 1e8f, -12345.6789f};
    SetSoftLimitLow(low);
    SetSoftLimitHigh(unset);
    SetBoundaryLow(1, unset);
    SetBoundaryHigh(1, unset);
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZABCUV");
    // Each axis gets its own resolution, 200 plus its index, so a row that reads another axis is
    // noticed.
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_StepsPerUnit[axis] = 200.0f + static_cast<float>(axis);
        g_AxisFeedAccel[axis] = 15000.0f;
        g_AxisRapidAccel[axis] = 30000.25f;
    }
    // The same data is shown for both counts, so only the shared axis count decides how many rows
    // there are.
    for (int count : {3, 8}) {
        Store(g_SharedMemory, shm::AxisCount, count);
        const std::vector<SettingsRow> rows = SettingsRows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(rows[0].letter, 'X');
        EXPECT_EQ(rows[0].resolution, "200.000");
        EXPECT_EQ(rows[2].resolution, "202.000");
        EXPECT_EQ(rows[0].feedAccel, "15000.0");
        // 30000.25 lies exactly between two one-decimal texts, and rounding goes to the even
        // digit.
        EXPECT_EQ(rows[0].rapidAccel, "30000.2");
        EXPECT_EQ(rows[0].limits[0], "-1.500");
        EXPECT_EQ(rows[1].limits[0], "Off");
        EXPECT_EQ(rows[2].limits[0], "0.000");
        EXPECT_EQ(rows[0].limits[1], "Off");
        EXPECT_EQ(rows[0].limits[3], "Off");
        if (count == 8) {
            EXPECT_EQ(rows[5].limits[0], "-12345.679");
            EXPECT_EQ(rows[6].letter, 'U');
            // The limit arrays hold six axes, so indexes 6 and 7 have no element and must give
            // "Off" without reading one.
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(rows[6].limits[c], "Off");
                EXPECT_EQ(rows[7].limits[c], "Off");
            }
        }
    }
    SetSoftLimitLow(unset);
    g_SharedMemory = nullptr;
}

TEST(PropertySheetTexts, NumbersLoseOnlyTheirLeadingBlanks) {
    EXPECT_EQ(SheetNumber(1.0), "1.000");
    // The width of six pads this to "  -0.5", and the two blanks are removed.
    EXPECT_EQ(SheetNumber(-0.5, "%6.1f"), "-0.5");
    // A width is a minimum, so a long number is shown in full.
    EXPECT_EQ(SheetNumber(123456789.0), "123456789.000");
}

}  // namespace
}  // namespace uicore
