// The laser scan output: each post-processing step on small grids, the output points,
// the converters read back by the tests' own readers, and the chain's files on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "digitize/laser_scan_output.h"
#include "platform/temp_folder.h"
#include "stl_reader.h"

namespace digitizetest {
namespace {

using laserprobe::ScanGrid;
using laserprobe::ScanHeader;
using laserprobe::ScanPoint;

// A grid of C × R points at x = column / perUnit, y = row, z from `height`.
ScanGrid Grid(int columns, int rows, float perUnit, const std::function<float(int c, int r)>& height) {
    ScanGrid grid;
    // Reference height 30 and unit code 2 make an output height plain 30 - z, with no unit
    // scaling. The tests below take their expected numbers from that.
    grid.header = {static_cast<float>(columns), static_cast<float>(rows), 1.0f, perUnit, 30.0f, 2.0f};
    grid.columns = columns;
    grid.rows = rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Points are stored line by line, so a point sits at column + row * columns. Each
            // starts with snr 1 and status 0, which counts as good.
            grid.points.push_back({static_cast<float>(c) / perUnit, static_cast<float>(r), height(c, r), 1.0f, 0.0f});
        }
    }
    // The bounds are held apart from the points, so a test that moves points in x must set minX
    // and maxX again itself.
    grid.minX = 0.0f;
    grid.maxX = static_cast<float>(columns - 1) / perUnit;
    grid.minY = 0.0f;
    grid.maxY = static_cast<float>(rows - 1);
    return grid;
}

std::vector<float> Heights(const ScanGrid& grid, int row) {
    std::vector<float> z;
    for (int c = 0; c < grid.columns; ++c) z.push_back(grid.points[static_cast<std::size_t>(c + row * grid.columns)].z);
    return z;
}

TEST(LaserScanOutputSteps, ReduceKeepsHeightsWithinTheTolerance) {
    // 1.005 is within 0.01 of 1.000 and takes its height. 1.020 is too far off and becomes the new
    // height to hold, which 1.025 then takes.
    const float row[] = {1.000f, 1.005f, 1.020f, 1.025f};
    ScanGrid grid = Grid(4, 1, 1.0f, [&](int c, int) { return row[c]; });
    laserprobe::ReduceHeights(grid, 0.01f);
    const std::vector<float> z = Heights(grid, 0);
    const float expected[] = {1.000f, 1.000f, 1.020f, 1.020f};
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(z[static_cast<std::size_t>(c)], expected[c]) << c;
}

TEST(LaserScanOutputSteps, InvertMirrorsXAndHeightsAboutTheReference) {
    ScanGrid grid = Grid(11, 1, 1.0f, [](int, int) { return 25.0f; });
    for (ScanPoint& p : grid.points) p.x += 2.0f;  // x 2 to 12
    grid.minX = 2.0f;
    grid.maxX = 12.0f;
    // x is mirrored between the bounds as minX + maxX - x, so 5 becomes 2 + 12 - 5 = 9. A height
    // is mirrored as 2 * 30 - z, so 25 becomes 35.
    laserprobe::InvertGrid(grid, 30.0f);
    EXPECT_FLOAT_EQ(grid.points[0].x, 12.0f);
    EXPECT_FLOAT_EQ(grid.points[3].x, 9.0f) << "x 5";
    EXPECT_FLOAT_EQ(grid.points[0].z, 35.0f);
}

TEST(LaserScanOutputSteps, FilterFillsWeakPointsFromTheirNeighboursOrKeepsThem) {
    ScanGrid grid = Grid(3, 3, 1.0f, [](int c, int r) { return static_cast<float>(c + 3 * r); });
    grid.points[4].snr = 0.5f;  // the centre, below 0.65
    laserprobe::FillHoles(grid, 0.65f);
    // Its eight neighbours 0..8 without 4: mean 4.
    EXPECT_FLOAT_EQ(grid.points[4].z, 4.0f);

    ScanGrid weak = Grid(2, 2, 1.0f, [](int c, int) { return 7.0f + static_cast<float>(c); });
    // The snr stays at 1, above the limit, so the status by itself makes these points weak.
    for (ScanPoint& p : weak.points) p.status = 1.0f;
    laserprobe::FillHoles(weak, 0.65f);
    EXPECT_FLOAT_EQ(weak.points[1].z, 8.0f) << "no good point anywhere: its own height";
}

