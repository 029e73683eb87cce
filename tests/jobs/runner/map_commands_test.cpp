// The mapping commands in jobs, run onto the engine on the simulated card: the axis maps
// switched off and on, an axis table recorded point by point, the surface map's grid
// walked, the switches of a Simulate pass, and the errors of each.
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/state.h"
#include "machine_job_fixture.h"
#include "motion/compensation_maps.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"
#include "motion/maps/map_application.h"
#include "motion/maps/map_switches.h"

namespace runnertest {
namespace {

class MapCommandTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetCompensationMaps();
        ResetMapSwitches();
        std::fill(g_WorkOffset, g_WorkOffset + app::kMaxAxes, 0.0f);
        std::fill(g_LocalOffset, g_LocalOffset + app::kMaxAxes, 0.0f);
    }
    void TearDown() override {
        g_PreviewMode = 0;
        ResetCompensationMaps();
        ResetMapSwitches();
        std::fill(std::begin(g_HomingPending), std::end(g_HomingPending), 0);
        MachineJobTest::TearDown();
    }

    // `axis` gets a table from 0 to 100 by 10, in effect, with its file loaded.
    void MapAxis(int axis) {
        g_AxisMap.configured = 1;
        g_AxisMap.axisConfigured[axis] = 1;
        g_AxisMap.axisInEffect[axis] = 1;
        g_AxisMap.start[axis] = 0;
        g_AxisMap.end[axis] = 100;
        g_AxisMap.spacing[axis] = 10;
        g_AxisMap.Allocate();
        g_Positions.LoadAxisMaps();
    }
    static void SetCorrection(int axis, int k, int slot, float value) {
        float cell[app::kMaxAxes] = {};
        ASSERT_TRUE(g_AxisMap.GetCell(axis, k, cell));
        cell[slot] = value;
        ASSERT_TRUE(g_AxisMap.SetCell(axis, k, cell));
    }
    static float Cell(int axis, int k, int slot) {
        float cell[app::kMaxAxes] = {};
        g_AxisMap.GetCell(axis, k, cell);
        return cell[slot];
    }
    // The machine stands at `x`, `y`, `z` with the maps' corrections on the card.
    static void StandMapped(float x, float y, float z) {
        const float positions[app::kMaxAxes] = {x, y, z};
        std::int32_t steps[app::kMaxAxes] = {};
        ApplyCompensationMaps(positions, g_StepsPerUnit, steps);
        for (int axis = 0; axis < e2etest::kAxes; ++axis) {
            g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = positions[axis];
            g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps[axis];
            Store(g_SharedMemory, shm::AxisPosition, axis, steps[axis]);
        }
    }

    // The surface map of 20 by 10 at spacing 10 over X, Y, correcting Z, switched off.
    static void MapSurface() {
        g_SurfaceMap.area = MapArea{1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 20, 10, 0, 10, 0.5f, 0};
        g_SurfaceMap.Allocate();
    }
};

TEST_F(MapCommandTest, L600AloneMovesEachMappedAxisByMinusItsCorrection) {
    MapAxis(0);
    MapAxis(1);
    SetCorrection(0, 2, 0, 0.010f);   // X at 20: +10 steps on X
    SetCorrection(1, 3, 1, -0.020f);  // Y at 30: -20 steps on Y
    StandMapped(20, 30, 1);
    ASSERT_EQ(EngineSteps(0), 20010);
    ASSERT_EQ(EngineSteps(1), 29980);
    // An axis still waiting to be homed does not refuse the move that sheds a correction.
    g_HomingPending[0] = 1;
    ASSERT_EQ(RunLines("L600\n"), 0);
    EXPECT_EQ(EngineSteps(0), 20000);
    EXPECT_EQ(EngineSteps(1), 30000);
    EXPECT_EQ(EngineSteps(2), 1000);
    EXPECT_EQ(g_AxisMap.axisInEffect[0], 0);
    EXPECT_EQ(g_AxisMap.axisInEffect[1], 0);
    EXPECT_EQ(g_MapSwitchMove, 0);
    g_HomingPending[0] = 0;
    // L601 X takes X's correction up again at the next move over it.
    ASSERT_EQ(RunLines("L601 X\nG1 X20 F600\n"), 0);
    EXPECT_EQ(g_AxisMap.axisInEffect[0], 1);
    EXPECT_EQ(g_AxisMap.axisInEffect[1], 0);
    EXPECT_EQ(EngineSteps(0), 20010);
}

