// Outline scans (L811) round a cylindrical boss under the simulated card's probe: the
// orbits, the recorded points and the text, CSV and DXF outputs on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "files/settings_file/default_settings_parts.h"
#include "data/state/run_state.h"
#include "digitize/outline_scan.h"
#include "import/dxf_to_gcode.h"
#include "import/import_segment.h"
#include "import/import_settings.h"
#include "digitize/probe_state.h"
#include "jobs/job_thread.h"
#include "motion/run_control.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

struct Point {
    double x, y, z;
};

constexpr double kCentreX = 0.0;
constexpr double kCentreY = 3.0;
constexpr double kRadius = 2.0;

std::vector<Point> ReadPoints(const std::string& text, std::string* header) {
    std::vector<Point> points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            if (header != nullptr) *header = line;
            continue;
        }
        Point p{};
        EXPECT_EQ(std::sscanf(line.c_str(), "%lf, %lf, %lf", &p.x, &p.y, &p.z), 3) << line;
        points.push_back(p);
    }
    return points;
}

double FromCentre(const Point& p) { return std::hypot(p.x - kCentreX, p.y - kCentreY); }

class OutlineScanTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        if (HasFatalFailure()) return;
        // The arc settings of a machine: chord tolerance, radius limits, segment length.
        SetProgramDefaults();
        OutlineScanSettings& s = g_OutlineScanSettings;
        s.feed = 120.0f;
        s.initialYMove = 2.0f;
        s.xDirection = -1;
        s.yDirection = 1;
        s.backOffDegrees = 90.0f;
        s.fullTurn = 0;
        // A boss standing high above the probe's height: closed inside its wall.
        SetSurface([this](double x, double y) {
            return std::hypot(x - kCentreX, y - kCentreY) <= kRadius + contactOffset_ ? 10.0 : -10.0;
        });
    }
    double contactOffset_ = 0.0;
};

// The latch is taken a step past the contact in X and in Y: a point may lie up to about
// two steps inside the contact circle, and the text output rounds it to 0.001.
constexpr double kInside = 3 * kStep;
constexpr double kOutside = kStep;

void ExpectOnCircle(const std::vector<Point>& points, double radius) {
    for (const Point& p : points) {
        const double r = FromCentre(p);
        EXPECT_GE(r, radius - kInside) << p.x << ", " << p.y;
        EXPECT_LE(r, radius + kOutside) << p.x << ", " << p.y;
    }
}

// The DXF's vertices in file order (a reader of the tests' own: group 10 then 20).
std::vector<Point> DxfVertices(const std::string& text, int* polylines) {
    std::vector<Point> vertices;
    std::istringstream lines(text);
    std::string code;
    std::string value;
    Point p{};
    if (polylines != nullptr) *polylines = 0;
    while (std::getline(lines, code) && std::getline(lines, value)) {
        if (code == "  0" && value == "POLYLINE" && polylines != nullptr) ++*polylines;
        if (code == " 10") p.x = std::stod(value);
        if (code == " 20") {
            p.y = std::stod(value);
            vertices.push_back(p);
        }
    }
    return vertices;
}

TEST_F(OutlineScanTest, AHalfTurnRecordsPointsOnTheWallAndStopsHalfWay) {
    WriteFile("EDGE.TAP", "L811 I1 T0 N\"EDGE\"\n");
    ASSERT_EQ(Run("EDGE.TAP"), 0);
    std::string header;
    const std::vector<Point> points = ReadPoints(ReadProgramFile("EDGE.txt"), &header);
    EXPECT_EQ(header, "[Outline]");
    ASSERT_GE(points.size(), 5u) << ReadProgramFile("EDGE.txt");
    EXPECT_NEAR(points.front().x, 0.0, kStep);
    EXPECT_NEAR(points.front().y, kCentreY - kRadius, kStep) << "the first move's touch";
    ExpectOnCircle(points, kRadius);
    for (size_t n = 1; n < points.size(); ++n) EXPECT_LT(points[n].x, 0.2) << "round the X minus side";
    EXPECT_GT(points.back().y, kCentreY + 0.9 * kRadius) << "half way round: at the far side";
    EXPECT_NEAR(CardPosition(1), points.back().y, 1.0) << "stopped there";
}

