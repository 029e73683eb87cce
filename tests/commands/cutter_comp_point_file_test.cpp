// The probe-radius offset of a digitizing point file: the points offset as one chain of
// moves, the lift added, every other byte of each record kept, and a failed offset that
// leaves the file exactly as it was.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/state/digitize_record.h"
#include "cutter_comp_fixture.h"

namespace interptest {
namespace {

constexpr float kProbeHeight = -1.0f;
constexpr float kOtherAxis = 7.0f;

DigitizeRecord LineRecord(float x, float y) {
    DigitizeRecord record{};
    record.Code = app::kDigitizeLine;
    for (float& value : record.Axis) value = app::kDigitizeUnset;
    record.Axis[0] = x;
    record.Axis[1] = y;
    record.Axis[2] = kProbeHeight;
    record.Axis[3] = kOtherAxis;
    record.I = app::kDigitizeUnset;
    record.J = app::kDigitizeUnset;
    record.Closed = 1;
    return record;
}

class PointFileTest : public CutterCompTest {
protected:
    std::string Path() const { return folder_.Path() + "/temp.bin"; }

    // Writes the records as raw memory with no header, so the file size is a multiple of the
    // record size. Opening for output truncates, which lets a loop reuse the same path, and the
    // stream closes on return, before the code under test opens the file.
    void WriteRecords(const std::vector<DigitizeRecord>& records) const {
        std::ofstream out(Path(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(records.data()),
                  static_cast<std::streamsize>(records.size() * sizeof(DigitizeRecord)));
    }

    // A file that cannot be opened gives an empty string here, not an error.
    std::string Bytes() const {
        std::ifstream in(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The record count comes from the file size, with a partial record at the end dropped by the
    // integer division. Copying through memcpy avoids reading the string's bytes through a record
    // pointer.
    std::vector<DigitizeRecord> ReadRecords() const {
        const std::string bytes = Bytes();
        std::vector<DigitizeRecord> records(bytes.size() / sizeof(DigitizeRecord));
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(DigitizeRecord));
        return records;
    }

    // Counts the folder's entries before and after a call, so a working copy left beside the point
    // file shows as one entry more.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}));
    }

    // Each point's fourth axis holds its place in the file, so a record written from
    // another point's shows.
    static std::vector<DigitizeRecord> ClosedSquare() {
        // The last point repeats the first, so five records describe four sides, run
        // counter-clockwise from the origin.
        std::vector<DigitizeRecord> square = {LineRecord(0, 0), LineRecord(10, 0), LineRecord(10, 10), LineRecord(0, 10), LineRecord(0, 0)};
        for (std::size_t i = 0; i < square.size(); ++i) square[i].Axis[3] = kOtherAxis + static_cast<float>(i);
        return square;
    }
};

struct SquareCase {
    const char* name;
    int sign1;
    int sign2;
    std::vector<std::array<float, 2>> points;  // worked out by hand
};

// With radius 0.1 the first side runs along +X, so its right is -Y and the start (0, 0) goes to
// (0, -0.1). The corner (10, 0) moves on both axes, to (10.1, -0.1). The last side runs along -Y,
// so the end goes to (-0.1, 0). Start and end are shifted by their own side alone and no longer
// meet, although the input was closed.
TEST_F(PointFileTest, ASquareIsOffsetOutsideOrInsideByTheSignsWithTheLiftAdded) {
    const std::vector<SquareCase> cases = {
        // Opposite signs keep the radius: to the right of travel, outside this square.
        {"outside", 1, -1, {{0.0f, -0.1f}, {10.1f, -0.1f}, {10.1f, 10.1f}, {-0.1f, 10.1f}, {-0.1f, 0.0f}}},
        {"inside", -1, -1, {{0.0f, 0.1f}, {9.9f, 0.1f}, {9.9f, 9.9f}, {0.1f, 9.9f}, {0.1f, 0.0f}}},
    };
    for (const SquareCase& c : cases) {
        // The offset rewrites the file in place, so the second case needs a fresh square and not
        // the first case's result.
        WriteRecords(ClosedSquare());
        const std::size_t files = FilesInFolder();
        // The last argument, 2, goes with the lift: Axis[2] rises by the radius, from -1 to -0.9.
        // The end-record test passes -1 there and the height stays.
        ASSERT_EQ(g_CutterComp.OffsetPointFile(Path().c_str(), 0.1f, 0, 1, 2, c.sign1, c.sign2, 2), 1) << c.name;
        const std::vector<DigitizeRecord> records = ReadRecords();
        // This has to stop the test on a mismatch, since the loop below indexes the expected
        // points by record number.
        ASSERT_EQ(records.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_NEAR(records[i].Axis[0], c.points[i][0], 1e-5f) << c.name << " point " << i;
            EXPECT_NEAR(records[i].Axis[1], c.points[i][1], 1e-5f) << c.name << " point " << i;
            EXPECT_FLOAT_EQ(records[i].Axis[2], kProbeHeight + 0.1f) << c.name << " point " << i;
            // Everything else of the record is the point's own.
            DigitizeRecord rest = records[i];
            // The three moved axes are zeroed on both sides, so any point can stand in for the
            // original once Axis[3] carries its place, 7 for the first up to 11 for the last. What
            // remains must match bit for bit, unset values included.
            DigitizeRecord original = LineRecord(0, 0);
            original.Axis[3] = kOtherAxis + static_cast<float>(i);
            rest.Axis[0] = rest.Axis[1] = rest.Axis[2] = 0.0f;
            original.Axis[0] = original.Axis[1] = original.Axis[2] = 0.0f;
            EXPECT_EQ(std::memcmp(&rest, &original, sizeof rest), 0) << c.name << " point " << i;
        }
        EXPECT_EQ(FilesInFolder(), files) << c.name;
    }
    EXPECT_FALSE(g_CutterComp.IsActive());
}

// Seven records go in and five come out: neither the end record nor the point behind it is written
// back. Were (50, 50) taken as a point, the count would show it.
TEST_F(PointFileTest, TheListEndsAtItsEndRecord) {
    std::vector<DigitizeRecord> records = ClosedSquare();
    DigitizeRecord end = LineRecord(app::kDigitizeUnset, app::kDigitizeUnset);
    end.Code = app::kDigitizeBreak;
    records.push_back(end);
    records.push_back(LineRecord(50, 50));  // a deleted point behind the end record
    WriteRecords(records);
    ASSERT_EQ(g_CutterComp.OffsetPointFile(Path().c_str(), 0.1f, 0, 1, 2, 1, -1, -1), 1);
    const std::vector<DigitizeRecord> offset = ReadRecords();
    ASSERT_EQ(offset.size(), 5u);
    EXPECT_FLOAT_EQ(offset[4].Axis[2], kProbeHeight);  // no lift asked for
}

// Each case fails for a different reason: a Y value missing in the middle of the chain, a single
// point that gives no direction of travel, and an X index of 3 in place of 0. The whole file is
// compared, so a partly written result would be caught too.
TEST_F(PointFileTest, AFailedOffsetLeavesTheFileByteForByteAndNothingBesideIt) {
    struct FailCase {
        const char* name;
        std::vector<DigitizeRecord> records;
        int xValue;
    };
    std::vector<DigitizeRecord> unset = ClosedSquare();
    unset[2].Axis[1] = app::kDigitizeUnset;
    const std::vector<FailCase> cases = {
        {"unset value", unset, 0},
        {"one point", {LineRecord(1, 1)}, 0},
        {"value out of range", ClosedSquare(), 3},
    };
    for (const FailCase& c : cases) {
        WriteRecords(c.records);
        const std::string before = Bytes();
        const std::size_t files = FilesInFolder();
        EXPECT_EQ(g_CutterComp.OffsetPointFile(Path().c_str(), 0.1f, c.xValue, 1, 2, 1, -1, 2), 0) << c.name;
        EXPECT_EQ(Bytes(), before) << c.name;
        EXPECT_EQ(FilesInFolder(), files) << c.name;
    }
    // A file that does not exist returns 0 like the other failures.
    EXPECT_EQ(g_CutterComp.OffsetPointFile((folder_.Path() + "/missing.bin").c_str(), 0.1f, 0, 1, 2, 1, -1, 2), 0);
}

}  // namespace
}  // namespace interptest
