// temp.bin read by the DXF writer: the end record, breaks, arcs and empty files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/state/digitize_record.h"
#include "digitize/outline_scan.h"
#include "digitize/point_file.h"
#include "platform/temp_folder.h"

namespace {

struct Vertex {
    double x, y;
};

struct Dxf {
    int polylines = 0;
    std::vector<std::vector<Vertex>> lines;  // the vertices of each polyline
    bool ended = false;                      // ENDSEC and EOF at the end
};

Dxf ReadDxf(const std::string& path) {
    std::ifstream in(path);
    Dxf dxf;
    std::string code;
    std::string value;
    Vertex v{};
    while (std::getline(in, code) && std::getline(in, value)) {
        if (code == "  0" && value == "POLYLINE") {
            ++dxf.polylines;
            dxf.lines.emplace_back();
        }
        if (code == " 10") v.x = std::stod(value);
        if (code == " 20") {
            v.y = std::stod(value);
            if (!dxf.lines.empty()) dxf.lines.back().push_back(v);
        }
        if (code == "  0" && value == "EOF") dxf.ended = true;
    }
    return dxf;
}

DigitizeRecord Record(int code, float x, float y, float i = app::kDigitizeUnset, float j = app::kDigitizeUnset,
                      int closed = 0) {
    DigitizeRecord r = PointRecord(code, x, y, 2, 0.0f, closed);
    r.I = i;
    r.J = j;
    return r;
}

DigitizeRecord EndRecord() {
    DigitizeRecord r = PointRecord(app::kDigitizeBreak, app::kDigitizeUnset, app::kDigitizeUnset, 2,
                                   app::kDigitizeUnset, 0);
    return r;
}

class DigitizeDxfTest : public testing::Test {
protected:
    void SetUp() override {
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    }
    void WritePoints(const std::vector<DigitizeRecord>& records) {
        std::ofstream out(PointFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(records.data()),
                  static_cast<std::streamsize>(records.size() * sizeof(DigitizeRecord)));
    }
    std::string Out() const { return folder_.Path() + "/OUT.DXF"; }

    testing_support::TempFolder folder_;
};

// Deleting the last manual point writes the end record over it: the stale record
// behind it is never read.
TEST_F(DigitizeDxfTest, ReadersStopAtTheEndRecordWhateverFollows) {
    WritePoints({Record(0, 0, 0), Record(1, 1, 0), EndRecord(), Record(1, 9, 9)});
    std::vector<DigitizeRecord> records;
    ASSERT_TRUE(ReadPointFile(PointFilePath(), records));
    EXPECT_EQ(records.size(), 2u);
    ASSERT_EQ(WriteDigitizeDxf(Out().c_str()), 1);
    const Dxf dxf = ReadDxf(Out());
    EXPECT_TRUE(dxf.ended);
    ASSERT_EQ(dxf.polylines, 1);
    ASSERT_EQ(dxf.lines[0].size(), 2u);
    EXPECT_EQ(dxf.lines[0][1].x, 1.0);
}

// A break draws nothing; the arc after it starts at its point. A rapid starts a new
// polyline.
TEST_F(DigitizeDxfTest, ABreakGivesNoVertexButStartsTheNextArc) {
    // Counter-clockwise quarter circle of radius 1 about (2, 0), from the break at (3, 0).
    WritePoints({Record(0, 0, 0), Record(1, 1, 0), Record(-1, 3, 0), Record(3, 2, 1, -1, 0), Record(0, 5, 5),
                 Record(1, 6, 5)});
    ASSERT_EQ(WriteDigitizeDxf(Out().c_str()), 1);
    const Dxf dxf = ReadDxf(Out());
    ASSERT_EQ(dxf.polylines, 2);
    const std::vector<Vertex>& first = dxf.lines[0];
    ASSERT_GT(first.size(), 4u);
    EXPECT_EQ(first[0].x, 0.0);
    EXPECT_EQ(first[1].x, 1.0);
    for (size_t n = 2; n < first.size(); ++n) {
        EXPECT_NEAR(std::hypot(first[n].x - 2.0, first[n].y), 1.0, 0.0005) << n << " on the arc";
        EXPECT_GT(first[n].y, 0.0) << n << " past the break's point";
    }
    EXPECT_NEAR(first.back().x, 2.0, 1e-6);
    EXPECT_NEAR(first.back().y, 1.0, 1e-6);
    // The chords keep within the deviation: 2 acos((r - 0.0005) / r) per step.
    const double step = 2.0 * std::acos(0.9995);
    EXPECT_EQ(first.size() - 2, static_cast<size_t>(std::ceil((std::acos(0.0)) / step)));
    ASSERT_EQ(dxf.lines[1].size(), 2u);
    EXPECT_EQ(dxf.lines[1][0].x, 5.0);
}

// An arc too small for a chord (radius below half the deviation) and one so large that
// a float step would be 0 each give only their end vertex or a finite list.
TEST_F(DigitizeDxfTest, DegenerateArcsEndAtTheirEndVertex) {
    WritePoints({Record(0, 0, 0), Record(2, 0.0002f, 0, 0.0001f, 0), Record(1, 1, 1),
                 Record(3, 1, 1.00001f, -100000.0f, 0.000005f)});
    ASSERT_EQ(WriteDigitizeDxf(Out().c_str()), 1);
    const Dxf dxf = ReadDxf(Out());
    ASSERT_EQ(dxf.polylines, 1);
    ASSERT_GE(dxf.lines[0].size(), 4u);
    EXPECT_LT(dxf.lines[0].size(), 100u);
    EXPECT_NEAR(dxf.lines[0][1].x, 0.0002, 1e-6) << "the tiny arc: its end only";
}

// A closed outline returns to its first point.
TEST_F(DigitizeDxfTest, AClosedListEndsOnItsFirstVertex) {
    WritePoints({Record(1, 0, 0, app::kDigitizeUnset, app::kDigitizeUnset, 1),
                 Record(1, 1, 0, app::kDigitizeUnset, app::kDigitizeUnset, 1),
                 Record(1, 1, 1, app::kDigitizeUnset, app::kDigitizeUnset, 1)});
    ASSERT_EQ(WriteDigitizeDxf(Out().c_str()), 1);
    const Dxf dxf = ReadDxf(Out());
    ASSERT_EQ(dxf.polylines, 1);
    const std::vector<Vertex>& v = dxf.lines[0];
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v.back().x, 0.0);
    EXPECT_EQ(v.back().y, 0.0);
}

// No point at all: an empty file, one shorter than a record, or an end record first.
TEST_F(DigitizeDxfTest, NoPointsMeansNoDxfContentAndFailure) {
    const std::vector<std::string> contents = {"", std::string(20, 'x')};
    for (const std::string& content : contents) {
        std::ofstream(PointFilePath(), std::ios::binary | std::ios::trunc) << content;
        EXPECT_EQ(WriteDigitizeDxf(Out().c_str()), 0) << content.size();
        EXPECT_EQ(ReadDxf(Out()).polylines, 0);
    }
    WritePoints({EndRecord(), Record(1, 1, 1)});
    EXPECT_EQ(WriteDigitizeDxf(Out().c_str()), 0);
    EXPECT_EQ(ReadDxf(Out()).polylines, 0);
    std::remove(PointFilePath().c_str());
    EXPECT_EQ(WriteDigitizeDxf(Out().c_str()), 0) << "no temp.bin";
}

}  // namespace
