// The frame digitizer's program (the hand-written FSCAN.TAP the dialog must write) run on
// the simulated card over a moulding: the centre scan, the checked slices and the merge.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/frame_scan/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A moulding along X, the same at every Y.
double Moulding(double x) { return -2.0 + 0.3 * std::sin(x / 2.0); }

TEST_F(ProbeJobTest, TheFrameProgramScansTheCheckedSlicesAndMergesThem) {
    g_FrameScanSettings.feedXY = 600.0f;
    g_FrameScanSettings.feedZ = 60.0f;
    SetSurface([](double x, double) { return Moulding(x); });
    const std::string program = ReadSource("fscan_top.tap");
    ASSERT_FALSE(program.empty());
    WriteFile("FSCAN.TAP", program);
    ASSERT_EQ(Run("FSCAN.TAP"), 0);
    ASSERT_TRUE(ProgramFileExists("frame.csv"));
    const std::string merged = ReadProgramFile("frame.csv");
    const std::size_t centre = merged.find("[TCenter\n");
    const std::size_t first = merged.find("[TS1\n");
    const std::size_t third = merged.find("[TS3\n");
    ASSERT_NE(centre, std::string::npos) << merged;
    ASSERT_NE(first, std::string::npos) << merged;
    ASSERT_NE(third, std::string::npos) << merged;
    EXPECT_LT(centre, first);
    EXPECT_LT(first, third);
    EXPECT_EQ(merged.find("[TS2"), std::string::npos) << "slice 2 is not checked";
    // Slice 3 runs at Y -6 along X 0 to 4 over the moulding.
    std::istringstream lines(merged.substr(third + 5));
    std::string line;
    int points = 0;
    while (std::getline(lines, line) && !line.empty() && line[0] != '[') {
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf, %lf, %lf", &x, &y, &z), 3) << line;
        EXPECT_NEAR(y, -6.0, 0.001) << line;
        EXPECT_NEAR(z, Moulding(x), 0.01) << line;
        ++points;
    }
    EXPECT_GT(points, 10);
}

}  // namespace
}  // namespace digitizetest