// A 360-degree scan comes back to its start and stops; its DXF is one polyline whose
// last vertex is its first.
TEST_F(OutlineScanTest, AFullTurnStopsBackAtItsStartAndItsDxfCloses) {
    g_OutlineScanSettings.fullTurn = 1;
    ASSERT_EQ(Run("L811 I1 T0 N\"ROUND\""), 0);
    const std::vector<Point> text = ReadPoints(ReadProgramFile("ROUND.txt"), nullptr);
    ASSERT_GE(text.size(), 10u);
    ExpectOnCircle(text, kRadius);
    double xMax = -1e9;
    for (const Point& p : text) xMax = std::max(xMax, p.x);
    EXPECT_GT(xMax, kCentreX + 0.9 * kRadius) << "all the way round";
    EXPECT_NEAR(std::hypot(CardPosition(0) - text.front().x, CardPosition(1) - text.front().y), 0.0, 1.0)
        << "back at the start";

    WriteFile("AGAIN.TAP", "G0 X0 Y0\nL811 I1 T2 N\"ROUND.DXF\"\n");
    ASSERT_EQ(Run("AGAIN.TAP"), 0);
    int polylines = 0;
    const std::vector<Point> vertices = DxfVertices(ReadProgramFile("ROUND.DXF"), &polylines);
    EXPECT_EQ(polylines, 1);
    ASSERT_EQ(vertices.size(), text.size() + 1) << "the points, then the first again";
    EXPECT_EQ(vertices.front().x, vertices.back().x);
    EXPECT_EQ(vertices.front().y, vertices.back().y);
    for (size_t n = 0; n < text.size(); ++n) {
        EXPECT_NEAR(vertices[n].x, text[n].x, 2 * kStep) << n;
        EXPECT_NEAR(vertices[n].y, text[n].y, 2 * kStep) << n;
    }
    bool saved = false;
    for (const std::string& t : MessageTexts()) saved |= t == "File Saved";
    EXPECT_TRUE(saved);

    // The drawing import reads the outline back: one straight segment from each point to
    // the next, the last back to the first, to the text output's three decimals.
    import::ImportSettings settings;
    settings.machineType = import::kMachineOther2D;
    settings.feedXY = 1000.0f;
    settings.passes = 1;
    settings.scaleFactor = 1.0f;
    import::CDxfToGcode reader;
    ASSERT_EQ(reader.Convert(nullptr, folder_.Path() + "/ROUND.DXF", folder_.Path() + "/ROUND.TAP", settings), 1);
    std::FILE* work = std::fopen((folder_.Path() + "/dxf.tmp").c_str(), "rb");
    ASSERT_NE(work, nullptr);
    std::vector<import::ImportSegmentRecord> segments;
    for (import::ImportSegmentRecord r; import::ReadSegmentRecord(work, import::RecordForm::kDxf, r);) {
        segments.push_back(r);
    }
    std::fclose(work);
    ASSERT_EQ(segments.size(), text.size());
    for (size_t n = 0; n < segments.size(); ++n) {
        const Point& from = text[n];
        const Point& to = text[(n + 1) % text.size()];
        EXPECT_EQ(segments[n].code, 1) << n;
        EXPECT_NEAR(segments[n].startX, from.x, 0.0005 + 2 * kStep) << n;
        EXPECT_NEAR(segments[n].startY, from.y, 0.0005 + 2 * kStep) << n;
        EXPECT_NEAR(segments[n].endX, to.x, 0.0005 + 2 * kStep) << n;
        EXPECT_NEAR(segments[n].endY, to.y, 0.0005 + 2 * kStep) << n;
    }
}

