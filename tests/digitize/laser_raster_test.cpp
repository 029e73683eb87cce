// Laser raster scans: the counts and the line fitting on their own, then whole scans run
// by L700 on the engine and the simulated card, where the engine's trigger pulses reach
// the simulated probe through the card's step line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/settings/laser_probe_endpoint.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "digitize/laser_scan.h"
#include "data/state/run_state.h"
#include "digitize/laser_scan_output.h"
#include "jobs/job_thread.h"
#include "motion/record_writers.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "probe_fixture.h"
#include "sim_laser_probe.h"
#include "stl_reader.h"

namespace digitizetest {
namespace {

using laserprobe::MeasurementRecord;
using laserprobe::RasterGeometry;
using laserprobe::RasterRefusal;
using laserprobe::RasterRequest;

constexpr int kTriggerLine = 5;
constexpr int kRasterTimeoutMs = 2000;

TEST(LaserRasterPlan, CountsLinesAndPointsAndRefusesBadRotations) {
    struct Case {
        const char* name;
        RasterRequest request;
        RasterRefusal refusal;
        int points;
        int lines;
        int fullRotation;
    };
    const Case cases[] = {
        {"505 points with 2 over-travel points", {0, 10, 0, 10, 50, 50, 2, 1}, RasterRefusal::kNone, 505, 501, 0},
        {"a sliver of a step gives 2 lines", {0, 10, 0, 0.01f, 50, 50, 0, 1}, RasterRefusal::kNone, 501, 2, 0},
        {"a full turn", {0, 1, 0, 360, 10, 1, 0, 2}, RasterRefusal::kNone, 11, 361, 1},
        {"short of a full turn", {0, 1, 0, 359, 10, 1, 0, 2}, RasterRefusal::kNone, 11, 360, 0},
        {"rotation from -5", {0, 1, -5, 360, 10, 1, 0, 2}, RasterRefusal::kRotationStart, 0, 0, 0},
        {"rotation to 361", {0, 1, 0, 361, 10, 1, 0, 2}, RasterRefusal::kRotationEnd, 0, 0, 0},
        {"start past the end", {2, 1, 0, 1, 10, 1, 0, 1}, RasterRefusal::kInvalidSize, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RasterGeometry g{};
        EXPECT_EQ(laserprobe::PlanRaster(c.request, g), c.refusal) << c.name;
        if (c.refusal != RasterRefusal::kNone) continue;
        EXPECT_EQ(g.points, c.points) << c.name;
        EXPECT_EQ(g.lineCount, c.lines) << c.name;
        EXPECT_EQ(g.fullRotation, c.fullRotation) << c.name;
    }
    EXPECT_STREQ(laserprobe::RefusalText(RasterRefusal::kRotationStart),
                 "Rotation start must be between 0 and 360 degrees.");
    // A fractional count is made whole once, so strict counting can match it.
    EXPECT_EQ(laserprobe::PointsPerLine({0, 10.01f, 0, 1, 50, 1, 0, 1}), 501);
}

std::vector<MeasurementRecord> Measurements(const std::vector<int>& counters) {
    std::vector<MeasurementRecord> records(counters.size());
    for (std::size_t n = 0; n < counters.size(); ++n) {
        laserprobe::WriteField<std::uint16_t>(records[n], laserprobe::kCounterAt, static_cast<std::uint16_t>(counters[n]));
        laserprobe::WriteField<float>(records[n], laserprobe::kDistanceAt, static_cast<float>(n));
    }
    return records;
}

// The distances of the fitted line: each the index of the measurement it came from.
std::vector<int> Fitted(const std::vector<int>& counters, int points, int wrap, bool* fits = nullptr) {
    const std::vector<MeasurementRecord> in = Measurements(counters);
    std::vector<MeasurementRecord> out(static_cast<std::size_t>(points));
    const bool ok = laserprobe::ResampleLine(in.data(), static_cast<int>(in.size()), points, wrap, out.data());
    if (fits != nullptr) *fits = ok;
    std::vector<int> from;
    for (const MeasurementRecord& r : out) from.push_back(static_cast<int>(laserprobe::ReadField<float>(r, laserprobe::kDistanceAt)));
    return from;
}

TEST(LaserRasterResample, DropsTheFirstAndRepeatsAcrossCounterGaps) {
    bool fits = false;
    EXPECT_EQ(Fitted({7, 8, 9, 10, 11}, 4, 255, &fits), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(fits);
    // Counter 4 then 8: three values missed, the measurement after them stands 4 times.
    EXPECT_EQ(Fitted({3, 4, 8, 9}, 6, 255, &fits), (std::vector<int>{1, 2, 2, 2, 2, 3}));
    EXPECT_TRUE(fits);
    // 8 bits: 254 to 1 missed 255 and 0.
    EXPECT_EQ(Fitted({253, 254, 1, 2}, 5, 255, &fits), (std::vector<int>{1, 2, 2, 2, 3}));
    EXPECT_TRUE(fits);
    // 16 bits wrap at 65535.
    EXPECT_EQ(Fitted({65534, 65535, 0, 1}, 3, 65535, &fits), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(fits);
    Fitted({1, 2, 3}, 5, 255, &fits);
    EXPECT_FALSE(fits) << "too few";
    Fitted({1, 2, 3, 4, 5, 6, 7}, 5, 255, &fits);
    EXPECT_FALSE(fits) << "too many";
}

// The height field the probe looks at, as the distance it measures (machine units).
float Distance(double x, double y) { return static_cast<float>(20.0 - 2.0 * x - 0.5 * y * y); }

class LaserRasterTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        if (HasFatalFailure()) return;
        savedSettings_ = g_LaserScanSettings;
        savedState_ = g_LaserScanState;
        savedFiles_ = {g_LaserScanDataFile, g_LaserScanFile};
        Store(g_SharedMemory, shm::ScannerPresent, 1);
        Store(g_SharedMemory, shm::OutputFreqBit, 1 << kTriggerLine);
        g_LaserProbeEndpoint = {"127.0.0.1", "127.0.0.1", probe_.Port(), kRasterTimeoutMs};
        g_LaserScanLens = 0;
        g_LaserScanSettings = {};
        // Less than the card runs behind the engine: a line's last pulses are still in
        // the card's FIFO when the engine reaches the line's end.
        g_LaserScanSettings.overTravel = 0.15f;
        g_LaserScanSettings.overTravelFactor = 1.0f;
        g_LaserScanSettings.overTravelPoints = 2;
        g_LaserScanSettings.strictCount = 1;
        g_LaserScanSettings.postProcess = 0;
        g_LaserScanSettings.rotationSign = 1;
        // Scan x 1 to 2 at 20 points per unit, y 1 to 1.2 at 10 lines per unit: 25 points
        // a line (2 over-travel points each side), 3 lines.
        g_LaserScanState = {.x = 1.0f, .y = 1.0f, .i = 2.0f, .j = 1.2f, .a = 20, .b = 10, .s = 60, .c = 1500,
                            .p = 1024, .r = 0.65f, .d = 2, .t = 1, .o = 0, .z = 0.0f, .e = 0.0f, .k = 0.0f, .m = 0};
        g_LaserScanDataFile = folder_.Path() + "/Scan.bin";
        g_LaserScanFile = folder_.Path() + "/Scan.stl";
        probe_.triggeredDistance = [](const cardsim::StepPositions& p) {
            return Distance(static_cast<double>(p[0]) * kStep, static_cast<double>(p[1]) * kStep);
        };
        probe_.WireTo(*card_, kTriggerLine);
        ASSERT_EQ(g_LaserScan.Connect(), 1);
        g_LaserScan.scanAxis = 0;
        g_LaserScan.stepAxis = 1;
        g_LaserScan.hooks = {};
        g_LaserScan.hooks.outputDialog = [this] {
            ++outputDialogs_;
            return laserprobe::RunScanOutput(laserprobe::StoredOutputRun(), nullptr);
        };
    }
    void TearDown() override {
        probe_.Unwire(*card_);
        g_LaserScan.hooks = {};
        g_LaserScan.rasterState = 0;
        g_LaserScan.armState = 0;
        g_LaserScan.Disconnect();
        g_ScanSyncNext = 0;
        g_LaserScanSettings = savedSettings_;
        g_LaserScanState = savedState_;
        g_LaserScanDataFile = savedFiles_[0];
        g_LaserScanFile = savedFiles_[1];
        g_LaserProbeEndpoint = {app::kLaserProbeAddress, app::kLaserProbeHostAddress, app::kLaserProbePort,
                                app::kLaserProbeTimeoutMs};
        ProbeJobTest::TearDown();
    }

    laserprobe::ScanGrid ReadBack() {
        laserprobe::ScanGrid grid;
        EXPECT_TRUE(laserprobe::ReadScanGrid(g_LaserScanDataFile, grid));
        return grid;
    }
    long FileBytes(const std::string& name) const {
        std::FILE* file = std::fopen(name.c_str(), "rb");
        if (file == nullptr) return -1;
        std::fseek(file, 0, SEEK_END);
        const long bytes = std::ftell(file);
        std::fclose(file);
        return bytes;
    }
    bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) const {
        for (const std::string& line : lines) {
            if (line == wanted) return true;
        }
        return false;
    }

    SimLaserProbe probe_;
    int outputDialogs_ = 0;
    LaserScanSettings savedSettings_{};
    LaserScanState savedState_{};
    std::array<std::string, 2> savedFiles_;
};

TEST_F(LaserRasterTest, L700ScansTheFieldLineByLineIntoTheScanDataFile) {
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(probe_.BufferStarts(), (std::vector<int>{25, 25, 25}));
    EXPECT_EQ(probe_.Pulses(), 75) << "the engine's window and rate give exactly P pulses a line";

    const laserprobe::ScanGrid grid = ReadBack();
    EXPECT_EQ(grid.columns, 21);
    EXPECT_EQ(grid.rows, 3);
    EXPECT_FLOAT_EQ(grid.header.scanType, 1.0f);
    EXPECT_FLOAT_EQ(grid.header.pointsPerUnit, 20.0f);
    EXPECT_FLOAT_EQ(grid.header.referenceHeight, 30.0f) << "the lens's range end";
    EXPECT_EQ(FileBytes(g_LaserScanDataFile), 24 + 20 * 63);
    const double pitch = 1.0 / 20;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const laserprobe::ScanPoint& p = grid.points[static_cast<std::size_t>(c + r * grid.columns)];
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_NEAR(p.x, 1.0 + c * pitch, 1e-5) << "x increases whatever the direction";
            EXPECT_NEAR(p.y, 1.0 + r * 0.1, 1e-5);
            // Within one point pitch of the field along the line.
            EXPECT_NEAR(p.z, Distance(p.x, p.y), 2.0 * pitch);
            EXPECT_FLOAT_EQ(p.snr, 1.0f);
            EXPECT_FLOAT_EQ(p.status, 0.0f);
        }
    }
    EXPECT_EQ(outputDialogs_, 1);
    const std::vector<std::string> lines = DrainLines();
    EXPECT_TRUE(HasLine(lines, Reported(540))) << "creating";
    EXPECT_TRUE(HasLine(lines, Reported(541))) << "created";
    EXPECT_EQ(g_LaserScan.rasterState, 0);
    EXPECT_EQ(g_LaserScan.armState, 0);
    EXPECT_EQ(g_LaserScan.scanData, nullptr);