TEST_F(MapCommandTest, L600NamingOneAxisLeavesTheOthersOn) {
    MapAxis(0);
    MapAxis(1);
    SetCorrection(0, 2, 0, 0.010f);
    SetCorrection(1, 3, 1, -0.020f);
    StandMapped(20, 30, 0);
    ASSERT_EQ(RunLines("L600 Y\n"), 0);
    EXPECT_EQ(g_AxisMap.axisInEffect[0], 1);
    EXPECT_EQ(g_AxisMap.axisInEffect[1], 0);
    EXPECT_EQ(EngineSteps(0), 20010);
    EXPECT_EQ(EngineSteps(1), 30000);
}

TEST_F(MapCommandTest, ErrorsOfTheMapCommands) {
    struct Case {
        const char* name;
        bool mapX;
        bool recording;
        const char* line;
        int error;
    } cases[] = {
        {"no table at all", false, false, "L600\n", 54},
        {"no table to record", false, false, "L602 XX\n", 54},
        {"Y has no table", true, false, "L600 Y\n", 53},
        {"L602 of an axis without a table", true, false, "L602 XY\n", 53},
        {"L602 with one axis letter", true, false, "L602 X\n", 23},
        {"L602 with the first not an axis", true, false, "L602 QX\n", 23},
        {"a second recording", true, true, "L602 XX\n", 65},
        {"L603 without a recording", true, false, "L603\n", 66},
        {"L604 without a recording", true, false, "L604 N\n", 66},
        {"L605 without a recording", true, false, "L605\n", 66},
        {"L606 without V", true, true, "L606 N1\n", 23},
        {"L606 without N", true, true, "L606 V1\n", 23},
        {"no surface map", true, false, "L611\n", 77},
        {"L615 without a surface map", true, false, "L615 X1 Y1 A1\n", 77},
        {"no grid map", true, false, "L621\n", 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCompensationMaps();
        if (c.mapX) MapAxis(0);
        if (c.recording) g_AxisMap.BeginRecording(0, 0);
        EXPECT_EQ(RunLines(c.line), c.error);
    }
    ResetCompensationMaps();
    MapSurface();
    EXPECT_EQ(RunLines("L615 X1 Y1\n"), 23);
}

TEST_F(MapCommandTest, L602StartsAndEndsARecording) {
    MapAxis(0);
    g_AxisMap.axisInEffect[0] = 0;
    g_LocalOffset[1] = 0.25f;
    StandAt(0, 35.0f);
    StandAt(2, 2.0f);
    // X measured on itself: X moves to the table's first point, Y's offset stays.
    ASSERT_EQ(RunLines("L602 XX\n"), 0);
    EXPECT_EQ(g_AxisMap.RecordingAxis(), 0);
    EXPECT_EQ(EngineSteps(0), 0);
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 0.0f);
    EXPECT_FLOAT_EQ(g_LocalOffset[1], 0.25f);
    // L602 alone writes the table and ends the recording.
    g_AxisMap.SetCellValue(1, 0.0125f);
    ASSERT_EQ(RunLines("L602\n"), 0);
    EXPECT_EQ(g_AxisMap.RecordingAxis(), -1);
    const std::string file = ReadBack("XMAP.POS");
    EXPECT_NE(file.find("P=N1 A0.0125 B0.0000"), std::string::npos) << file;
    // X measured by Z (which needs a table of its own), without moving: Z now reads 0.
    MapAxis(2);
    StandAt(0, 35.0f);
    // (The job's end puts its local offsets back, so the offset shows within the job.)
    ASSERT_EQ(RunLines("L602 XZ M0\nG1 Z0 F600\n"), 0);
    EXPECT_EQ(EngineSteps(0), 35000);
    EXPECT_EQ(EngineSteps(2), 2000);
    EXPECT_EQ(g_AxisMap.measuredAxis, 2);
}