// Back to the start round the boss (a scan ends beside its wall).
// T1 writes the same lines under the name as given; T0 adds ".txt".
TEST_F(OutlineScanTest, TextAndCsvOutputsHoldTheSamePoints) {
    ASSERT_EQ(Run("L811 I1 T0 N\"A\""), 0);
    WriteFile("B.TAP", "G0 Y6\nG0 X-3\nG0 Y0\nG0 X0\nL811 I1 T1 N\"B.CSV\"\n");
    ASSERT_EQ(Run("B.TAP"), 0);
    EXPECT_EQ(ReadProgramFile("A.txt").substr(0, 10), "[Outline]\n");
    EXPECT_EQ(ReadProgramFile("B.CSV").substr(0, 10), "[Outline]\n");
    const std::vector<Point> a = ReadPoints(ReadProgramFile("A.txt"), nullptr);
    const std::vector<Point> b = ReadPoints(ReadProgramFile("B.CSV"), nullptr);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t n = 0; n < a.size(); ++n) EXPECT_NEAR(std::hypot(a[n].x - b[n].x, a[n].y - b[n].y), 0.0, 2 * kStep);
}

// With a stylus of radius 0.1 the probe's centre closes 0.1 outside the wall; the
// compensated points lie on the wall (offset along the chords between the points, which
// meet the wall's normal within a few steps).
TEST_F(OutlineScanTest, TheStylusRadiusPutsThePointsOnTheWall) {
    contactOffset_ = 0.1;
    g_OutlineScanSettings.stylusDiameter = 0.1f;
    ASSERT_EQ(Run("L811 I1 T0 N\"R\""), 0);
    const std::vector<Point> points = ReadPoints(ReadProgramFile("R.txt"), nullptr);
    ASSERT_GE(points.size(), 5u);
    for (const Point& p : points) EXPECT_NEAR(FromCentre(p), kRadius, 5 * kStep) << p.x << ", " << p.y;
}

struct RefusalCase {
    const char* line;
    int scanType;
    int error;
};

TEST_F(OutlineScanTest, RefusedLines) {
    const RefusalCase cases[] = {
        {"L811 I1 T0", 2, 23},
        {"L811 T0 N\"E\"", 2, 23},
        {"L811 I1 N\"E\"", 2, 23},
        {"L811 I1 T0 N\"E\"", 1, 41},
        {"L811 N\"E\" #7", 2, 3},
        {"L811 I0 T0 N\"E\"", 2, 3},
        {"L811 I-1 T0 N\"E\"", 2, 3},
    };
    for (const RefusalCase& c : cases) {
        g_ScanType = static_cast<std::uint8_t>(c.scanType);
        EXPECT_EQ(Run(c.line), c.error) << c.line;
    }
    EXPECT_FALSE(ProgramFileExists("E.txt"));
}

// Nothing met by the first move: the scan ends at once with an empty result.
TEST_F(OutlineScanTest, NothingTouchedGivesAnEmptyOutline) {
    SetSurface([](double, double) { return -10.0; });
    ASSERT_EQ(Run("L811 I1 T0 N\"NONE\""), 0);
    EXPECT_EQ(ReadProgramFile("NONE.txt"), "[Outline]\n");
    ASSERT_EQ(Run("L811 I1 T2 N\"NONE.DXF\""), 0);
    bool failed = false;
    for (const std::string& t : MessageTexts()) failed |= t == "Error Saving File";
    EXPECT_TRUE(failed);
}

// The expanded arc's feed line: the first line of the temporary program.
std::string ChordFeedLine(const std::string& program) { return program.substr(0, program.find('\n')); }

// The orbits are expanded at the outline feed, and so is any arc of a job after a probing
// command has moved; before one, an arc keeps its own feed.
TEST_F(OutlineScanTest, ArcsRunAtTheOutlineFeedWhileProbingCommandsMove) {
    g_OutlineScanSettings.feed = 25.0f;
    ASSERT_EQ(Run("L811 I1 T0 N\"E\""), 0);
    EXPECT_EQ(ChordFeedLine(ReadProgramFile("CNC.TMP")), "F25.0 XY");

    SetSurface([](double, double) { return -1.0; });
    WriteFile("ARC.TAP", "G0 X0 Y-3\nG1 F90\nG2 X0 Y-3 I0.5 J0\n");
    ASSERT_EQ(Run("ARC.TAP"), 0);
    EXPECT_NE(ChordFeedLine(ReadProgramFile("CNC.TMP")), "F25.0 XY") << "the arc's own feed";
    WriteFile("PROBED.TAP", "L83 X0 Y-3\nG1 F90\nG2 X0 Y-3 I0.5 J0\n");
    ASSERT_EQ(Run("PROBED.TAP"), 0);
    EXPECT_EQ(ChordFeedLine(ReadProgramFile("CNC.TMP")), "F25.0 XY");
}

