// Ordering, scaling and rotation of the work file, and the ordering checked against a
// plain pass-over-the-file reading of its rule on random drawings.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "import/segment_steps.h"
#include "import_fixture.h"

namespace importtest {
namespace {

using import::ImportSegmentRecord;

// Builds one record. Input records leave used at 0, while the expected output of an ordering
// passes 1, because sorted records are written back with their mark set. For arcs, i and j are the
// centre's offsets from the start point, not its coordinates.
ImportSegmentRecord Seg(int code, int layer, float x1, float y1, float x2, float y2, float i = 0.0f,
                        float j = 0.0f, int used = 0) {
    ImportSegmentRecord r;
    r.code = code;
    r.used = used;
    r.layer = layer;
    r.startX = x1;
    r.startY = y1;
    r.endX = x2;
    r.endY = y2;
    r.i = i;
    r.j = j;
    return r;
}

class SegmentStepsTest : public ImportTest {
protected:
    import::WorkFiles Files() const { return {folder_ / "dxf.tmp", folder_ / "dxfsort.tmp", import::RecordForm::kDxf}; }

    // Mode "wb" truncates, so each call replaces the work file whole, and an empty list leaves a
    // file of no bytes.
    void WriteWork(const std::vector<ImportSegmentRecord>& records) {
        FILE* work = std::fopen((folder_ / "dxf.tmp").c_str(), "wb");
        for (const auto& r : records) import::WriteSegmentRecord(work, import::RecordForm::kDxf, r);
        std::fclose(work);
    }

