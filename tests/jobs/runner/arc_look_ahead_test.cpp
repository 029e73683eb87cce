// The look-ahead in a running job: a chain of short segments that turns steadily runs at
// the feed its radius allows once G08 is on, and at the programmed feed while it is off.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "arc_job_fixture.h"
#include "data/state/axis_positions.h"
#include "motion/look_ahead.h"

namespace runnertest {
namespace {

class LookAheadJobTest : public ArcJobTest {
protected:
    void TearDown() override {
        ResetLookAhead();
        g_LookAheadEnabled = 0;
        ArcJobTest::TearDown();
    }

    // Runs the chain; the first `curveLines` segments must go at `curveRate`, the rest at
    // the programmed feed.
    void RunChain(int curveDetection, std::size_t curveLines, double curveRate) {
        WriteFile("CHAIN.TAP", ChainJob(curveDetection));
        ASSERT_EQ(RunJob("CHAIN.TAP"), 0);
        const std::vector<double> rates = PathRates();
        ASSERT_EQ(rates.size(), 40u);
        for (std::size_t i = 0; i < rates.size(); ++i) {
            const double expected = i < curveLines ? curveRate : kFullRate;
            EXPECT_NEAR(rates[i], expected, 0.01 * expected) << i;
        }
        EXPECT_NEAR(g_AxisPosition[0], chainEnd_[0], 1e-5f);
        EXPECT_NEAR(g_AxisPosition[1], chainEnd_[1], 1e-5f);
    }

    static constexpr std::int32_t kOneStepPerTick = 1 << 24;
    static constexpr double kFullRate = 10'000.0;
    float chainEnd_[2] = {};

    // The planned step rate along the path of each released move, from the leading
    // axis's rate (half the record's base rate) and its share of the segment.
    std::vector<double> PathRates() const {
        std::vector<double> rates;
        for (const std::uint8_t* bytes : MoveRecords()) {
            const double leadRate = Load(bytes, rec::BaseRate) / 2.0;
            const double heading = 3.0 * static_cast<double>(rates.size() + 1) * std::numbers::pi / 180.0;
            const bool leadX = Load(bytes, rec::AxisIncrement, 0) == kOneStepPerTick;
            rates.push_back(leadRate / std::abs(leadX ? std::cos(heading) : std::sin(heading)));
        }
        return rates;
    }

    // 40 segments of 0.01 from the origin, each turning 3 degrees from the one before,
    // after a G08 line that switches curve detection on or off.
    std::string ChainJob(int curveDetection) {
        std::string job = "G08 E" + std::to_string(curveDetection) + " L0.05 N10 T5\nG1 X0 Y0 F600\n";
        double x = 0.0;
        double y = 0.0;
        for (int i = 1; i <= 40; ++i) {
            const double heading = 3.0 * i * std::numbers::pi / 180.0;
            x += 0.01 * std::cos(heading);
            y += 0.01 * std::sin(heading);
            char line[64];
            std::snprintf(line, sizeof line, "G1 X%.6f Y%.6f\n", x, y);
            job += line;
        }
        chainEnd_[0] = static_cast<float>(x);
        chainEnd_[1] = static_cast<float>(y);
        return job;
    }
};

// The zero-length first line belongs to the run as well: four windows of ten entries turn
// 120 degrees over 0.4, radius 0.19099; the limit mode gives sqrt(30 x 0.19099 / 0.001) =
// 75.69 units per minute, 1261 steps per second along the path, against 10000 at the
// programmed 600. The last segment is a window of its own turning 3 degrees, more than 5
// off the 30 of the window before: it is not part of the run.
TEST_F(LookAheadJobTest, SteadyChainRunsAtItsCurveFeed) { RunChain(1, 39, 1261.0); }

TEST_F(LookAheadJobTest, WithoutCurveDetectionTheChainRunsAtTheProgrammedFeed) { RunChain(0, 0, kFullRate); }

}  // namespace
}  // namespace runnertest
