// The STL export of scan.bin, run by L804 through the job runner and read back by the
// tests' own STL reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "probe_fixture.h"
#include "stl_reader.h"

namespace digitizetest {
namespace {

class StlExportTest : public ProbeJobTest {
protected:
    // scan.bin of a grid whose node (r, c) lies at (c, r) with height 10 r + c; only the
    // first `nodesWritten` nodes when given.
    void WriteGrid(int columns, int rows, int nodesWritten = -1) {
        std::ofstream out(folder_.Path() + "/scan.bin", std::ios::binary);
        const std::int32_t counts[2] = {columns, rows};
        out.write(reinterpret_cast<const char*>(counts), sizeof counts);
        const int nodes = nodesWritten < 0 ? columns * rows : nodesWritten;
        for (int n = 0; n < nodes; ++n) {
            const float node[3] = {static_cast<float>(n % columns), static_cast<float>(n / columns),
                                   static_cast<float>(10 * (n / columns) + n % columns)};
            out.write(reinterpret_cast<const char*>(node), sizeof node);
        }
    }
    void WriteNodes(int columns, int rows, const std::vector<std::array<float, 3>>& nodes) {
        std::ofstream out(folder_.Path() + "/scan.bin", std::ios::binary);
        const std::int32_t counts[2] = {columns, rows};
        out.write(reinterpret_cast<const char*>(counts), sizeof counts);
        for (const auto& node : nodes) out.write(reinterpret_cast<const char*>(node.data()), sizeof node);
    }
    std::string InFolder(const std::string& name) const { return folder_.Path() + "/" + name; }
    // The cells (lowest x, lowest y of a facet) of every facet of the files.
    static std::multiset<std::pair<int, int>> Cells(const std::vector<StlFacet>& facets) {
        std::multiset<std::pair<int, int>> cells;
        for (const StlFacet& f : facets) {
            const double x = std::min({f[0][0], f[1][0], f[2][0]});
            const double y = std::min({f[0][1], f[1][1], f[2][1]});
            cells.insert({static_cast<int>(x), static_cast<int>(y)});
        }
        return cells;
    }
};

TEST_F(StlExportTest, TwoByTwoGivesTwoFacetsInTheirCornerOrder) {
    WriteGrid(2, 2);
    ASSERT_EQ(Run("L804 S1"), 0);
    const StlFile stl = ReadStl(InFolder("scan.stl"));
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    ASSERT_EQ(stl.facets.size(), 2u);
    // (P10, P00, P01) and (P01, P11, P10): P10 is node (1, 0) at x 0, y 1, height 10.
    const StlFacet first = {StlVertex{0, 1, 10}, StlVertex{0, 0, 0}, StlVertex{1, 0, 1}};
    const StlFacet second = {StlVertex{1, 0, 1}, StlVertex{1, 1, 11}, StlVertex{0, 1, 10}};
    EXPECT_EQ(stl.facets[0], first);
    EXPECT_EQ(stl.facets[1], second);
}

struct TileCase {
    const char* name;
    int side;
    int tiles;
    size_t facets;
};

// Every cell goes into exactly one tile, the cells left over by the division into the
// last tile row and column.
TEST_F(StlExportTest, TilesTogetherHoldEveryCellOnce) {
    const TileCase cases[] = {
        {"5 x 5 in 2 x 2 tiles", 5, 2, 32},
        {"6 x 6 in 2 x 2 tiles", 6, 2, 50},
        {"8 x 8 in 3 x 3 tiles", 8, 3, 98},
    };
    for (const TileCase& c : cases) {
        WriteGrid(c.side, c.side);
        ASSERT_EQ(Run("L804 S" + std::to_string(c.tiles)), 0) << c.name;
        std::vector<StlFacet> all;
        for (int i = 0; i < c.tiles; ++i) {
            for (int j = 0; j < c.tiles; ++j) {
                const std::string name = "scan_" + std::to_string(i) + "_" + std::to_string(j) + ".stl";
                const StlFile stl = ReadStl(InFolder(name));
                ASSERT_TRUE(stl.wellFormed) << c.name << " " << name << ": " << stl.problem;
                all.insert(all.end(), stl.facets.begin(), stl.facets.end());
            }
        }
        EXPECT_EQ(all.size(), c.facets) << c.name;
        const auto cells = Cells(all);
        for (int y = 0; y < c.side - 1; ++y) {
            for (int x = 0; x < c.side - 1; ++x) EXPECT_EQ(cells.count({x, y}), 2u) << c.name << " cell " << x << "," << y;
        }
    }
}

TEST_F(StlExportTest, AGridSmallerThanItsTilesGivesNotice44AndNoFile) {
    WriteGrid(2, 2);
    ASSERT_EQ(Run("L804 S3"), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>({"Creating Probe Scan Output File"}));
    EXPECT_FALSE(ProgramFileExists("scan_0_0.stl"));
    EXPECT_FALSE(ProgramFileExists("scan.stl"));
}

// A scan stopped early leaves nodes past the end of the file: their cells are left out.
TEST_F(StlExportTest, CellsWithACornerPastTheEndOfTheFileAreLeftOut) {
    WriteGrid(3, 3, 5);
    ASSERT_EQ(Run("L804 S1"), 0);
    const StlFile stl = ReadStl(InFolder("scan.stl"));
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    EXPECT_EQ(Cells(stl.facets), (std::multiset<std::pair<int, int>>{{0, 0}, {0, 0}}));
}

TEST_F(StlExportTest, ARotaryFirstAxisWrapsTheHeightsAroundIt) {
    g_AxisKinds[0] = app::kAxisKindRotary;
    g_AutoDigitizeSettings.axisA = 0;
    g_ProbeSettings.direction = -1;
    WriteNodes(2, 2, {{90, 0, 2}, {0, 0, 2}, {90, 1, 2}, {0, 1, 2}});
    ASSERT_EQ(Run("L804 S1"), 0);
    const StlFile stl = ReadStl(InFolder("scan.stl"));
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    ASSERT_EQ(stl.facets.size(), 2u);
    const StlVertex p00 = stl.facets[0][1];
    EXPECT_NEAR(p00[0], -2.0, 1e-5);
    EXPECT_NEAR(p00[1], 0.0, 1e-6) << "the second axis stays as measured";
    EXPECT_NEAR(p00[2], 0.0, 1e-5);
}

// L804 exports again under a new name: a name without a folder lands in the program
// folder, one with a folder in that folder.
TEST_F(StlExportTest, L804ReexportsUnderTheNameAndTileCountItIsGiven) {
    WriteGrid(4, 4);
    std::filesystem::create_directory(InFolder("out"));
    ASSERT_EQ(Run("L804 S2 N\"part.stl\""), 0);
    ASSERT_EQ(Run("L804 N\"" + InFolder("out") + "\\\\part.stl\""), 0);
    for (const char* name : {"part_0_0.stl", "part_0_1.stl", "part_1_0.stl", "part_1_1.stl"}) {
        EXPECT_TRUE(ReadStl(InFolder(name)).wellFormed) << name;
        EXPECT_TRUE(ReadStl(InFolder(std::string("out/") + name)).wellFormed) << name;
    }
    EXPECT_EQ(g_AutoDigitizeSettings.tileCount, 2);
}

TEST_F(StlExportTest, MissingScanFileAndBadTileCountsAreReported) {
    ASSERT_EQ(Run("L804 S1"), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>({"File Not Found - " + InFolder("scan.bin")}));
    for (const char* line : {"L804 S9", "L804 S0"}) EXPECT_EQ(Run(line), 3) << line;
    EXPECT_EQ(g_AutoDigitizeSettings.tileCount, 1) << "a refused count is not kept";
}

}  // namespace
}  // namespace digitizetest