TEST(LaserScanOutputSteps, OffsetShiftsEvenRowsByAFractionOfAPoint) {
    // The heights are 0, 1, 4, 9, with a different slope in each gap, so a shift by the wrong
    // fraction or towards the wrong neighbour shows up in the numbers.
    ScanGrid grid = Grid(4, 2, 50.0f, [](int c, int) { return static_cast<float>(c * c); });
    laserprobe::OffsetAlternateLines(grid, 0.01f);  // 0.5 of a point
    const std::vector<float> even = Heights(grid, 0);
    // Each height moves half way to the next one in its row: 0 to 1 gives 0.5, 1 to 4 gives 2.5, 4
    // to 9 gives 6.5. The last point has no next one to move towards.
    EXPECT_FLOAT_EQ(even[0], 0.5f);
    EXPECT_FLOAT_EQ(even[1], 2.5f);
    EXPECT_FLOAT_EQ(even[2], 6.5f);
    EXPECT_FLOAT_EQ(even[3], 9.0f) << "the last point keeps its height";
    // Rows count from 0, so row 1 is odd and stays as it was.
    const std::vector<float> odd = Heights(grid, 1);
    EXPECT_FLOAT_EQ(odd[1], 1.0f);
}

TEST(LaserScanOutputSteps, SmoothingWindowFollowsThePointDensity) {
    // The argument is points per unit of length: 50.1 gives a window of 3, 100 gives 5 and 200.2
    // gives 7. The widths are odd, so a window has its point in the middle.
    EXPECT_EQ(laserprobe::SmoothingWindow(501.0 / 10.0), 3);
    EXPECT_EQ(laserprobe::SmoothingWindow(1001.0 / 5.0), 7);
    EXPECT_EQ(laserprobe::SmoothingWindow(100.0), 5);
    // A spike in a flat 5 × 5 grid spreads over its window along and across the lines.
    ScanGrid grid = Grid(5, 5, 1.0f, [](int c, int r) { return c == 2 && r == 2 ? 9.0f : 0.0f; });
    // One point per unit gives a window of 3. Both means come from the unsmoothed heights and are
    // then averaged. Run one after the other, the two passes would leave 9 / 3 / 3 = 1 at the
    // centre instead of 3.
    laserprobe::SmoothHeights(grid);
    EXPECT_FLOAT_EQ(grid.points[12].z, 3.0f);  // (9/3 + 9/3) / 2
    EXPECT_FLOAT_EQ(grid.points[11].z, 1.5f);  // along: 3, across: its own 0
    EXPECT_FLOAT_EQ(grid.points[0].z, 0.0f);
}

