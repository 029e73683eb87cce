// The compensation maps' files: XMAP.POS, SURFACEMAP.POS and GRIDMAP.POS read and written
// back, a header that no longer fits the settings, missing and unreadable files.
#include <filesystem>
#include <string>

#include "data/texts/message_queue.h"
#include "motion/compensation_maps.h"
#include "user_data_fixture.h"

namespace {

using apptest::DrainQueue;
using userdatatest::UserDataTest;

// S, E and M are start, end and spacing: from 0 to 30 by 10 gives the four cells N0 to N3. Numbers
// carry exactly the four decimals the saver writes, so the text can be compared byte for byte.
const std::string kXMap =
    "[Do Not Change This File]\n"
    "UNIT=IN\n"
    "HEADER=S0.0000 E30.0000 M10.0000\n"
    "P=N0 A0.0000 B0.0000 C0.0000 D0.0000 E0.0000 F0.0000\n"
    "P=N1 A0.0012 B-0.0030 C0.0000 D0.0000 E0.0000 F0.0000\n"
    "P=N2 A0.0025 B0.0000 C0.0100 D0.0000 E0.0000 F0.0000\n"
    "P=N3 A-0.0040 B0.0000 C0.0000 D0.0000 E0.0000 F0.5000\n";

// The 10 by 10 surface of spacing 10 over X, Y correcting Z: cells 0..1 each way.
std::string SurfaceFile(const char* unit, const char* cells) {
    // The numbers stay the same for either unit word; only their meaning changes. The settings a
    // test allocates must therefore be made from lengths in the same unit, or the header will not
    // match.
    return std::string("[Do Not Change This File]\nUNIT=") + unit +
           "\nHEADER=A0 B1 C2 X0.0000 Y0.0000 W10.0000 H10.0000 M10.0000 I0.5000\n" + cells;
}
// X runs fastest, then Y. The saver writes the cells in this order, which the byte comparison
// depends on.
const char* const kSurfaceCells =
    "P=X0 Y0 A0.0000\nP=X1 Y0 A1.0000\nP=X0 Y1 A2.0000\nP=X1 Y1 A-3.2500\n";

// The maps are globals that have to be configured and allocated before their file is loaded: the
// loader compares the file's header with these settings and takes cells only if they agree. They
// are cleared before and after each test so that no table is carried over.
class MapFilesTest : public UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        ResetCompensationMaps();
    }
    void TearDown() override {
        ResetCompensationMaps();
        UserDataTest::TearDown();
    }
    // Does the work of the settings file for the first axis only. Allocate comes last because the
    // number of cells follows from the range and spacing: 0 to 20 by 10 makes three.
    static void MapX(float start, float end, float spacing) {
        g_AxisMap.configured = 1;
        g_AxisMap.axisConfigured[0] = 1;
        g_AxisMap.axisInEffect[0] = 1;
        g_AxisMap.start[0] = start;
        g_AxisMap.end[0] = end;
        g_AxisMap.spacing[0] = spacing;
        g_AxisMap.Allocate();
    }
    // The surface's settings, in the current unit, from lengths in `unit`.
    static void MapSurface(int unit) {
        // Converts the lengths from the file's unit to the current one. For millimetres read in
        // inches the factor is about 0.03937, so the spacing of 10 is held as 0.3937. The axis
        // numbers among the values below are not lengths and take no factor.
        const float f = UnitFactor(unit, g_CurrentUnit);
        g_SurfaceMap.area = MapArea{1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 10 * f, 10 * f, 0, 10 * f, 0.5f * f, 0};
        g_SurfaceMap.Allocate();
    }
    static void MapGrid() {
        g_GridMap.area = MapArea{1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 10, 10, 2, 10, 0.5f, 0};
        g_GridMap.Allocate();
    }
    // Slot 0 is the letter A of a P line and slot 5 the letter F. The array starts at zero, so a
    // slot that GetCell leaves alone reads as 0.
    static float Cell(int k, int slot) {
        float cell[app::kMaxAxes] = {};
        g_AxisMap.GetCell(0, k, cell);
        return cell[slot];
    }
};

