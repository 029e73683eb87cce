// The compensation maps applied to targets and inverted from card steps, worked by hand
// on the three-axis machine of the move tests (1000 steps per unit).
#include <gtest/gtest.h>

#include <cstdint>

#include "data/settings/settings_runtime.h"
#include "motion/compensation_maps.h"
#include "motion/maps/map_application.h"
#include "move_fixture.h"

namespace {

using movetest::kUnset;
using movetest::MoveTest;

const float kSteps[app::kMaxAxes] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};

class MapTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        std::fill(g_WorkOffset, g_WorkOffset + app::kMaxAxes, 0.0f);
    }
    void TearDown() override {
        ResetCompensationMaps();
        MoveTest::TearDown();
    }

    // An axis table of `axis` from start to end by spacing, in effect, all zero.
    static void MapAxis(int axis, float start, float end, float spacing) {
        g_AxisMap.configured = 1;
        g_AxisMap.axisConfigured[axis] = 1;
        g_AxisMap.axisInEffect[axis] = 1;
        g_AxisMap.start[axis] = start;
        g_AxisMap.end[axis] = end;
        g_AxisMap.spacing[axis] = spacing;
        g_AxisMap.Allocate();
    }
    static void SetCorrection(int axis, int k, int slot, float value) {
        float cell[app::kMaxAxes] = {};
        ASSERT_TRUE(g_AxisMap.GetCell(axis, k, cell));
        cell[slot] = value;
        ASSERT_TRUE(g_AxisMap.SetCell(axis, k, cell));
    }
    // The 10 by 10 surface of spacing 10 over X, Y correcting Z: one cell square with
    // heights 0 (0,0), 1 (1,0), 2 (0,1), 3 (1,1).
    static void MapSurface(float x = 0.0f, float y = 0.0f) {
        MapArea& area = g_SurfaceMap.area;
        area = MapArea{1, 1, 0, 1, 2, 0, 0, x, y, 0, 10, 10, 0, 10, 0.5f, 0};
        g_SurfaceMap.Allocate();
        g_SurfaceMap.SetCell(0, 0, 0.0f);
        g_SurfaceMap.SetCell(1, 0, 1.0f);
        g_SurfaceMap.SetCell(0, 1, 2.0f);
        g_SurfaceMap.SetCell(1, 1, 3.0f);
    }
    static std::int32_t Apply(float x, float y, float z, int axis) {
        const float positions[app::kMaxAxes] = {x, y, z};
        std::int32_t steps[app::kMaxAxes] = {};
        ApplyCompensationMaps(positions, kSteps, steps);
        return steps[axis];
    }
};