TEST(LaserScanOutputPoints, HeightsFollowTheUnitAndRotationalPointsTurn) {
    // The height above is 30 - 12 = 18. Unit code 2 keeps it, code 1 divides it by 10 and code 0
    // by 25.4. The offset is added after the division, so it is already in output units.
    const ScanPoint measured{1.0f, 2.0f, 12.0f, 1.0f, 0.0f};
    ScanHeader header{};
    header.referenceHeight = 30.0f;
    header.unitCode = 2.0f;
    EXPECT_FLOAT_EQ(laserprobe::OutputPoint(measured, header, 5.0f).z, 23.0f);
    header.unitCode = 0.0f;
    EXPECT_FLOAT_EQ(laserprobe::OutputPoint(measured, header, 5.0f).z, 18.0f / 25.4f + 5.0f);
    header.unitCode = 1.0f;
    EXPECT_FLOAT_EQ(laserprobe::OutputPoint(measured, header, 0.0f).z, 1.8f);

    // In a rotational scan y is an angle in degrees and z a radius. At 90 degrees radius 10 lands
    // at y = 10, z = 0, and sign -1 turns it the other way to y = -10. x lies along the axis and
    // does not change.
    const ScanPoint turning{4.0f, 90.0f, 10.0f, 1.0f, 0.0f};
    const ScanPoint plus = laserprobe::RotatePoint(turning, 1);
    EXPECT_NEAR(plus.y, 10.0f, 1e-5);
    EXPECT_NEAR(plus.z, 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(plus.x, 4.0f);
    EXPECT_NEAR(laserprobe::RotatePoint(turning, -1).y, -10.0f, 1e-5);
}

TEST(LaserScanOutputPoints, BrowseChoosesTheTypeByExtension) {
    EXPECT_EQ(laserprobe::OutputTypeForName("/parts/part.csn"), laserprobe::kOutputCsn);
    EXPECT_EQ(laserprobe::OutputTypeForName("/parts/part.STL"), laserprobe::kOutputStl);
    EXPECT_EQ(laserprobe::OutputTypeForName("/parts/part.stlx"), laserprobe::kOutputStl) << "first three letters";
    EXPECT_EQ(laserprobe::OutputTypeForName("/parts/part.txt"), -1);
    // The dot here belongs to the folder. The file name has no extension of its own, so no type is
    // chosen.
    EXPECT_EQ(laserprobe::OutputTypeForName("/parts.stl/part"), -1);
}

class LaserScanOutputFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }
    // A file that cannot be opened reads as an empty string, so a comparison with the expected
    // text fails instead of the test crashing.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    testing_support::TempFolder folder_;
};

TEST_F(LaserScanOutputFiles, StlHasTwoFacetsPerCellWithTheGridsCorners) {
    const ScanGrid grid = Grid(4, 3, 1.0f, [](int c, int r) { return static_cast<float>(10 + c + r); });
    ASSERT_TRUE(laserprobe::WriteScanGrid(Path("scan.bin"), grid));
    laserprobe::ScanOutputRun run;
    run.dataFile = Path("scan.bin");
    run.outputFile = Path("scan.stl");
    run.postProcess = 0;
    ASSERT_EQ(laserprobe::RunScanOutput(run, nullptr), 1);
    std::vector<StlVertex> normals;
    const StlFile stl = ReadBinaryStl(Path("scan.stl"), &normals);
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    // Two facets for each cell, with 3 cells along a line and 2 across the lines: 12.
    ASSERT_EQ(stl.facets.size(), 2u * 3u * 2u);
    // With the stored normals zero, the order of a facet's corners is what tells its outer side.
    // The corners expected below run counter-clockwise seen from above, so their order matters as
    // much as their positions.
    for (const StlVertex& n : normals) EXPECT_EQ(n, (StlVertex{0, 0, 0}));
    // Cell (0, 0): (row 1, col 0), (row 0, col 0), (row 0, col 1); then (0, 1), (1, 1), (1, 0).
    const StlFacet expected[2] = {{{{0, 1, 19}, {0, 0, 20}, {1, 0, 19}}}, {{{1, 0, 19}, {1, 1, 18}, {0, 1, 19}}}};
    for (int f = 0; f < 2; ++f) {
        for (int v = 0; v < 3; ++v) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(stl.facets[static_cast<std::size_t>(f)][static_cast<std::size_t>(v)][static_cast<std::size_t>(k)],
                            expected[f][v][k], 1e-5)
                    << f << " " << v << " " << k;
            }
        }
    }
}

