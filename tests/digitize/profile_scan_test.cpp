// Profile scans (L810) over a moulding under the simulated card's probe, with their
// profile files and temp.bin on disk.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/run_state.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "motion/compensation_maps.h"
#include "motion/soft_limits.h"
#include "interp/state.h"
#include "jobs/job_thread.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

constexpr double kProfileTripTolerance = 1.5 * kStep;

struct ProfilePoint {
    double x, y, z;
};

struct Profile {
    std::string header;  // the section line, without its line end; empty when none
    std::vector<ProfilePoint> points;
};

Profile ReadProfile(const std::string& text) {
    Profile profile;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            EXPECT_TRUE(profile.points.empty()) << "a section line after points: " << line;
            profile.header = line;
            continue;
        }
        ProfilePoint p{};
        EXPECT_EQ(std::sscanf(line.c_str(), "%lf, %lf, %lf", &p.x, &p.y, &p.z), 3) << line;
        profile.points.push_back(p);
    }
    return profile;
}

// A moulding section: a gentle rise and fall, its drops within one lift per step.
double ProfileMoulding(double x) { return -2.0 + 0.4 * std::sin(x / 3.0); }

class ProfileScanTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        if (HasFatalFailure()) return;
        g_FrameScanSettings.feedXY = 600.0f;
        g_FrameScanSettings.feedZ = 60.0f;
        SetSurface([](double x, double) { return ProfileMoulding(x); });
    }
    Profile ProfileFile(const std::string& name) const { return ReadProfile(ReadProgramFile(name)); }
};

TEST_F(ProfileScanTest, AnXScanRecordsTheSectionAndEndsExactlyAtTheScanEnd) {
    ASSERT_EQ(Run("L810 PROF.TXT X20 I0.75 K0.2"), 0);
    const Profile profile = ProfileFile("PROF.TXT");
    EXPECT_TRUE(profile.header.empty()) << "no section pending";
    ASSERT_EQ(profile.points.size(), 28u);
    for (size_t n = 0; n < profile.points.size(); ++n) {
        const ProfilePoint& p = profile.points[n];
        const double x = n + 1 < profile.points.size() ? 0.75 * static_cast<double>(n) : 20.0;
        EXPECT_NEAR(p.x, x, 0.0005) << n;
        EXPECT_NEAR(p.y, 0.0, 0.0005) << n;
        EXPECT_NEAR(p.z, ProfileMoulding(x), kProfileTripTolerance + 0.0005) << n;
    }
    EXPECT_DOUBLE_EQ(profile.points.back().x, 20.0) << "the last step shortened to the end";
    EXPECT_NEAR(CardPosition(2), 0.0, kStep) << "retracted to the probe axis's zero";
}

// A Y scan steps by the centre zones whatever I says.
TEST_F(ProfileScanTest, AYScanStepsByTheCentreZonesNotByI) {
    FrameScanFileSettings& zones = g_FrameScanFileSettings;
    zones.centerIncrement[0] = 0.5f;
    zones.centerIncrement[1] = 0.25f;
    zones.centerIncrement[2] = 1.0f;
    zones.centerStart[1] = 1.0f;
    zones.centerStart[2] = 2.0f;
    ASSERT_EQ(Run("L810 CENTRE.TXT Y3 I0.1 K0.2"), 0);
    const Profile profile = ProfileFile("CENTRE.TXT");
    const double ys[] = {0.0, 0.5, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0};
    ASSERT_EQ(profile.points.size(), std::size(ys));
    for (size_t n = 0; n < std::size(ys); ++n) {
        EXPECT_NEAR(profile.points[n].y, ys[n], 0.0005) << n;
        EXPECT_NEAR(profile.points[n].z, -2.0, kProfileTripTolerance + 0.0005) << n;
    }
}

// A zone without an increment (the settings' default 0) steps by the scan's own step
// rather than on the spot.
TEST_F(ProfileScanTest, AYScanWithoutCentreIncrementsStepsByI) {
    ASSERT_EQ(Run("L810 ZERO.TXT Y1 I0.5 K0.2"), 0);
    const Profile profile = ProfileFile("ZERO.TXT");
    ASSERT_EQ(profile.points.size(), 3u);
    EXPECT_NEAR(profile.points[1].y, 0.5, 0.0005);
    EXPECT_NEAR(profile.points[2].y, 1.0, 0.0005);
}