TEST_F(MapTest, AxisTableInterpolatesFromTheTablesStart) {
    struct Case {
        const char* name;
        float start;
        float end;
        float x;
        std::int32_t steps;
    } cases[] = {
        {"25 between cells 2 and 3", 0, 100, 25, 25003},
        {"on cell 2", 0, 100, 20, 20002},
        {"the end takes the last cell alone", 0, 100, 100, 100050},
        {"beyond the end: no correction", 0, 100, 100.5f, 100500},
        {"below the start: no correction", 0, 100, -1, -1000},
        {"start 0, end -100, by |position|", 0, -100, -25, -24997},
        {"a table from 100 applies cell 0 at 100", 100, 200, 100, 100000},
        {"and cells 2, 3 at 125", 100, 200, 125, 125003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCompensationMaps();
        MapAxis(0, c.start, c.end, 10);
        SetCorrection(0, 2, 0, 0.002f);
        SetCorrection(0, 3, 0, 0.004f);
        SetCorrection(0, 10, 0, 0.05f);
        EXPECT_EQ(Apply(c.x, 0, 0, 0), c.steps);
    }
}

TEST_F(MapTest, AxisTableCorrectsOtherAxesOnlyWhereTheirMapIsInEffect) {
    MapAxis(0, 0, 100, 10);
    MapAxis(1, 0, 100, 10);
    SetCorrection(0, 2, 1, 0.010f);  // squareness: X at 20 moves Y by 0.01
    SetCorrection(0, 2, 2, 0.010f);  // Z has no map: never corrected
    EXPECT_EQ(Apply(20, 5, 1, 1), 5010);
    EXPECT_EQ(Apply(20, 5, 1, 2), 1000);
    g_AxisMap.axisInEffect[1] = 0;
    EXPECT_EQ(Apply(20, 5, 1, 1), 5000);
}

TEST_F(MapTest, MappedAxesRoundHalfAwayOthersTruncate) {
    MapAxis(0, -100, 100, 10);
    SetCorrection(0, 0, 0, 0.0005f);
    SetCorrection(0, 1, 0, 0.0005f);
    SetCorrection(0, 10, 0, -0.0005f);
    SetCorrection(0, 11, 0, -0.0005f);
    // Start -100: position 1 is cell 10 (distance 101), where the correction is -0.5 step.
    EXPECT_EQ(Apply(1.0f, 0, 0, 0), 1000 - 1);
    EXPECT_EQ(Apply(-99.0f, 0, 0, 0), -99000 + 1);
    g_AxisMap.axisInEffect[0] = 0;
    EXPECT_EQ(Apply(1.0f, 0, 0, 0), 1000);
    // A grid correction of half a step is truncated away.
    ResetCompensationMaps();
    g_GridMap.area = MapArea{1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 10, 10, 5, 10, 0.5f, 0};
    g_GridMap.Allocate();
    const float half[3] = {0.0005f, 0.0005f, 0.0005f};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) g_GridMap.SetCell(i, j, half);
    }
    EXPECT_EQ(Apply(5, 5, 1, 0), 5000);
    EXPECT_EQ(Apply(5, 5, 1, 2), 1000);
}

TEST_F(MapTest, SurfaceHeightsFromTheTriangleOfTheCell) {
    struct Case {
        const char* name;
        float originX;
        float x;
        float y;
        float band;
        std::int32_t z;
    } cases[] = {
        {"below the diagonal", 0, 5, 2, 0, 900},
        {"above it", 0, 2, 5, 0, 1200},
        {"a corner", 0, 10, 10, 0, 3000},
        {"inside the dead band", 0, 5, 2, 0.95f, 0},
        {"just outside it", 0, 5, 2, 0.85f, 900},
        {"beyond X + W", 0, 10.5f, 2, 0, 0},
        {"below Y", 0, 5, -0.5f, 0, 0},
        {"an area from X 100 counts from there", 100, 105, 2, 0, 900},
        {"and nothing before it", 100, 5, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCompensationMaps();
        MapSurface(c.originX);
        g_SurfaceMap.area.t = c.band;
        EXPECT_EQ(Apply(c.x, c.y, 0, 2), c.z);
        EXPECT_EQ(Apply(c.x, c.y, 0, 0), static_cast<std::int32_t>(c.x * 1000.0f));
    }
}

TEST_F(MapTest, SurfaceIsMeasuredFromTheWorkOffsets) {
    MapSurface();
    g_WorkOffset[0] = 50;
    EXPECT_EQ(Apply(55, 2, 0, 2), 900);
    EXPECT_EQ(Apply(5, 2, 0, 2), 0);
}

TEST_F(MapTest, SurfaceBeatsGrid) {
    MapSurface();
    g_GridMap.area = MapArea{1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 10, 10, 5, 10, 0.5f, 0};
    g_GridMap.Allocate();
    const float big[3] = {1, 1, 1};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) g_GridMap.SetCell(i, j, big);
    }
    EXPECT_EQ(Apply(5, 2, 1, 2), 1900);
    EXPECT_EQ(Apply(5, 2, 1, 0), 5000);
    g_SurfaceMap.area.inEffect = 0;
    EXPECT_EQ(Apply(5, 2, 1, 0), 6000);
    EXPECT_EQ(Apply(5, 2, 1, 2), 2000);
}