    // The output read back by a reader of its own: 2 (C - 1)(R - 1) facets, each corner a
    // point of the grid with its height from the reference in millimetres.
    const StlFile stl = ReadBinaryStl(g_LaserScanFile);
    ASSERT_TRUE(stl.wellFormed) << stl.problem;
    ASSERT_EQ(stl.facets.size(), 2u * 20u * 2u);
    const StlFacet& first = stl.facets[0];
    const laserprobe::ScanPoint& below = grid.points[21];  // row 1, column 0
    EXPECT_NEAR(first[0][0], below.x, 1e-5);
    EXPECT_NEAR(first[0][1], below.y, 1e-5);
    const double perMillimetre = grid.header.unitCode == 2.0f ? 1.0 : grid.header.unitCode == 1.0f ? 10.0 : 25.4;
    EXPECT_NEAR(first[0][2], (30.0 - below.z) / perMillimetre, 1e-4);
}

// A card that cannot say its FIFO has run dry: each line is read as the engine reaches
// its end, with the line's last pulses still to come, so strict counting fails it twice.
TEST_F(LaserRasterTest, WithoutTheCardsWordThatItRanDryALineLosesItsLastPulses) {
    card_->SetFaults(cardsim::kFaultNeverAcknowledge);
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    card_->SetFaults(0);
    EXPECT_EQ(g_JobErrorFlag, 1) << "error 72";
    EXPECT_EQ(probe_.BufferStarts(), (std::vector<int>{25, 25})) << "line 0 twice";
    EXPECT_LT(probe_.Pulses(), 2 * 25);
    EXPECT_EQ(FileBytes(g_LaserScanDataFile), 24) << "the header alone";
}