// A whole turn as the scan writes it: lines every 15 degrees from 0, the last the first
// line again at 360. In the model the last ring lies on the first, vertex for vertex, so
// the surface is closed all round and only the two ends of the part stay open, with or
// without the post-processing steps.
TEST_F(LaserScanOutputFiles, AFullTurnsModelIsClosedAtItsSeam) {
    constexpr int kColumns = 6;
    constexpr int kRows = 25;
    ScanGrid grid = Grid(kColumns, kRows, 10.0f, [](int c, int r) {
        const int line = r == kRows - 1 ? 0 : r;
        return static_cast<float>(20.0 - 0.3 * c - std::sin(line * 15.0 / 57.29577951308232));
    });
    grid.header.scanType = 2.0f;
    // Grid sets y to the row number, so this turns rows 0 to 24 into angles 0 to 360.
    for (ScanPoint& point : grid.points) point.y *= 15.0f;
    ASSERT_TRUE(laserprobe::WriteScanGrid(Path("turn.bin"), grid));
    for (const int postProcess : {0, 1}) {
        SCOPED_TRACE(postProcess ? "post-processed" : "as scanned");
        laserprobe::ScanOutputRun run;
        run.dataFile = Path("turn.bin");
        run.outputFile = Path("turn.stl");
        run.postProcess = postProcess;
        run.tolerance = 0.01f;
        ASSERT_EQ(laserprobe::RunScanOutput(run, nullptr), 1);
        const StlFile stl = ReadBinaryStl(Path("turn.stl"));
        ASSERT_TRUE(stl.wellFormed) << stl.problem;
        ASSERT_EQ(stl.facets.size(), 2u * (kColumns - 1) * (kRows - 1));
        const double ends[2] = {0.0, static_cast<double>((kColumns - 1) / 10.0f)};
        const TubeEdges open = OpenEdgesOfATube(stl.facets, ends);
        EXPECT_TRUE(open.stray.empty()) << open.stray.size() << " open edges off the part's ends, the first "
                                    << (open.stray.empty() ? "" : open.stray.front());
        // A ring has 24 edges, one between each pair of neighbouring lines, so the two ends give
        // 48. A seam that failed to meet would add stray edges along the length of the part.
        EXPECT_EQ(open.endEdges, 2 * (kRows - 1)) << "each end of the part is one ring";
    }
}

// Short of a whole turn the last ring stays where it was measured.
TEST_F(LaserScanOutputFiles, APartTurnKeepsItsLastRing) {
    // The lines lie at 0, 90 and 180 degrees with heights 20, 19 and 18, which come out as radii
    // 10, 11 and 12.
    ScanGrid grid = Grid(2, 3, 1.0f, [](int c, int r) { return 20.0f - static_cast<float>(r); });
    grid.header.scanType = 2.0f;
    for (ScanPoint& point : grid.points) point.y *= 90.0f;
    ASSERT_TRUE(laserprobe::WriteScanGrid(Path("part.bin"), grid));
    laserprobe::ScanOutputRun run;
    run.dataFile = Path("part.bin");
    run.outputFile = Path("part.stl");
    run.postProcess = 0;
    ASSERT_EQ(laserprobe::RunScanOutput(run, nullptr), 1);
    const StlFile stl = ReadBinaryStl(Path("part.stl"));
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    ASSERT_EQ(stl.facets.size(), 4u);
    // The second cell's first facet starts at row 2, column 0: at 180 degrees, radius 12.
    EXPECT_NEAR(stl.facets[2][0][1], 0.0, 1e-5);
    EXPECT_NEAR(stl.facets[2][0][2], -12.0, 1e-5);
}

TEST_F(LaserScanOutputFiles, CsnListsEveryPointInFileOrder) {
    // The heights 20, 21, 22, 23 come out as 30 - z + 1, that is 11, 10, 9, 8. Two points per unit
    // put the second column at x = 0.5.
    const ScanGrid grid = Grid(2, 2, 2.0f, [](int c, int r) { return static_cast<float>(20 + c + 2 * r); });
    ASSERT_TRUE(laserprobe::WriteScanGrid(Path("scan.bin"), grid));
    laserprobe::ScanOutputRun run;
    run.dataFile = Path("scan.bin");
    run.outputFile = Path("scan.csn");
    run.outputType = laserprobe::kOutputCsn;
    run.postProcess = 0;
    run.heightOffset = 1.0f;
    ASSERT_EQ(laserprobe::RunScanOutput(run, nullptr), 1);
    EXPECT_EQ(Read("scan.csn"),
              "0.000000,0.000000,11.000000\n0.500000,0.000000,10.000000\n"
              "0.000000,1.000000,9.000000\n0.500000,1.000000,8.000000\n");
}