    // Sends the records through the real files and returns what is then in the work file. The
    // checks are EXPECT because gtest's ASSERT macros can only be used in functions that return
    // void.
    std::vector<ImportSegmentRecord> Sorted(const std::vector<ImportSegmentRecord>& records) {
        WriteWork(records);
        import::ImportProgress progress;
        EXPECT_TRUE(import::SortSegments(Files(), progress));
        // The second file must have taken the work file's place; if it were still here, the sorted
        // result would not have been moved over.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "dxfsort.tmp"));
        return WorkRecords();
    }
};

TEST_F(SegmentStepsTest, OrderingChainsByTheFirstFitInFileOrder) {
    struct Case {
        const char* name;
        std::vector<ImportSegmentRecord> in;
        std::vector<ImportSegmentRecord> out;
    };
    // Ends join when half their distance is at most 0.001: a gap of 0.0019 gives 0.00095 and
    // joins, 0.0021 gives 0.00105 and does not. In the arc case the centre is (4 - 1, 0) = (3, 0);
    // after reversal the start is (2, 0), so i becomes 1 to keep that centre, and code 2 becomes
    // 3. In the last case the layer 0 records go first although a layer 1 record opens the file.
    const Case cases[] = {
        {"B comes first in the file and its end touches A's end; C opens a new chain",
         {Seg(1, 0, 0, 0, 1, 0), Seg(1, 0, 5, 5, 1, 0), Seg(1, 0, 1, 0, 1, 1)},
         {Seg(1, 0, 0, 0, 1, 0, 0, 0, 1), Seg(1, 0, 1, 0, 5, 5, 0, 0, 1), Seg(1, 0, 1, 0, 1, 1, 0, 0, 1)}},
        {"ends 0.0019 apart join",
         {Seg(1, 0, 0, 0, 1, 0), Seg(1, 0, 3, 3, 4, 4), Seg(1, 0, 1.0019f, 0, 2, 0)},
         {Seg(1, 0, 0, 0, 1, 0, 0, 0, 1), Seg(1, 0, 1.0019f, 0, 2, 0, 0, 0, 1), Seg(1, 0, 3, 3, 4, 4, 0, 0, 1)}},
        {"ends 0.0021 apart do not",
         {Seg(1, 0, 0, 0, 1, 0), Seg(1, 0, 3, 3, 4, 4), Seg(1, 0, 1.0021f, 0, 2, 0)},
         {Seg(1, 0, 0, 0, 1, 0, 0, 0, 1), Seg(1, 0, 3, 3, 4, 4, 0, 0, 1), Seg(1, 0, 1.0021f, 0, 2, 0, 0, 0, 1)}},
        {"a clockwise arc joined by its end turns counter-clockwise about the same centre",
         {Seg(1, 0, 0, 0, 2, 0), Seg(2, 0, 4, 0, 2, 0, -1, 0)},
         {Seg(1, 0, 0, 0, 2, 0, 0, 0, 1), Seg(3, 0, 2, 0, 4, 0, 1, 0, 1)}},
        {"the start is tried before the end of the same record",
         {Seg(1, 0, 0, 0, 1, 0), Seg(1, 0, 1, 0, 1, 0)},
         {Seg(1, 0, 0, 0, 1, 0, 0, 0, 1), Seg(1, 0, 1, 0, 1, 0, 0, 0, 1)}},
        {"equal ends far out join like any other",
         {Seg(1, 0, 0, 0, 2e9f, 2e9f), Seg(1, 0, 5, 5, 6, 6), Seg(1, 0, 2e9f, 2e9f, 3, 3)},
         {Seg(1, 0, 0, 0, 2e9f, 2e9f, 0, 0, 1), Seg(1, 0, 2e9f, 2e9f, 3, 3, 0, 0, 1), Seg(1, 0, 5, 5, 6, 6, 0, 0, 1)}},
        {"a chain never leaves its layer; the first layer is written whole first",
         {Seg(1, 1, 1, 0, 2, 0), Seg(1, 0, 0, 0, 1, 0), Seg(1, 0, 7, 7, 8, 8)},
         {Seg(1, 0, 0, 0, 1, 0, 0, 0, 1), Seg(1, 0, 7, 7, 8, 8, 0, 0, 1), Seg(1, 1, 1, 0, 2, 0, 0, 0, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The small tolerance leaves room for rounding in the recomputed centre offsets of a
        // reversed arc.
        ExpectRecords(Sorted(c.in), c.out, 1e-6f);
    }
}

// The rule read plainly: passes over the records from the start, as the file would be read.
std::vector<ImportSegmentRecord> PlainOrder(std::vector<ImportSegmentRecord> records) {
    std::vector<ImportSegmentRecord> out;
    // Half the distance is compared with 0.001, so ends up to 0.002 apart join. The sum is done in
    // float, and the random test compares exactly: a rounding difference that moved a gap across
    // the limit would change the order and fail it.
    const auto halfDistance = [](float x1, float y1, float x2, float y2) {
        return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)) / 2.0f;
    };
    // Starting at 0 makes the first chain prefer layer 0 wherever its records stand in the file.
    int layer = 0;
    for (;;) {
        // A new chain starts at the first unused record of the current layer.
        int first = -1;
        for (size_t k = 0; k < records.size() && first < 0; ++k) {
            if (!records[k].used && records[k].layer == layer) first = static_cast<int>(k);
        }
        // Runs only if the scan above found nothing, so the layer changes only once all its
        // records are used.
        for (size_t k = 0; k < records.size() && first < 0; ++k) {
            if (!records[k].used) first = static_cast<int>(k);
        }
        if (first < 0) return out;
        layer = records[first].layer;
        records[first].used = 1;
        ImportSegmentRecord current = records[first];
        out.push_back(current);
        // After each join the scan restarts at record 0, because the chain's end has moved and may
        // now fit an earlier record that was passed over. The chain ends when a whole pass finds
        // no fit.
        for (bool found = true; found;) {
            found = false;
            for (auto& r : records) {
                if (r.used || r.layer != layer) continue;
                // File order decides before the kind of fit: an earlier record that fits by its
                // end beats a later one that fits by its start. Only within one record does the
                // start come first.
                if (halfDistance(current.endX, current.endY, r.startX, r.startY) <= 0.001f) {
                    r.used = 1;
                    current = r;
                } else if (halfDistance(current.endX, current.endY, r.endX, r.endY) <= 0.001f) {
                    // Marked before it is copied, so the output record carries used = 1. The
                    // reversal then changes the copy alone, and the list keeps the record as it
                    // was read.
                    r.used = 1;
                    current = r;
                    import::ReverseSegment(current);
                } else {
                    continue;
                }
                out.push_back(current);
                found = true;
                break;
            }
        }
    }
}

TEST_F(SegmentStepsTest, OrderingMatchesThePlainRuleOnRandomDrawings) {
    // The fixed seed repeats the same sequence of random numbers on each run, so a failing drawing
    // can be reproduced by its number.
    std::mt19937 random(61);
    for (int drawing = 0; drawing < 40; ++drawing) {
        // Ends drawn from a few points, each nudged: some within the joining distance of
        // one another, some just outside it.
        std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
        // Between 6 and 12 points, rounded to whole coordinates from -3 to 3. Different points are
        // thus at least 1 apart, and only ends drawn from the same spot can join.
        std::vector<std::pair<float, float>> points(6 + drawing % 7);
        for (auto& p : points) p = {std::round(coordinate(random)), std::round(coordinate(random))};
        std::uniform_int_distribution<size_t> pick(0, points.size() - 1);
        // Two ends at one point can differ by up to 0.0032 along an axis, so the gaps fall on both
        // sides of the 0.002 limit.
        std::uniform_real_distribution<float> nudge(-0.0016f, 0.0016f);
        std::uniform_int_distribution<int> code(1, 3);
        // The upper bound runs through 0, 1 and 2, giving drawings of one, two and three layers in
        // turn.
        std::uniform_int_distribution<int> layer(0, drawing % 3);
        std::vector<ImportSegmentRecord> records;
        const int count = 20 + drawing * 5;
        for (int k = 0; k < count; ++k) {
            const auto a = points[pick(random)];
            const auto b = points[pick(random)];
            // C++ leaves the order in which these arguments are evaluated open, so compilers may
            // build different drawings from one seed. That does no harm, since the sorter and
            // PlainOrder are given the same list.
            records.push_back(Seg(code(random), layer(random), a.first + nudge(random), a.second + nudge(random),
                                  b.first + nudge(random), b.second + nudge(random), 0.5f, -0.25f));
        }
        SCOPED_TRACE("drawing " + std::to_string(drawing));
        // A tolerance of 0 asks for identical records, not merely the same order.
        ExpectRecords(Sorted(records), PlainOrder(records), 0.0f);
        // Stops at the first drawing that differs, so the output is not flooded by the later ones.
        if (HasFailure()) return;
    }
}

TEST_F(SegmentStepsTest, ScalingAndRotationMovePointsAndRebuildTheBox) {
    import::ImportProgress progress;
    WriteWork({Seg(1, 0, 0, 0, 2, 0)});
    import::DrawingBox box{0, 0, 2, 0};
    // Scaling is about the centre of the box, here (1, 0): x = 0 goes to 1 + (0 - 1) * 2 = -1, and
    // x = 2 goes to 3.
    ASSERT_TRUE(import::ScaleSegments(Files(), progress, box, 2.0f));
    ExpectRecords(WorkRecords(), {Seg(1, 0, -1, 0, 3, 0)});
    EXPECT_NEAR(box.minX, -1.0f, 1e-6f);
    EXPECT_NEAR(box.maxX, 3.0f, 1e-6f);
    EXPECT_NEAR(box.minY, 0.0f, 1e-6f);
    EXPECT_NEAR(box.maxY, 0.0f, 1e-6f);

    WriteWork({Seg(1, 0, 0, 0, 1, 0)});
    box = {0, 0, 1, 0};
    // Pivot 1 is the box's lower left corner, (0, 0), and positive angles turn counter-clockwise,
    // so (1, 0) lands on (0, 1).
    ASSERT_TRUE(import::RotateSegments(Files(), progress, box, 1, 90.0f));
    ExpectRecords(WorkRecords(), {Seg(1, 0, 0, 0, 0, 1)}, 1e-6f);
    EXPECT_NEAR(box.maxY, 1.0f, 1e-6f);

    // An arc keeps its centre offsets from its moved start.
    WriteWork({Seg(3, 0, 1, 0, 0, 1, -1, 0)});
    box = {-1, -1, 1, 1};
    // Pivot 5 is the box centre, here the origin. The offsets turn with the arc, from (-1, 0) to
    // (0, -1); added to the new start (0, 1), they still give a centre at the origin.
    ASSERT_TRUE(import::RotateSegments(Files(), progress, box, 5, 90.0f));
    ExpectRecords(WorkRecords(), {Seg(3, 0, 0, 1, -1, 0, 0, -1)});
}

TEST_F(SegmentStepsTest, RotationPivotsAreTheBoxPointsOfANumericKeypad) {
    // A half turn sends each point to twice the pivot minus itself.
    const float pivots[9][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}, {0, 4}, {1, 4}, {2, 4}};
    import::ImportProgress progress;
    // Pivot 6, for example, is (2, 2): the start (0, 0) goes to (4, 4) and the end (2, 4) to (2,
    // 0). Each pass writes the line and box again, because a rotation changes both.
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE("pivot " + std::to_string(k));
        WriteWork({Seg(1, 0, 0, 0, 2, 4)});
        import::DrawingBox box{0, 0, 2, 4};
        ASSERT_TRUE(import::RotateSegments(Files(), progress, box, k, 180.0f));
        const float px = pivots[k - 1][0];
        const float py = pivots[k - 1][1];
        ExpectRecords(WorkRecords(), {Seg(1, 0, 2 * px, 2 * py, 2 * px - 2, 2 * py - 4)}, 2e-6f);
    }
}

TEST_F(SegmentStepsTest, RotationOutsideItsRangeAndAnEmptyFileChangeNothing) {
    import::ImportProgress progress;
    const std::vector<ImportSegmentRecord> line = {Seg(1, 0, 0, 0, 1, 0)};
    // Both ends of the range are excluded. NAN makes every ordered comparison false, so a check
    // that only asks whether the angle is too small or too large would let it through. An angle
    // out of range is no failure: the step returns true and leaves the records as they were.
    for (float angle : {0.0f, 360.0f, -10.0f, NAN}) {
        WriteWork(line);
        import::DrawingBox box{0, 0, 1, 0};
        ASSERT_TRUE(import::RotateSegments(Files(), progress, box, 1, angle));
        ExpectRecords(WorkRecords(), line, 0.0f);
    }
    WriteWork(line);
    import::DrawingBox box{0, 0, 1, 0};
    // The angle is valid here, but the pivots run from 1 to 9, so 10 also means no rotation.
    ASSERT_TRUE(import::RotateSegments(Files(), progress, box, 10, 45.0f));
    ExpectRecords(WorkRecords(), line, 0.0f);

    // With no records, each of the three steps must still succeed and leave the file empty, even
    // with a box of no size.
    WriteWork({});
    box = {};
    ASSERT_TRUE(import::SortSegments(Files(), progress));
    ASSERT_TRUE(import::ScaleSegments(Files(), progress, box, 2.0f));
    ASSERT_TRUE(import::RotateSegments(Files(), progress, box, 5, 45.0f));
    EXPECT_TRUE(WorkRecords().empty());
}

TEST_F(SegmentStepsTest, AFailedReplaceOfTheWorkFileFailsTheStep) {
    // A second file on another file system cannot be renamed over the work file.
    testing_support::TempFolder elsewhere;
    const std::string shm = "/dev/shm";
    // Without this directory the failure cannot be provoked, so the test is reported as skipped
    // and not as passed.
    if (!std::filesystem::is_directory(shm)) GTEST_SKIP() << "no second file system";
    // The process number keeps test runs going on at the same time from sharing one file.
    const std::string second = shm + "/morvex_dxfsort_" + std::to_string(::getpid()) + ".tmp";
    WriteWork({Seg(1, 0, 0, 0, 1, 0)});
    import::ImportProgress progress;
    import::DrawingBox box{0, 0, 1, 0};
    const import::WorkFiles files{folder_ / "dxf.tmp", second, import::RecordForm::kDxf};
    EXPECT_FALSE(import::ScaleSegments(files, progress, box, 1.0f));
    // This file lies outside the test's own folder, so it is removed by hand.
    std::filesystem::remove(second);
    ExpectRecords(WorkRecords(), {Seg(1, 0, 0, 0, 1, 0)}) ;
}

}  // namespace
}  // namespace importtest