TEST_F(MapFilesTest, AxisMapReadsAndSavesBackByteForByte) {
    MapX(0, 30, 10);
    Write("XMAP.POS", kXMap);
    g_Positions.LoadAxisMaps();
    EXPECT_FLOAT_EQ(Cell(1, 0), 0.0012f);
    EXPECT_FLOAT_EQ(Cell(1, 1), -0.003f);
    EXPECT_FLOAT_EQ(Cell(3, 5), 0.5f);
    // The file has letters for six slots only; the one after them stays 0.
    EXPECT_FLOAT_EQ(Cell(3, 6), 0.0f);
    std::filesystem::remove(Path("XMAP.POS"));
    g_Positions.SaveAxisMap(0);
    EXPECT_EQ(Read("XMAP.POS"), kXMap);
}

TEST_F(MapFilesTest, AxisMapCellsOutsideTheTableAndMissingLettersAreHarmless) {
    MapX(0, 30, 10);
    // The table has cells 0 to 3, so N9 and N-1 must be dropped without touching memory outside
    // it. N2 has no A, which leaves slot 0 at 0 while B is still taken. The header matches by
    // value: S0 is as good as S0.0000.
    Write("XMAP.POS",
          "[Do Not Change This File]\nUNIT=IN\nHEADER=S0 E30 M10\nP=N9 A5\nP=N-1 A5\nP=N2 B0.25\n");
    g_Positions.LoadAxisMaps();
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Cell(k, 0), 0.0f) << k;
    EXPECT_FLOAT_EQ(Cell(2, 1), 0.25f);
}

TEST_F(MapFilesTest, AxisMapWithAnotherHeaderIsWrittenAnewWithZeroCells) {
    // The settings end at 20, the file at 30. Even the cells that would fit, such as N1 with its
    // 0.0012, are discarded, and the load itself rewrites the file with three zero cells.
    MapX(0, 20, 10);
    Write("XMAP.POS", kXMap);
    g_Positions.LoadAxisMaps();
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(Cell(k, 0), 0.0f) << k;
    EXPECT_EQ(Read("XMAP.POS"),
              "[Do Not Change This File]\nUNIT=IN\nHEADER=S0.0000 E20.0000 M10.0000\n"
              "P=N0 A0.0000 B0.0000 C0.0000 D0.0000 E0.0000 F0.0000\n"
              "P=N1 A0.0000 B0.0000 C0.0000 D0.0000 E0.0000 F0.0000\n"
              "P=N2 A0.0000 B0.0000 C0.0000 D0.0000 E0.0000 F0.0000\n");
}

TEST_F(MapFilesTest, MissingAxisAndSurfaceFilesAreCreatedAMissingGridIsNot) {
    MapX(0, 10, 10);
    g_Positions.LoadAxisMaps();
    EXPECT_EQ(Read("XMAP.POS"),
              "[Do Not Change This File]\nUNIT=IN\nHEADER=S0.0000 E10.0000 M10.0000\n"
              "P=N0 A0.0000 B0.0000 C0.0000 D0.0000 E0.0000 F0.0000\n"
              "P=N1 A0.0000 B0.0000 C0.0000 D0.0000 E0.0000 F0.0000\n");
    // Only the first axis is configured, so no file is made for the second.
    EXPECT_FALSE(std::filesystem::exists(Path("YMAP.POS")));
    MapSurface(app::kUnitInch);
    g_Positions.LoadSurfaceMap();
    EXPECT_EQ(Read("SURFACEMAP.POS"),
              SurfaceFile("IN", "P=X0 Y0 A0.0000\nP=X1 Y0 A0.0000\nP=X0 Y1 A0.0000\nP=X1 Y1 A0.0000\n"));
    MapGrid();
    g_Positions.LoadGridMap();
    EXPECT_FALSE(std::filesystem::exists(Path("GRIDMAP.POS")));
    // A missing grid file still counts as loaded, though nothing is written for it.
    EXPECT_EQ(g_Positions.m_GridMapLoaded, 1);
}