// Each step writes its file beside the scan data; the converter reads the last. A step
// that cannot write fails the run, named in the status line, while the chain goes on.
TEST_F(LaserScanOutputFiles, TheChainLeavesEachStepsFileAndNamesAFailedStep) {
    const ScanGrid grid = Grid(5, 4, 1.0f, [](int c, int r) { return static_cast<float>(c + r); });
    ASSERT_TRUE(laserprobe::WriteScanGrid(Path("Scan.bin"), grid));
    laserprobe::ScanOutputRun run;
    run.dataFile = Path("Scan.bin");
    run.outputFile = Path("Scan.stl");
    // postProcess keeps its default here, which runs the steps. Inversion and a line offset are
    // asked for as well, so the run leaves all five files checked below.
    run.tolerance = 0.5f;
    run.invert = 1;
    run.lineOffset = 0.5f;
    std::vector<std::string> statuses;
    std::vector<int> percents;
    // Both callbacks hold references to the vectors above, so statuses and percents must outlive
    // progress.
    laserprobe::OutputProgress progress{[&](const std::string& s) { statuses.push_back(s); },
                                        [&](int p) { percents.push_back(p); }};
    ASSERT_EQ(laserprobe::RunScanOutput(run, &progress), 1);
    for (const char* suffix : {"t", "i", "f", "b", "s"}) {
        EXPECT_TRUE(std::filesystem::exists(Path(std::string("Scan.bin") + suffix))) << suffix;
    }
    EXPECT_EQ(statuses.front(), "Reducing Data...");
    EXPECT_EQ(statuses.back(), "Converting Data to STL...");
    // Five steps over 4 rows make 20 reports. One for each of the 20 points would make 100.
    EXPECT_LE(percents.size(), 20u) << "per row, not per point";

    // The smoothing step's file cannot be written: a folder stands in its place.
    std::filesystem::remove(Path("Scan.bins"));
    std::filesystem::create_directory(Path("Scan.bins"));
    statuses.clear();
    EXPECT_EQ(laserprobe::RunScanOutput(run, &progress), -1);
    // The failed step is named after the converter has run, so its message is the last one and is
    // not overwritten by the converter's own status.
    EXPECT_EQ(statuses.back(), "Failed: Smoothing Data...");
    EXPECT_TRUE(std::filesystem::exists(Path("Scan.stl")));

    run.dataFile = Path("missing.bin");
    EXPECT_EQ(laserprobe::RunScanOutput(run, nullptr), -1);
}

// A header that promises more lines than the file holds reads only the whole lines there.
TEST_F(LaserScanOutputFiles, AShortFileReadsOnlyTheLinesItHolds) {
    ScanGrid grid = Grid(3, 2, 1.0f, [](int, int) { return 1.0f; });
    // Only the header's count changes. The grid still has 2 rows, so 6 points are written.
    grid.header.lineCount = 1000.0f;
    ASSERT_TRUE(laserprobe::WriteScanGrid(Path("short.bin"), grid));
    ScanGrid back;
    ASSERT_TRUE(laserprobe::ReadScanGrid(Path("short.bin"), back));
    EXPECT_EQ(back.columns, 3);
    // The row count follows from the file size: 24 bytes of header, then 6 points of 20 bytes. A
    // line of 3 points takes 60 bytes, so the 120 bytes of points hold 2 lines, not 1000.
    EXPECT_EQ(back.rows, 2);
    EXPECT_EQ(back.points.size(), 6u);
}

}  // namespace
}  // namespace digitizetest