// A probe that stays closed after a back-off is cleared by arcs back to the touch, up to
// the attempt limit, then waits for the operator; the scan then goes on round the wall.
TEST_F(OutlineScanTest, AStuckProbeIsClearedThenWaitsForTheOperator) {
    g_ProbeSettings.optionU = 2;
    std::atomic<int> contacts{0};
    bool wasClosed = false;
    onRead_ = [&](double, double, double, bool closed) {
        if (closed && !wasClosed && ++contacts == 3) stuck_ = true;
        wasClosed = closed;
    };
    atPause_ = [&] {
        if (!IsDwellWaiting()) return false;
        stuck_ = false;
        ClearRunState();
        return true;
    };
    ASSERT_TRUE(RunOnThread("L811 I1 T0 N\"STUCK\""));
    EXPECT_EQ(g_JobErrorFlag, 0);
    int clearing = 0;
    int waits = 0;
    for (const std::string& t : MessageTexts()) {
        clearing += t == "Probe Stuck - Attempting to Clear" ? 1 : 0;
        waits += t == "Probe Stuck - Clear Probe and Push ENTER" ? 1 : 0;
    }
    EXPECT_EQ(clearing, 2);
    EXPECT_EQ(waits, 1);
    const std::vector<Point> points = ReadPoints(ReadProgramFile("STUCK.txt"), nullptr);
    ASSERT_GE(points.size(), 5u);
    ExpectOnCircle(points, kRadius);
    EXPECT_GT(points.back().y, kCentreY + 0.9 * kRadius) << "half way round";
}

// The frame digitizer's variant: X negated, no height, the points appended to the frame
// output after the merged profiles; the probe follows the bottom centre profile's height
// when bcenter.txt belongs to that output, else it stays where it is.
TEST_F(OutlineScanTest, TheFrameVariantAppendsToTheFrameOutput) {
    g_DoOutlineScan = 1;
    g_FrameScanFileSettings.outlineIncrement[0] = 1.0f;
    g_FrameScanFileSettings.outlineStart[1] = digitize::kUnset;
    g_FrameScanFileSettings.outlineStart[2] = digitize::kUnset;
    std::snprintf(g_FrameScanFileName, sizeof g_FrameScanFileName, "%s", "FRAME.TXT");
    WriteFile("FRAME.TXT", "[TCenter\n1.000, 2.000, 3.000\n");
    WriteFile("bcenter.txt", "[frame.txt\n0.000, 0.000, -0.500\n0.000, 10.000, -0.500\n");
    ASSERT_EQ(Run("L811 I1 T0 N\"OUTLINE\""), 0);
    const std::string frame = ReadProgramFile("FRAME.TXT");
    const std::string head = "[TCenter\n1.000, 2.000, 3.000\n\n[Outline\n";
    ASSERT_EQ(frame.substr(0, head.size()), head);
    std::vector<Point> points = ReadPoints(frame.substr(head.size()), nullptr);
    ASSERT_GE(points.size(), 5u);
    for (Point& p : points) {
        EXPECT_EQ(p.z, 0.0);
        p.x = -p.x;
    }
    ExpectOnCircle(points, kRadius);
    EXPECT_NEAR(CardPosition(2), -0.5, kStep) << "at the bottom profile's height";

    WriteFile("BACK.TAP", "G0 Y6\nG0 X-3\nG0 Y0\nG0 X0 Z0\n");
    ASSERT_EQ(Run("BACK.TAP"), 0);
    WriteFile("bcenter.txt", "[OTHER.TXT\n0.000, 0.000, -0.500\n");
    ASSERT_EQ(Run("L811 I1 T0 N\"OUTLINE\""), 0);
    EXPECT_NEAR(CardPosition(2), 0.0, kStep) << "without its header the height stays";
    std::remove((folder_.Path() + "/bcenter.txt").c_str());
    ASSERT_EQ(Run("BACK.TAP"), 0);
    EXPECT_EQ(Run("L811 I1 T0 N\"OUTLINE\""), 35) << "no bcenter.txt";
}

}  // namespace
}  // namespace digitizetest