// The operator stops the job during the second line: the job's end still closes the scan
// data file and opens the output dialog, on the lines written so far.
TEST_F(LaserRasterTest, AStoppedScanStillClosesTheFileAndOpensTheOutputDialog) {
    atPause_ = [this] {
        if (probe_.BufferStarts().size() < 2 || probe_.Pulses() < 30) return false;
        RequestStop(1);
        return true;
    };
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    EXPECT_EQ(g_JobAbortFlag, 1);
    EXPECT_EQ(outputDialogs_, 1);
    EXPECT_EQ(g_LaserScan.scanData, nullptr);
    EXPECT_EQ(g_LaserScan.rasterState, 0);
    EXPECT_EQ(g_ScanSyncNext, 0);
    EXPECT_EQ(FileBytes(g_LaserScanDataFile), 24 + 20 * 21) << "the first line";
    EXPECT_TRUE(HasLine(DrainLines(), Reported(540)));
}

// With path drawing on, the scan's image is begun once and fed once per line.
TEST_F(LaserRasterTest, PathDrawingGetsTheImageLineByLine) {
    const int drawing = g_GraphicsEnabled;
    g_GraphicsEnabled = 1;
    std::vector<std::vector<int>> begun;
    std::vector<std::pair<int, int>> rows;  // row, direction
    g_LaserScan.hooks.beginImage = [&](int mode, int columns, int lines, float low, float high) {
        begun.push_back({mode, columns, lines, static_cast<int>(low), static_cast<int>(high)});
    };
    g_LaserScan.hooks.updateImage = [&](const laserprobe::ScanPixelLine& line) {
        EXPECT_EQ(line.count, 25);
        EXPECT_EQ(line.trim, 2);
        EXPECT_FLOAT_EQ(line.threshold, 0.65f);
        float first = 0.0f;
        std::memcpy(&first, line.samples + laserprobe::kDistanceAt, sizeof first);
        EXPECT_GT(first, 0.0f) << "the line's measurements";
        rows.emplace_back(line.row, line.direction);
    };
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    g_GraphicsEnabled = drawing;
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0], (std::vector<int>{4, 21, 3, 5, 30}));
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {0, 1}}));
}

