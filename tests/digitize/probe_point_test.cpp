// Probing points into scan.csv with L83, and the guard commands L800 and L801.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings_laser.h"
#include "data/state/run_state.h"
#include "digitize/probe_state.h"
#include "jobs/job_thread.h"
#include "data/shared/shared_fields.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

struct ProbedPoint {
    double x, y, z;
};

// scan.csv as points; a line that does not read as "%lf, %lf, %lf" fails the test.
std::vector<ProbedPoint> Points(const std::string& text) {
    std::vector<ProbedPoint> points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ProbedPoint p{};
        EXPECT_EQ(std::sscanf(line.c_str(), "%lf, %lf, %lf", &p.x, &p.y, &p.z), 3) << line;
        points.push_back(p);
    }
    return points;
}

class ProbePointTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        SetSurface([](double x, double) { return 0.1 * x - 2.0; });
    }
};

TEST_F(ProbePointTest, EachPointOfAJobIsOneLineOfItsPositionAndTouchedHeight) {
    WriteFile("POINTS.TAP", "G1 F600\nL83 X1 Y2\nL83 X3 Y-1\n");
    ASSERT_EQ(Run("POINTS.TAP"), 0);
    const std::string text = ReadProgramFile("scan.csv");
    const std::vector<ProbedPoint> points = Points(text);
    ASSERT_EQ(points.size(), 2u) << text;
    const ProbedPoint expected[] = {{1, 2, -1.9}, {3, -1, -1.7}};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(points[i].y, expected[i].y) << i;
        EXPECT_NEAR(points[i].z, expected[i].z, 2 * kStep) << i;
    }
    EXPECT_EQ(text.substr(0, text.find('\n')).size(), std::string("1.0000, 2.0000, -1.9000").size()) << text;
}

struct AppendCase {
    const char* name;
    int scanType;
    const char* line;
    size_t linesAfter;
};

// The first point of a job appends to an earlier scan.csv only with A1 and a probe of
// type 2; otherwise it starts the file afresh.
TEST_F(ProbePointTest, TheFirstPointAppendsOnlyWithA1AndProbeType2) {
    const AppendCase cases[] = {
        {"type 2, A1", 2, "L83 X1 Y1 A1", 2},
        {"type 2, A0", 2, "L83 X1 Y1 A0", 1},
        {"type 2, no A", 2, "L83 X1 Y1", 1},
        {"type 1, A1", 1, "L83 X1 Y1 A1", 1},
    };
    size_t ends = 0;
    for (const AppendCase& c : cases) {
        WriteFile("scan.csv", "0.0000, 0.0000, 0.0000\n");
        g_ScanType = static_cast<std::uint8_t>(c.scanType);
        WriteFile("ONE.TAP", std::string("G1 F600\n") + c.line + "\n");
        ASSERT_TRUE(RunOnThread("ONE.TAP", ++ends)) << c.name;
        EXPECT_EQ(g_JobErrorFlag, 0) << c.name;
        EXPECT_EQ(Points(ReadProgramFile("scan.csv")).size(), c.linesAfter) << c.name;
    }
}

// L800 closes the file between two points: the second opens it again, afresh.
TEST_F(ProbePointTest, L800BetweenTwoPointsClosesTheFileAndTheGuard) {
    WriteFile("TWO.TAP", "G1 F600\nL83 X1 Y1\nL800\nL83 X2 Y1\nL800\n");
    ASSERT_EQ(Run("TWO.TAP"), 0);
    const std::vector<ProbedPoint> points = Points(ReadProgramFile("scan.csv"));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].x, 2.0);
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0);
    ASSERT_EQ(Run("L801"), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 1);
}

// A probe of type 1 that found nothing reports where its descent ended; it does not
// descend again.
TEST_F(ProbePointTest, AType1ProbeWithoutContactWritesTheBottomOfItsDescent) {
    g_ScanType = 1;
    g_ProbeTravel = 0.5f;
    int descents = 0;
    bool wasDown = false;
    onRead_ = [&](double, double, double z, bool) {
        const bool down = z < -0.25;
        if (down && !wasDown) ++descents;
        wasDown = down;
    };
    WriteFile("MISS.TAP", "G1 F600\nL83 X1 Y1\n");
    ASSERT_EQ(Run("MISS.TAP"), 0);
    const std::vector<ProbedPoint> points = Points(ReadProgramFile("scan.csv"));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].z, -0.5, kStep);
    EXPECT_EQ(descents, 1);
}

// A scan.csv that cannot be written ends the line with error 35 instead of losing the
// point unseen.
TEST_F(ProbePointTest, AScanFileThatCannotBeOpenedEndsTheLineWithError35) {
    std::filesystem::create_directory(folder_.Path() + "/scan.csv");
    EXPECT_EQ(Run("L83 X1 Y1"), 35);
}

TEST_F(ProbePointTest, SimulateWritesNoFile) {
    g_PreviewMode = 3;
    ASSERT_TRUE(RunOnThread("L83 X1 Y1"));
    EXPECT_FALSE(ProgramFileExists("scan.csv"));
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0);
}

}  // namespace
}  // namespace digitizetest