// A descent that meets nothing steps back one step; the next descent meets the hole's
// wall there and the scan goes on past the hole.
TEST_F(ProfileScanTest, AHoleMakesTheScanStepBackOnce) {
    SetSurface([](double x, double) { return x > 2.4 && x < 2.6 ? -10.0 : -2.0; });
    ASSERT_EQ(Run("L810 HOLE.TXT X4 I0.5 K0.2"), 0);
    const Profile profile = ProfileFile("HOLE.TXT");
    std::vector<double> xs;
    for (const ProfilePoint& p : profile.points) xs.push_back(p.x);
    ASSERT_EQ(xs.size(), 10u) << ReadProgramFile("HOLE.TXT");
    EXPECT_NEAR(xs[4], 2.0, 0.0005);
    EXPECT_NEAR(xs[5], 2.4, 2 * kStep) << "the wall met on the step back";
    EXPECT_NEAR(xs[6], 2.9, 2 * kStep) << "one step on from the wall";
    EXPECT_NEAR(xs.back(), 4.0, 0.0005);
}

// Without L810.1 the file has no section line and scans append to it; with it the file
// starts afresh under the section's name.
TEST_F(ProfileScanTest, SectionLinesAndAppending) {
    ASSERT_EQ(Run("L810 P.TXT X1 I0.5 K0.2"), 0);
    ASSERT_EQ(Run("L810 P.TXT X1 I0.5 K0.2"), 0);
    Profile profile = ProfileFile("P.TXT");
    EXPECT_TRUE(profile.header.empty());
    EXPECT_EQ(profile.points.size(), 6u) << "two scans of three points";
    WriteFile("SECT.TAP", "L810.1 FRAME7\nL810 P.TXT X1 I0.5 K0.2\n");
    ASSERT_EQ(Run("SECT.TAP"), 0);
    profile = ProfileFile("P.TXT");
    EXPECT_EQ(profile.header, "[FRAME7");
    EXPECT_EQ(profile.points.size(), 3u);
    EXPECT_EQ(g_SectionPending, 1) << "until L810.2 merges it";
}

struct ProfileRefusalCase {
    const char* line;
    int scanType;
    int error;
};

TEST_F(ProfileScanTest, RefusedLines) {
    const ProfileRefusalCase cases[] = {
        {"L810 P.TXT", 2, 3},          {"L810 P.TXT X1 Y1", 2, 3},       {"L810 P.TXT X1", 1, 41},
        {"L810 ../P.TXT X1", 2, 35},   {"L810 /tmp/P.TXT X1", 2, 35},    {"L810.1", 2, 23},
        {"L810.1 S", 0, 41},           {"L810.2 T", 1, 41},              {"L810 P.TXT X1 #12", 2, 3},
    };
    for (const ProfileRefusalCase& c : cases) {
        g_ScanType = static_cast<std::uint8_t>(c.scanType);
        EXPECT_EQ(Run(c.line), c.error) << c.line;
    }
    g_ScanType = 2;
    EXPECT_FALSE(ProgramFileExists("P.TXT"));
}

// In Simulate the parse stage still checks the line: "#3" without X or Y is a step of a
// scan under way and accepted; without the step number it is refused. Nothing moves and
// no file is written.
TEST_F(ProfileScanTest, AStepNumberWithoutXOrYIsAcceptedInSimulate) {
    const struct {
        const char* line;
        bool refused;
    } cases[] = {{"L810 P.TXT #3", false}, {"L810 P.TXT", true}, {"L810 P.TXT X2", false}};
    size_t ends = 0;
    for (const auto& c : cases) {
        g_PreviewMode = 3;
        ASSERT_TRUE(RunOnThread(c.line, ++ends)) << c.line;
        EXPECT_EQ(g_JobErrorFlag != 0, c.refused) << c.line;
    }
    g_PreviewMode = 0;
    EXPECT_EQ(card_->State().lines[2].pulses, 0u);
    EXPECT_FALSE(ProgramFileExists("P.TXT"));
    EXPECT_FALSE(ProgramFileExists("temp.bin"));
}