TEST_F(MapFilesTest, SurfaceMapReadsAndSavesBackByteForByte) {
    struct Case {
        const char* name;
        int machineUnit;
        int currentUnit;
        const char* word;
    } cases[] = {
        {"inch", app::kUnitInch, app::kUnitInch, "IN"},
        {"millimetres read in inches", app::kUnitMillimetre, app::kUnitInch, "MM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCompensationMaps();
        g_MachineUnit = c.machineUnit;
        g_CurrentUnit = c.currentUnit;
        // Lengths are given in the file's unit and held in the current one, so the header read
        // from the file agrees with the settings after conversion.
        MapSurface(c.machineUnit);
        const std::string text = SurfaceFile(c.word, kSurfaceCells);
        Write("SURFACEMAP.POS", text);
        g_Positions.LoadSurfaceMap();
        // In the millimetre case -3.25 is held as about -0.128 inch. The save has to turn it back
        // so exactly that four decimals print -3.2500 again.
        EXPECT_FLOAT_EQ(g_SurfaceMap.GetCell(1, 1), -3.25f * UnitFactor(c.machineUnit, c.currentUnit));
        std::filesystem::remove(Path("SURFACEMAP.POS"));
        g_Positions.SaveSurfaceMap();
        EXPECT_EQ(Read("SURFACEMAP.POS"), text);
    }
}

TEST_F(MapFilesTest, SurfaceMapWithAnotherHeaderIsWrittenAnewWithZeroCells) {
    MapSurface(app::kUnitInch);
    // The file says I0.5000. The cell layout is unchanged by this, yet one differing header value
    // is enough to discard all cells.
    g_SurfaceMap.area.i = 0.25f;
    Write("SURFACEMAP.POS", SurfaceFile("IN", kSurfaceCells));
    g_Positions.LoadSurfaceMap();
    EXPECT_FLOAT_EQ(g_SurfaceMap.GetCell(1, 0), 0.0f);
    const std::string written = Read("SURFACEMAP.POS");
    EXPECT_NE(written.find("I0.2500\nP=X0 Y0 A0.0000\nP=X1 Y0 A0.0000\n"), std::string::npos) << written;
}

TEST_F(MapFilesTest, GridMapReadsCellsAndEdgeCells) {
    MapGrid();
    // U lines fill the edge cells and P lines the cells proper, each with the values A, B and C in
    // slots 0 to 2. X1000 lies far outside the table and has to be ignored.
    Write("GRIDMAP.POS",
          "[Do Not Change This File]\nUNIT=IN\n"
          "HEADER=A0 B1 C2 X0.0000 Y0.0000 Z0.0000 W10.0000 H10.0000 V2.0000 M10.0000\n"
          "U=X1 A0.1 B0.2 C0.3\nP=X1 Y1 A1 B2 C3\nP=X1000 Y0 A9\n");
    g_Positions.LoadGridMap();
    EXPECT_FLOAT_EQ(g_GridMap.GetEdgeCell(1, 2), 0.3f);
    EXPECT_FLOAT_EQ(g_GridMap.GetCell(1, 1, 1), 2.0f);
    // A header that differs stops the reading: nothing after it is taken.
    ResetCompensationMaps();
    MapGrid();
    // The file says V2.0000, so the loader stops at the header and the cell that gave 2.0 above
    // stays 0. Unlike an axis or surface map, this test expects no rewritten file.
    g_GridMap.area.v = 3;
    g_Positions.LoadGridMap();
    EXPECT_FLOAT_EQ(g_GridMap.GetCell(1, 1, 1), 0.0f);
}

TEST_F(MapFilesTest, UnreadableMapFilesAreReportedAndNeverOverwritten) {
    MapX(0, 10, 10);
    MapSurface(app::kUnitInch);
    // A folder under the file's name exists but cannot be opened as a file, for root as well. The
    // loaded flags stay 0, and the saves that follow must leave the folders in place.
    std::filesystem::create_directory(Path("XMAP.POS"));
    std::filesystem::create_directory(Path("SURFACEMAP.POS"));
    DrainQueue();
    g_Positions.LoadAxisMaps();
    g_Positions.LoadSurfaceMap();
    g_Positions.SaveAxisMap(0);
    g_Positions.SaveSurfaceMap();
    EXPECT_TRUE(std::filesystem::is_directory(Path("XMAP.POS")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("SURFACEMAP.POS")));
    EXPECT_EQ(g_Positions.m_AxisMapLoaded[0], 0);
    EXPECT_EQ(g_Positions.m_SurfaceMapLoaded, 0);
}

}  // namespace