TEST_F(MapCommandTest, L603RecordsThenSteps) {
    MapAxis(0);
    MapAxis(2);
    g_AxisMap.axisInEffect[0] = g_AxisMap.axisInEffect[2] = 0;
    // Z measures X's errors: at X's second point Z is brought to 0.05 and recorded, then
    // S goes back to the first point.
    ASSERT_EQ(RunLines("L602 XZ\nL604 N\nG1 Z0.05 F600\nL603 S\n"), 0);
    EXPECT_FLOAT_EQ(Cell(0, 1, 2), 0.05f);
    EXPECT_EQ(EngineSteps(0), 0);
    EXPECT_EQ(g_AxisMap.currentCell, 0);
    // N wins over P; L605 records without moving; L606 writes a cell straight.
    ASSERT_EQ(RunLines("L603 N P\nL603 N P\nL605\nL606 N5 V-0.5\n"), 0);
    EXPECT_EQ(EngineSteps(0), 20000);
    EXPECT_EQ(g_AxisMap.currentCell, 2);
    EXPECT_FLOAT_EQ(Cell(0, 5, 2), -0.5f);
    EXPECT_NE(ReadBack("XMAP.POS").find("P=N5 A0.0000 B0.0000 C-0.5000"), std::string::npos);
}

TEST_F(MapCommandTest, L614WalksRowByRowBackToTheOrigin) {
    MapSurface();
    ASSERT_EQ(RunLines("L612\n"), 0);
    EXPECT_EQ(EngineSteps(0), 0);
    EXPECT_EQ(EngineSteps(1), 0);
    const std::vector<std::pair<int, int>> walk = {{10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}, {0, 0}};
    for (const auto& [x, y] : walk) {
        ASSERT_EQ(RunLines("L614\n"), 0);
        EXPECT_EQ(EngineSteps(0), x * 1000) << x << "," << y;
        EXPECT_EQ(EngineSteps(1), y * 1000) << x << "," << y;
    }
}

TEST_F(MapCommandTest, SurfaceHeightsAreStoredAndTheMapSwitched) {
    MapSurface();
    g_Positions.LoadSurfaceMap();
    g_LocalOffset[2] = 0.5f;
    StandAt(2, 1.75f);
    ASSERT_EQ(RunLines("L612\nL614\nL613\nL615 X2 Y1 A0.125\n"), 0);
    EXPECT_FLOAT_EQ(g_SurfaceMap.GetCell(1, 0), 1.25f);
    EXPECT_FLOAT_EQ(g_SurfaceMap.GetCell(2, 1), 0.125f);
    EXPECT_NE(ReadBack("SURFACEMAP.POS").find("P=X2 Y1 A0.1250"), std::string::npos);
    // L616 picks the height axis and the dead band only while the map is off.
    ASSERT_EQ(RunLines("L616 Z1 T0.01\n"), 0);
    EXPECT_EQ(g_SurfaceMap.area.axisC, 2);
    EXPECT_FLOAT_EQ(g_SurfaceMap.area.t, 0.01f);
    ASSERT_EQ(RunLines("L611\nL616 T0.5\n"), 0);
    EXPECT_EQ(g_SurfaceMap.area.inEffect, 1);
    EXPECT_FLOAT_EQ(g_SurfaceMap.area.t, 0.01f);
    ASSERT_EQ(RunLines("L610\n"), 0);
    EXPECT_EQ(g_SurfaceMap.area.inEffect, 0);
}

TEST_F(MapCommandTest, SimulateFlipsOnlyThePreviewSwitches) {
    MapAxis(0);
    MapSurface();
    g_GridMap.area = MapArea{1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 10, 10, 1, 10, 0.5f, 0};
    g_GridMap.Allocate();
    StandAt(0, 5.0f);
    EXPECT_EQ(SimulateLines("L611\nL621\nL600\nL602 XX\n"), 0);
    EXPECT_EQ(g_PreviewMapSwitches[motion::kPreviewSurfaceSwitch], 1);
    EXPECT_EQ(g_PreviewMapSwitches[motion::kPreviewGridSwitch], 1);
    EXPECT_EQ(g_PreviewMapSwitches[0], 0);
    EXPECT_EQ(g_SurfaceMap.area.inEffect, 0);
    EXPECT_EQ(g_GridMap.area.inEffect, 0);
    EXPECT_EQ(g_AxisMap.axisInEffect[0], 1);
    EXPECT_EQ(g_AxisMap.RecordingAxis(), -1);
    EXPECT_EQ(EngineSteps(0), 5000);
}

}  // namespace
}  // namespace runnertest
