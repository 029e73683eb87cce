// The draw file: its bytes, the reuse rule, reading in order and the file's life.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/settings/settings_limits.h"
#include "platform/temp_folder.h"
#include "ui/core/viewer/draw_file.h"

namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector.
std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The width written is that of the argument's type, so integers are passed as std::int32_t to fill
// exactly four bytes. Copying the bytes avoids any alignment need; the caller must keep offset
// plus size within the vector.
template <class T>
void Put(std::vector<char>& bytes, int offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Settings as a recording would take them, distinct per field so a misplaced one shows.
DrawFileHeader Settings() {
    // Starts from the empty header, so a field not set below keeps the value it has there.
    DrawFileHeader h = EmptyDrawHeader();
    for (int axis = 0; axis < 3; ++axis) {
        h.localOffset[axis] = 1.0f + axis;
        h.workOffset[axis] = 4.0f + axis;
        h.scaleFactor[axis] = 1.0f;
        h.scaleCentre[axis] = 7.0f + axis;
        h.startPosition[axis] = 10.0f + axis;
    }
    h.rotation[0] = 0.5f;
    h.rotation[1] = 0.25f;
    h.rotation[2] = 30.0f;
    h.distanceMode = 'Z';
    h.autoView = 1;
    h.unit = 2;
    h.minRunUp = 0.125f;
    h.runUp = 3;
    h.rasterDirection = 2;
    h.trimBlanks = 1;
    h.knifeOn = 1;
    h.knifeMode = 2;
    h.knifeA = 15.0f;
    h.knifeZ = 0.2f;
    h.knifeP = -0.1f;
    h.tools[0] = 4;
    h.tools[1] = 7;
    return h;
}

class DrawFileTest : public ::testing::Test {
protected:
    // Delete also receives the folder in which the tests later look for draw.tmp. No other call on
    // file_ in this fixture is given it, so it comes before the first Open.
    void SetUp() override {
        job_ = folder_.Write("PART.TAP", "G0 X1\nG1 Y1\n");
        file_.Delete(folder_.Path().c_str());
    }
    void Record(const DrawFileHeader& settings, int segments) {
        // Open returns true when it reuses the existing file, so false means that a new recording
        // has begun. A failure here leaves only this helper, not the test that called it.
        ASSERT_FALSE(file_.Open(job_.c_str(), settings));
        // Segment n runs from x = n to x = n + 1, rapid for even n and feed for odd n. The start x
        // therefore tells which record was read.
        for (int n = 0; n < segments; ++n) {
            const float start[4] = {float(n), 0.0f, 0.0f, 0.0f};
            const float end[4] = {float(n + 1), 2.0f, -1.0f, 0.0f};
            file_.Append(n % 2 == 0 ? kDrawRapid : kDrawFeed, start, end);
        }
        // 0 marks the recording as complete; after any other outcome the file would not be reused.
        file_.Finish(0);
    }

    testing_support::TempFolder folder_;
    std::string job_;
    CViewDispFile file_;
};

TEST_F(DrawFileTest, HeaderAndRecordsAreTheTablesBytes) {
    Record(Settings(), 2);
    const std::vector<char> bytes = FileBytes(folder_ / "draw.tmp");
    // A header of 428 bytes, then 36 for each record: a kind of 4 bytes and eight floats for the
    // start and end points.
    ASSERT_EQ(bytes.size(), 428u + 2 * 36u);

    std::vector<char> expected(428 + 2 * 36, 0);
    // The path fills the front of the header, and the bytes from its end up to offset 260 must be
    // zero.
    std::memcpy(expected.data(), job_.c_str(), job_.size());
    std::int32_t size = 0, created = 0, written = 0;
    ASSERT_TRUE(ReadJobFileStatus(job_.c_str(), size, created, written));
    // Two lines of six bytes each, counting the line ends.
    EXPECT_EQ(size, 12);
    Put(expected, 260, size);
    Put(expected, 264, created);
    Put(expected, 268, written);
    // The box is the three minimums, then the three maximums. The two segments span x 0 to 2, y 0
    // to 2 and z -1 to 0.
    const float box[6] = {0, 0, -1, 2, 2, 0};
    for (int i = 0; i < 6; ++i) Put(expected, 272 + 4 * i, box[i]);
    // In the order of the file: local offset, work offset, scale factor, scale centre, rotation
    // and start position, three floats each.
    const float offsets[] = {1, 2, 3, 4, 5, 6, 1, 1, 1, 7, 8, 9, 0.5f, 0.25f, 30, 10, 11, 12};
    for (int i = 0; i < 18; ++i) Put(expected, 296 + 4 * i, offsets[i]);
    // The distance mode is stored as a full integer, and 'Z' is 90. The third value is one that
    // Settings leaves alone.
    const std::int32_t ints[] = {90, 1, 0, 2};
    for (int i = 0; i < 4; ++i) Put(expected, 368 + 4 * i, ints[i]);
    Put(expected, 384, 0.125f);
    Put(expected, 388, std::int32_t{3});
    Put(expected, 392, std::int32_t{2});
    Put(expected, 396, std::int32_t{1});
    Put(expected, 400, std::int32_t{1});
    Put(expected, 404, std::int32_t{2});
    Put(expected, 408, 15.0f);
    Put(expected, 412, 0.2f);
    Put(expected, 416, -0.1f);
    Put(expected, 420, std::int32_t{4});
    Put(expected, 424, std::int32_t{7});
    for (int n = 0; n < 2; ++n) {
        const int at = 428 + 36 * n;
        Put(expected, at, std::int32_t{n == 0 ? 1 : 2});
        const float values[8] = {float(n), 0, 0, float(n + 1), 2, -1, 0, 0};
        for (int i = 0; i < 8; ++i) Put(expected, at + 4 + 4 * i, values[i]);
    }
    EXPECT_EQ(bytes, expected);
}

TEST_F(DrawFileTest, ReuseRule) {
    struct Case {
        const char* name;
        void (*change)(DrawFileHeader&);
        bool reused;
    };
    // Each case changes one field, so a field left out of the comparison shows by name. Only the z
    // work offset and z start may differ. The last case catches a comparison by tolerance: a
    // difference with a value that is not a number is never greater than anything, and the file
    // would pass as equal.
    const Case cases[] = {
        {"unchanged", [](DrawFileHeader&) {}, true},
        {"z work offset only", [](DrawFileHeader& h) { h.workOffset[2] += 1; }, true},
        {"z start only", [](DrawFileHeader& h) { h.startPosition[2] += 1; }, true},
        {"unit", [](DrawFileHeader& h) { h.unit = 0; }, false},
        {"tool", [](DrawFileHeader& h) { h.tools[0] = 5; }, false},
        {"second tool", [](DrawFileHeader& h) { h.tools[1] = 5; }, false},
        {"rotation", [](DrawFileHeader& h) { h.rotation[2] = 31; }, false},
        {"auto view", [](DrawFileHeader& h) { h.autoView = 0; }, false},
        {"distance mode", [](DrawFileHeader& h) { h.distanceMode = '['; }, false},
        {"x work offset", [](DrawFileHeader& h) { h.workOffset[0] += 1; }, false},
        {"y local offset", [](DrawFileHeader& h) { h.localOffset[1] += 1; }, false},
        {"x start", [](DrawFileHeader& h) { h.startPosition[0] += 1; }, false},
        {"y scale", [](DrawFileHeader& h) { h.scaleFactor[1] = 2; }, false},
        {"x scale centre", [](DrawFileHeader& h) { h.scaleCentre[0] = 0; }, false},
        {"knife setting", [](DrawFileHeader& h) { h.knifeP = 0; }, false},
        {"raster run-up", [](DrawFileHeader& h) { h.minRunUp = 0; }, false},
        {"not a number", [](DrawFileHeader& h) { h.rotation[0] = std::nanf(""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a complete recording of its own, since a case that is not reused
        // overwrites the file.
        file_.Delete(folder_.Path().c_str());
        Record(Settings(), 3);
        const auto before = FileBytes(folder_ / "draw.tmp");
        DrawFileHeader next = Settings();
        c.change(next);
        EXPECT_EQ(file_.Open(job_.c_str(), next), c.reused);
        const float point[4] = {};
        // The caller appends in the same way whether or not the file is reused. On a reused file
        // the segment must be dropped, leaving the bytes and the count of 3 as they were; on a new
        // recording it is the first one and the count is 1.
        file_.Append(kDrawFeed, point, point);
        file_.Finish(0);
        if (c.reused) {
            EXPECT_EQ(FileBytes(folder_ / "draw.tmp"), before);
            EXPECT_EQ(file_.GetCount(), 3);
        } else {
            EXPECT_EQ(file_.GetCount(), 1);
        }
    }
}

TEST_F(DrawFileTest, TouchedIncompleteOrInvalidatedRecordsAgain) {
    Record(Settings(), 2);
    // The job's bytes stay the same; only its write time moves, and that alone must lead to a new
    // recording.
    std::filesystem::last_write_time(job_, std::filesystem::last_write_time(job_) + std::chrono::seconds(5));
    EXPECT_FALSE(file_.Open(job_.c_str(), Settings()));
    // Every Open that returns false has started a new recording, so the Finish after it decides
    // what the next Open finds. Here 1 leaves an incomplete file.
    file_.Finish(1);
    EXPECT_FALSE(file_.Open(job_.c_str(), Settings())) << "the stopped run is incomplete";
    file_.Finish(0);
    file_.SetDoNotReuse();
    EXPECT_FALSE(file_.Open(job_.c_str(), Settings())) << "the stored positions were saved";
    file_.Finish(0);
    // The Open before this one used up the flag and its recording was finished with 0, so nothing
    // stands against reuse any more.
    EXPECT_TRUE(file_.Open(job_.c_str(), Settings())) << "the flag is consumed by one Open";
}

TEST_F(DrawFileTest, PathLongerThanTheHeaderIsNeverReused) {
    // The part below the temporary folder alone has 240 + 1 + 40 + 4 = 285 characters, more than
    // the 260 bytes the header has for the path. Settings and job are unchanged and the recording
    // is complete, so the length is the only reason left.
    const std::string longJob = folder_.Write(std::string(240, 'a') + "/" + std::string(40, 'b') + ".TAP", "G0 X1\n");
    ASSERT_FALSE(file_.Open(longJob.c_str(), Settings()));
    file_.Finish(0);
    EXPECT_FALSE(file_.Open(longJob.c_str(), Settings()));
}

TEST_F(DrawFileTest, ReadSeeksOnceAfterRewindThenReadsOn) {
    Record(Settings(), 10);
    DrawSegment segment{};
    file_.Rewind();
    ASSERT_TRUE(file_.Read(5, segment));
    EXPECT_EQ(segment.start[0], 5.0f);
    // Without a Rewind the index is ignored and the next record in order is read, so asking for 9
    // after 5 gives 6. A caller that wants to jump must rewind first.
    ASSERT_TRUE(file_.Read(9, segment));
    EXPECT_EQ(segment.start[0], 6.0f);
    file_.Rewind();
    ASSERT_TRUE(file_.Read(9, segment));
    EXPECT_EQ(segment.start[0], 9.0f);
    const DrawSegment before = segment;
    // Record 9 was the last one. The result is still true, so a caller cannot find the end from it
    // and has to keep to the count.
    ASSERT_TRUE(file_.Read(10, segment)) << "a short read still reports the open file";
    EXPECT_EQ(std::memcmp(&segment, &before, sizeof segment), 0) << "and leaves the record unchanged";
}

TEST_F(DrawFileTest, ReadRangeReadsWhatReadReadsAndStopsAtTheEnd) {
    Record(Settings(), 10);
    DrawSegment range[8]{};
    ASSERT_EQ(file_.ReadRange(3, 4, range), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(range[i].start[0], float(3 + i));
        EXPECT_EQ(range[i].kind, (3 + i) % 2 == 0 ? kDrawRapid : kDrawFeed);
    }
    // The range asks for eight records from 7 on and gets a count of 3, so the caller must use the
    // count and not the size it asked for. Starting at the end gives 0, which differs from the -1
    // for no open file at the end of this test.
    EXPECT_EQ(file_.ReadRange(7, 8, range), 3) << "records 7, 8 and 9 only";
    EXPECT_EQ(range[2].start[0], 9.0f);
    EXPECT_EQ(file_.ReadRange(10, 8, range), 0);
    DrawSegment segment{};
    ASSERT_TRUE(file_.Read(2, segment));
    EXPECT_EQ(segment.start[0], 2.0f) << "a Read after a range seeks to its own record";

    // Records appended on the open handle are read back through the range at once.
    file_.SetDoNotReuse();
    ASSERT_FALSE(file_.Open(job_.c_str(), Settings()));
    const float start[4] = {7, 7, 0, 0};
    const float end[4] = {8, 8, 0, 0};
    file_.Append(kDrawFeed, start, end);
    ASSERT_EQ(file_.ReadRange(0, 8, range), 1);
    EXPECT_EQ(range[0].end[1], 8.0f);
    // Appending after a range read checks that the read has not moved the place of writing: the
    // new segment must become record 1 and leave record 0 alone.
    file_.Append(kDrawRapid, end, start);
    ASSERT_EQ(file_.ReadRange(1, 8, range), 1);
    EXPECT_EQ(range[0].kind, kDrawRapid);

    file_.Delete(folder_.Path().c_str());
    EXPECT_EQ(file_.ReadRange(0, 8, range), -1);
}

TEST_F(DrawFileTest, AfterDeleteNothingHappensUntilTheNextOpen) {
    Record(Settings(), 2);
    file_.Delete(folder_.Path().c_str());
    EXPECT_FALSE(std::filesystem::exists(folder_ / "draw.tmp"));
    const float point[4] = {};
    // With no file open these calls must do nothing. In particular they must not bring draw.tmp
    // back, which is checked after them.
    file_.Append(kDrawFeed, point, point);
    file_.Finish(0);
    DrawSegment segment{};
    EXPECT_FALSE(file_.Read(0, segment));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "draw.tmp"));
    file_.Delete(folder_.Path().c_str());  // a missing file is no error
}

TEST_F(DrawFileTest, ExtentsByMode) {
    // The extents depend on globals shared with the other tests of the program, so they are saved
    // here and put back at the end.
    const float savedTable[4] = {g_TableExtents[0], g_TableExtents[1], g_TableExtents[2], g_TableExtents[3]};
    const float savedMargin = g_TableMargin;
    const int savedMode = g_ViewExtentsMode;
    // The table is given as x min, x max, y min, y max, while the results come as both minimums
    // and then both maximums.
    const float table[4] = {0, 36, 0, 24};
    std::memcpy(g_TableExtents, table, sizeof table);
    g_TableMargin = 1;
    struct Case {
        int mode;
        bool recorded;
        float expected[4];  // x min, y min, x max, y max
    };
    // The margin of 1 is added on every side. Mode 1 joins table and drawing: x from -2 to 40 and
    // y from -1 to 24 give -3, -2, 41, 25. Mode 2 takes the drawing alone, so y ends at 4 + 1 = 5,
    // and mode 0 the table alone. With nothing recorded, mode 2 returns the inverted starting box,
    // its minimums above its maximums.
    const Case cases[] = {
        {1, true, {-3, -2, 41, 25}},
        {2, true, {-3, -2, 41, 5}},
        {0, true, {-1, -1, 37, 25}},
        {2, false, {1e8f - 1, 1e8f - 1, -1e8f + 1, -1e8f + 1}},
    };
    for (const Case& c : cases) {
        file_.Delete(folder_.Path().c_str());
        ASSERT_FALSE(file_.Open(job_.c_str(), Settings()));
        if (c.recorded) {
            const float start[4] = {-2, -1, 0, 0};
            const float end[4] = {40, 4, 0, 0};
            file_.Append(kDrawFeed, start, end);
        }
        g_ViewExtentsMode = c.mode;
        float got[4];
        // The recording has not been finished at this point, so the extents must be up to date
        // while segments are still being added. The result is true even for the empty drawing.
        EXPECT_TRUE(file_.GetExtents(got[0], got[1], got[2], got[3]));
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "mode " << c.mode << " value " << i;
    }
    std::memcpy(g_TableExtents, savedTable, sizeof savedTable);
    g_TableMargin = savedMargin;
    g_ViewExtentsMode = savedMode;
}

}  // namespace