// A full turn measures all lines but the last, which closes the turn as a copy of the
// first line at the last line's angle. The turn is scaled down to three lines here (the
// flag a 0-360 scan sets is set by hand) so the machine moves only a little.
TEST_F(LaserRasterTest, AFullTurnClosesWithTheFirstLineAtTheLastAngle) {
    g_LaserScanState.t = 2;
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    EXPECT_EQ(g_LaserScan.geometry.fullRotation, 0) << "1 to 1.2 degrees is no full turn";
    g_LaserScan.geometry.fullRotation = 1;
    ASSERT_TRUE(RunOnThread("L700"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(probe_.BufferStarts().size(), 2u) << "the last line is not measured";
    const laserprobe::ScanGrid grid = ReadBack();
    ASSERT_EQ(grid.rows, 3);
    EXPECT_FLOAT_EQ(grid.header.scanType, 2.0f);
    for (int c = 0; c < grid.columns; ++c) {
        const laserprobe::ScanPoint& first = grid.points[static_cast<std::size_t>(c)];
        const laserprobe::ScanPoint& last = grid.points[static_cast<std::size_t>(c + 2 * grid.columns)];
        EXPECT_FLOAT_EQ(last.z, first.z) << c;
        EXPECT_FLOAT_EQ(last.x, first.x) << c;
        EXPECT_NEAR(last.y, 1.2f, 1e-5) << c;
    }
}

TEST_F(LaserRasterTest, OneWayLinesAllRunForward) {
    g_LaserScanState.d = 1;
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(probe_.Pulses(), 75);
    const laserprobe::ScanGrid grid = ReadBack();
    ASSERT_EQ(grid.points.size(), 63u);
    for (const laserprobe::ScanPoint& p : grid.points) EXPECT_NEAR(p.z, Distance(p.x, p.y), 0.1);
}

// A miscounted line starts the scan again once, from a file cut back to its header; the
// second miscount ends the job with error 72, and the output still follows.
TEST_F(LaserRasterTest, StrictCountingRestartsOnceThenFailsWithError72) {
    probe_.linesWithExtra = 1;
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(probe_.BufferStarts().size(), 4u) << "line 0 twice";
    EXPECT_EQ(FileBytes(g_LaserScanDataFile), 24 + 20 * 63) << "only the lines the header counts";

    probe_.linesWithExtra = 1000;
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700", 2));
    EXPECT_EQ(g_JobErrorFlag, 1);
    EXPECT_EQ(probe_.BufferStarts().size(), 6u);
    const std::vector<std::string> lines = DrainLines();
    EXPECT_TRUE(HasLine(lines, Reported(540)));
    EXPECT_EQ(outputDialogs_, 2);
}

// Without strict counting a line of P + 1 is fitted: the early measurement is dropped.
TEST_F(LaserRasterTest, LooseCountingFitsTheLine) {
    g_LaserScanSettings.strictCount = 0;
    probe_.linesWithExtra = 1000;
    ASSERT_EQ(g_LaserScan.StartScan(), 1);
    ASSERT_TRUE(RunOnThread("L700"));
    EXPECT_EQ(g_JobErrorFlag, 0);
    const laserprobe::ScanGrid grid = ReadBack();
    ASSERT_EQ(grid.points.size(), 63u);
    for (const laserprobe::ScanPoint& p : grid.points) EXPECT_NEAR(p.z, Distance(p.x, p.y), 0.15);
}

TEST_F(LaserRasterTest, L700WithoutAnArmedScanIsError70) {
    EXPECT_EQ(Run("L700"), laserprobe::kErrorNotArmed);
    EXPECT_EQ(g_LaserScan.rasterState, 0);
}

TEST_F(LaserRasterTest, AScanDataFileThatCannotBeCreatedDisarms) {
    g_LaserScanDataFile = folder_.Path() + "/no such folder/Scan.bin";
    EXPECT_EQ(g_LaserScan.StartScan(), -1);
    EXPECT_EQ(g_LaserScan.armState, 0);
    EXPECT_EQ(Run("L700"), laserprobe::kErrorNotArmed);
}

TEST_F(LaserRasterTest, OverTravelPastASoftLimitIsRefusedWithTheAxisLetter) {
    const float high[motion::kLimitAxes] = {2.1f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f};
    const float low[motion::kLimitAxes] = {-100.0f, -100.0f, -100.0f, -100.0f, -100.0f, -100.0f};
    SetSoftLimitLow(low);
    SetSoftLimitHigh(high);
    EnableSoftLimits(1);
    EXPECT_EQ(g_LaserScan.StartScan(), 0);
    EnableSoftLimits(0);
    ASSERT_FALSE(prompt_.Boxes().empty());
    EXPECT_EQ(prompt_.Boxes().back().text, "X Axis High Soft Limit Exceeded.");
    EXPECT_EQ(g_LaserScan.armState, 0);
    EXPECT_EQ(FileBytes(g_LaserScanDataFile), -1) << "no file";
}

}  // namespace
}  // namespace digitizetest
