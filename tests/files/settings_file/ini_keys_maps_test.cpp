// Compensation map keys.
#include <limits>
#include <vector>

#include "ini_keys_fixture.h"

namespace {

TEST_F(IniKeysTest, MappingSetsHowMovesAreSplit) {
    ASSERT_TRUE(Run("MAPPING=I0.25 R1"));
    EXPECT_FLOAT_EQ(g_AxisMap.splitLength, 0.25f);
    EXPECT_EQ(g_AxisMap.splitRapids, 1);
}

TEST_F(IniKeysTest, AxisMapActsOnTheCurrentAxis) {
    // AXISMAP names no axis itself; it belongs to the axis the reader is working on. Before there
    // is one, the line is refused and the map stays off.
    EXPECT_FALSE(Run("AXISMAP=S0 E10 M1"));  // no axis defined yet
    EXPECT_EQ(g_AxisMap.configured, 0);
    // The slot is set by hand in place of an axis line; it becomes the index into the map's
    // arrays.
    Reader().axisSlot = 1;
    ASSERT_TRUE(Run("AXISMAP=S-5 E10 M0.5"));
    EXPECT_FLOAT_EQ(g_AxisMap.start[1], -5.0f);
    EXPECT_FLOAT_EQ(g_AxisMap.end[1], 10.0f);
    EXPECT_FLOAT_EQ(g_AxisMap.spacing[1], 0.5f);
    // Two flags go on together: one for this axis and one for the map as a whole.
    EXPECT_EQ(g_AxisMap.axisConfigured[1], 1);
    EXPECT_EQ(g_AxisMap.configured, 1);
}

TEST_F(IniKeysTest, AxisMapWithoutASpacingLeavesTheAxisUnmapped) {
    Reader().axisSlot = 2;
    // The span is divided by the spacing, so zero, a negative value and an M without a number are
    // all refused.
    EXPECT_FALSE(Run("AXISMAP=S0 E10 M0"));
    EXPECT_FALSE(Run("AXISMAP=S0 E10 M-1"));
    EXPECT_FALSE(Run("AXISMAP=S0 E10 M"));
    EXPECT_EQ(g_AxisMap.axisConfigured[2], 0);
    EXPECT_EQ(g_AxisMap.configured, 0);
}

// A span far larger than its spacing would need more cells than memory holds.
TEST_F(IniKeysTest, AxisMapCellsAreHeldToTheLargestTable) {
    struct Case {
        float start, end, spacing;
        int cells;
    };
    // Cells are span over spacing plus one for the end point: 15 / 0.5 + 1 = 31. The second row
    // would need about 1e23 cells and the third has no finite count; neither fits an int, so both
    // are held at the limit.
    const Case cases[] = {
        {-5.0f, 10.0f, 0.5f, 31},
        {0.0f, 1e20f, 0.001f, motion::kMaxAxisMapCells},
        {0.0f, std::numeric_limits<float>::infinity(), 1.0f, motion::kMaxAxisMapCells},
    };
    for (const Case& c : cases) {
        g_AxisMap = CAxisMap{};
        g_AxisMap.start[0] = c.start;
        g_AxisMap.end[0] = c.end;
        g_AxisMap.spacing[0] = c.spacing;
        // The fields are filled directly and Allocate is called alone, so the limit is tested
        // where the table is sized, not in the key reader.
        g_AxisMap.Allocate();
        EXPECT_EQ(g_AxisMap.cellCount[0], c.cells) << c.end;
        // Each cell holds one value per axis. The cast makes the product a size_t before it can
        // overflow an int.
        EXPECT_EQ(g_AxisMap.cells[0].size(), static_cast<std::size_t>(c.cells) * app::kMaxAxes);
    }
}

TEST_F(IniKeysTest, SurfaceMapIsConfiguredWithAUsableArea) {
    ASSERT_TRUE(Run("SURFACEMAP=A0 B1 C2 X-1 Y-2 W10 H20 M0.5 I0.1 T0.001"));
    const MapArea& area = g_SurfaceMap.area;
    EXPECT_EQ(area.configured, 1);
    EXPECT_EQ(area.axisC, 2);
    EXPECT_FLOAT_EQ(area.x, -1.0f);
    EXPECT_FLOAT_EQ(area.h, 20.0f);
    EXPECT_FLOAT_EQ(area.t, 0.001f);
}

// Size, spacing and split length divide; the axes index the axis tables.
TEST_F(IniKeysTest, MapsWithoutAUsableAreaStayOff) {
    // Each line breaks one condition: zero width, no I, negative spacing, an axis past the slots,
    // a negative axis.
    for (const char* line :
         {"SURFACEMAP=A0 B1 C2 W0 H20 M0.5 I0.1", "SURFACEMAP=A0 B1 C2 W10 H20 M0.5",
          "SURFACEMAP=A0 B1 C2 W10 H20 M-1 I0.1", "SURFACEMAP=A0 B8 C2 W10 H20 M0.5 I0.1",
          "SURFACEMAP=A-1 B1 C2 W10 H20 M0.5 I0.1"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_SurfaceMap.area.configured, 0) << line;
    }
    // GRIDMAP needs V as well; the second line fails for lack of it.
    for (const char* line : {"GRIDMAP=A0 B1 C2 W0 H20 V1 M0.5 I0.1",
                             "GRIDMAP=A0 B1 C2 W10 H20 M0.5 I0.1",
                             "GRIDMAP=A0 B1 C9 W10 H20 V1 M0.5 I0.1"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_GridMap.area.configured, 0) << line;
    }
}

TEST_F(IniKeysTest, GridMapStoresDepthAndStartState) {
    // Z may be negative. S1 stores the map as already in effect.
    ASSERT_TRUE(Run("GRIDMAP=A0 B1 C2 X1 Y2 Z-0.5 W10 H20 V0.75 M0.5 I0.1 T0.01 S1"));
    const MapArea& area = g_GridMap.area;
    EXPECT_EQ(area.configured, 1);
    EXPECT_FLOAT_EQ(area.z, -0.5f);
    EXPECT_FLOAT_EQ(area.v, 0.75f);
    EXPECT_EQ(area.inEffect, 1);
}

}  // namespace