TEST_F(MapTest, GridFadesToTheEdgeRowBelowTheSurface) {
    g_GridMap.area = MapArea{1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 10, 10, 10, 10, 0.5f, 0};
    g_GridMap.Allocate();
    const float top[3] = {0, 0, 1};
    const float edge[3] = {0, 0, 3};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) g_GridMap.SetCell(i, j, top);
        g_GridMap.SetEdgeCell(i, edge);
    }
    // At w = 0 the edge term is edge - cell = 2, so the result is 1 - 2 = -1; at the
    // depth V it has faded to 0 and the cell's 1 stands; halfway it is 1 - 1.
    EXPECT_EQ(Apply(5, 5, 0, 2), -1000);
    EXPECT_EQ(Apply(5, 5, -10, 2), -10000 + 1000);
    EXPECT_EQ(Apply(5, 5, -5, 2), -5000);
    EXPECT_EQ(Apply(5, 5, 1, 2), 1000 + 1000);
}

TEST_F(MapTest, InversionFindsThePositionOfCorrectedSteps) {
    MapAxis(0, 0, 100, 10);
    SetCorrection(0, 2, 0, 0.002f);
    SetCorrection(0, 3, 0, 0.004f);
    MapSurface();
    std::int32_t wanted[app::kMaxAxes] = {};
    const float target[app::kMaxAxes] = {25, 2, 0.5f};
    ApplyCompensationMaps(target, kSteps, wanted);
    float positions[app::kMaxAxes] = {};
    InvertCompensationMaps(wanted, kSteps, positions);
    std::int32_t again[app::kMaxAxes] = {};
    ApplyCompensationMaps(positions, kSteps, again);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(again[axis], wanted[axis]) << axis;
        EXPECT_NEAR(positions[axis], target[axis], 0.001f) << axis;
    }
}

TEST_F(MapTest, InversionWithoutAgreementKeepsTheTwentiethRound) {
    // A correction of -2 per unit: each round takes the guess s to 2s + 1 (1, 3, 7, ...
    // 255); 511 is off the table and falls back to 1: a cycle of nine, so round 20
    // stands where round 2 did, at 7.
    MapAxis(0, 0, 500, 10);
    for (int k = 0; k < g_AxisMap.GetCount(0); ++k) SetCorrection(0, k, 0, -20.0f * static_cast<float>(k));
    const std::int32_t wanted[app::kMaxAxes] = {1000};
    float positions[app::kMaxAxes] = {};
    InvertCompensationMaps(wanted, kSteps, positions);
    EXPECT_FLOAT_EQ(positions[0], 7.0f);
}

TEST_F(MapTest, SplitMoveOverAnAxisTableEndsAtTheCorrectedSteps) {
    MapAxis(0, 0, 100, 10);
    SetCorrection(0, 1, 0, 0.020f);
    g_AxisMap.splitLength = 0.5f;
    FeedTo(10.0f, kUnset);
    const auto records = Queued();
    ASSERT_EQ(records.size(), 20u);
    int total = 0;
    for (const auto& r : records) total += r.steps[0];
    EXPECT_EQ(total, 10020);
    EXPECT_EQ(g_SegmentStartSteps[0], 10020);
    // The first piece ends at 0.5: a twentieth of cell 1's correction, one step.
    EXPECT_EQ(records[0].steps[0], 500 + 1);
}

TEST_F(MapTest, AfterAStopThePlannerHoldsTheInvertedCardPosition) {
    MapAxis(0, 0, 100, 10);
    SetCorrection(0, 2, 0, 0.002f);
    SetCorrection(0, 3, 0, 0.004f);
    FeedTo(30.0f, kUnset);
    ASSERT_EQ(g_SegmentEndSteps[0], 30004);
    // The card stopped at 25003 steps: X 25 with its correction of 3 steps.
    Store(Block(), shm::AxisPosition, 0, 25003);
    ResyncPositions();
    EXPECT_EQ(g_SegmentEndSteps[0], 25003);
    EXPECT_NEAR(g_AxisPosition[0], 25.0f, 0.0005f);
    std::int32_t again[app::kMaxAxes] = {};
    ApplyCompensationMaps(g_AxisPosition, kSteps, again);
    EXPECT_EQ(again[0], 25003);
}

}  // namespace