// A probe still closed after the back-off: notice 74, the operator's wait, and the point
// measured again.
TEST_F(ProfileScanTest, AStuckProbeIsMeasuredAgainAfterTheOperator) {
    std::atomic<int> contacts{0};
    bool wasClosed = false;
    onRead_ = [&](double, double, double, bool closed) {
        if (closed && !wasClosed && ++contacts == 2) stuck_ = true;
        wasClosed = closed;
    };
    atPause_ = [&] {
        if (!IsDwellWaiting()) return false;
        stuck_ = false;
        ClearRunState();
        return true;
    };
    ASSERT_TRUE(RunOnThread("L810 STUCK.TXT X1 I0.5 K0.2"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    const Profile profile = ProfileFile("STUCK.TXT");
    ASSERT_EQ(profile.points.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_NEAR(profile.points[n].x, 0.5 * static_cast<double>(n), 0.0005) << n;
        EXPECT_NEAR(profile.points[n].z, ProfileMoulding(0.5 * static_cast<double>(n)), kProfileTripTolerance + 0.0005) << n;
    }
    bool noticed = false;
    for (const std::string& text : MessageTexts()) noticed |= text == "Probe Stuck - Clear Probe and Push ENTER";
    EXPECT_TRUE(noticed);
}

// The stylus radius comes off the points in the scan's plane and its size goes back onto
// Z: the ball's lowest point rides on a flat profile. A profile of one point cannot be
// offset: error 61, the point still written.
TEST_F(ProfileScanTest, TheStylusRadiusIsCompensatedAndAFailureStillWritesThePoints) {
    SetSurface([](double, double) { return -2.0; });
    g_FrameScanSettings.stylusDiameter = 0.1f;
    ASSERT_EQ(Run("L810 R.TXT X1 I0.5 K0.2"), 0);
    Profile profile = ProfileFile("R.TXT");
    ASSERT_EQ(profile.points.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_NEAR(profile.points[n].x, 0.5 * static_cast<double>(n), 0.0005) << n;
        EXPECT_NEAR(profile.points[n].z, -2.0, kProfileTripTolerance + 0.0005) << n;
    }
    EXPECT_EQ(Run("L810 ONE.TXT X0 K0.2"), 61);
    profile = ProfileFile("ONE.TXT");
    ASSERT_EQ(profile.points.size(), 1u);
    EXPECT_NEAR(profile.points[0].z, -2.0, kProfileTripTolerance + 0.0005);
}

// A surface at z = h + 0.3 sin x under a probe that touches from above.
double WavySurface(double h, double x) { return h + 0.3 * std::sin(x); }

// Below the probe axis's zero the descent near the last point goes to that point's height
// less the lift, as it always did; above it, the same in signed heights, so a surface
// raised by 2 and scanned from 2 higher gives the same points raised by 2.
TEST_F(ProfileScanTest, AProfileAboveTheAxisZeroIsMeasuredAsOneBelowIt) {
    SetSurface([](double x, double) { return WavySurface(-1.0, x); });
    ASSERT_EQ(Run("G0 Z1"), 0);
    ASSERT_EQ(Run("L810 LOW.TXT X6 I0.5 K0.2 D1"), 0);
    const std::string low = ReadProgramFile("LOW.TXT");
    EXPECT_EQ(low,
              "0.000, 0.000, -1.001\n0.500, 0.000, -0.857\n1.000, 0.000, -0.749\n1.500, 0.000, -0.702\n"
              "2.000, 0.000, -0.728\n2.500, 0.000, -0.821\n3.000, 0.000, -0.959\n3.500, 0.000, -1.106\n"
              "4.000, 0.000, -1.228\n4.500, 0.000, -1.294\n5.000, 0.000, -1.289\n5.500, 0.000, -1.213\n"
              "6.000, 0.000, -1.085\n")
        << "the points the scan always found";
    ASSERT_EQ(Run("G0 X0 Z3"), 0);
    SetSurface([](double x, double) { return WavySurface(1.0, x); });
    ASSERT_EQ(Run("L810 HIGH.TXT X6 I0.5 K0.2 D1"), 0);
    const Profile lower = ReadProfile(low);
    const Profile higher = ProfileFile("HIGH.TXT");
    ASSERT_EQ(higher.points.size(), lower.points.size());
    for (size_t n = 0; n < lower.points.size(); ++n) {
        EXPECT_NEAR(higher.points[n].x, lower.points[n].x, kStep) << n;
        EXPECT_NEAR(higher.points[n].z, lower.points[n].z + 2.0, kStep + 0.0005) << n;
    }
}

// A descent that would rise against the probing direction, or go past the probe axis's
// travel, ends the scan with an error once the probe is retracted; no profile is written.
TEST_F(ProfileScanTest, ADescentTheWrongWayOrPastTheTravelEndsTheScan) {
    SetSurface([](double x, double) { return WavySurface(-1.0, x); });
    struct Case {
        const char* what;
        const char* job;
        const char* profile;
        float probeDepth;
        bool softLimit;
        int error;
        const char* errorText;
        bool probingUp = false;
    };
    // The surface dips to -1.3: a lift of 0.3 sends the second descent to -1.3.
    const Case cases[] = {
        {"a lift of -0.2 makes the next descent a rise", "L810 RISE.TXT X6 I0.5 K-0.2 D1", "RISE.TXT", 5.0f, false,
         59, ""},
        {"past the soft limit at -1.2", "L810 FENCE.TXT X6 I0.5 K0.3 D1", "FENCE.TXT", 5.0f, true, 8, "[Z-]"},
        {"past the probe depth of 1.2 from the start", "L810 DEPTH.TXT X6 I0.5 K0.3 D1", "DEPTH.TXT", 1.2f, false,
         59, ""},
        // Probing up, nothing above: the descent near a point never recorded would go down.
        {"probing up, a descent against the direction", "L810 UP.TXT X6 I0.5 K0.2 D-1", "UP.TXT", 5.0f, false, 59,
         "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_ProbeDepth = c.probeDepth;
        const float low[motion::kLimitAxes] = {-100.0f, -100.0f, -1.2f, -100.0f, -100.0f, -100.0f};
        const float high[motion::kLimitAxes] = {100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f};
        SetSoftLimitLow(low);
        SetSoftLimitHigh(high);
        EnableSoftLimits(c.softLimit ? 1 : 0);
        EXPECT_EQ(Run(c.job), c.error);
        EXPECT_STREQ(g_LineErrorText, c.errorText);
        EnableSoftLimits(0);
        // Probing down the retract ends at the axis's zero, probing up at the frame scan's
        // lowest point.
        const double retracted = c.probingUp ? g_FrameScanSettings.maxNegativeMove : 0.0;
        EXPECT_NEAR(CardPosition(2), retracted, kStep) << "retracted";
        EXPECT_FALSE(ProgramFileExists(c.profile));
    }
}

// The same job twice with axis-map compensation on: off while each scan runs, on again
// after each job, and the guard back as it was.
TEST_F(ProfileScanTest, CompensationSwitchesComeBackAfterEachJob) {
    g_AxisMap.axisInEffect[0] = 1;
    bool onDuringScan = false;
    // Down at the moulding the scan is under way.
    onRead_ = [&](double, double, double z, bool) { onDuringScan |= z < -1.0 && g_AxisMap.axisInEffect[0] != 0; };
    for (size_t job = 1; job <= 2; ++job) {
        onDuringScan = false;
        ASSERT_TRUE(RunOnThread("L810 P.TXT X1 I0.5 K0.2", job));
        EXPECT_FALSE(onDuringScan) << job;
        EXPECT_EQ(g_AxisMap.axisInEffect[0], 1) << job;
        EXPECT_EQ(g_ScanGrid[0], -1) << job;
        EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0) << job;
    }
    EXPECT_EQ(ProfileFile("P.TXT").points.size(), 6u);
}

}  // namespace
}  // namespace digitizetest
