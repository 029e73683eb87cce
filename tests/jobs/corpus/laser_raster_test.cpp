// A vector laser's raster on the fast copy of the sample machine: rows of 30 mm there and
// back in lines of 0.02 mm (four steps), a laser power word on every line, each row 0.1 mm
// on in Y. The job's card time, exact on the simulated card's clock, against the time the
// feed allows with its ramps.
//
// Each row starts and ends at rest (it turns back), so at F3000 (50 mm/s) with the axis's
// acceleration a a row takes 30 / 50 s plus 50 / a for its start and stop; each step of
// 0.1 mm in Y from rest to rest at least 2 sqrt(0.1 / a).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "timed_fast_run.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/shared/shared_fields.h"
#include "data/state/run_state.h"

namespace corpustest {
namespace {

constexpr int kRasterRows = 10;
constexpr double kRasterRowMm = 30.0;
constexpr double kRasterLineMm = 0.02;
constexpr double kRasterPitchMm = 0.1;
constexpr double kRasterFeedMmPerS = 50.0;

class LaserRasterTest : public TimedFastRunTest {
protected:
    // The power changes from line to line, as an image's grey levels do.
    std::string WriteRaster() const {
        const std::string name = "RASTER.TAP";
        std::ofstream out(folder_.Path() + "/" + name, std::ios::binary);
        out << "G21 G90 G17\nG0 X0 Y0 Z0\nF" << kRasterFeedMmPerS * 60.0 << "\n";
        const int perRow = static_cast<int>(std::lround(kRasterRowMm / kRasterLineMm));
        char line[64];
        for (int row = 0; row < kRasterRows; ++row) {
            if (row > 0) {
                std::snprintf(line, sizeof line, "G1 Y%.1f\n", row * kRasterPitchMm);
                out << line;
            }
            for (int i = 1; i <= perRow; ++i) {
                const int along = row % 2 == 0 ? i : perRow - i;
                std::snprintf(line, sizeof line, "G1 X%.3f L%d\n", along * kRasterLineMm, 10 + (i * 37 + row * 11) % 90);
                out << line;
            }
        }
        out << "M2\n";
        return name;
    }
};

TEST_F(LaserRasterTest, RunsNearTheFeedWithinEveryAxisVelocity) {
    Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
    CorpusResult result;
    const double seconds = RunTimed(WriteRaster(), result);
    ASSERT_TRUE(result.drained) << "the job never ended";
    ASSERT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.stepLinesAgree);
    EXPECT_NEAR(result.position[0], 0.0, 1e-3);
    EXPECT_NEAR(result.position[1], (kRasterRows - 1) * kRasterPitchMm, 1e-3);

    const double accel = g_AxisFeedAccel[0] / 60.0;  // mm/s²
    const double bound = kRasterRows * (kRasterRowMm / kRasterFeedMmPerS + kRasterFeedMmPerS / accel) +
                         (kRasterRows - 1) * 2.0 * std::sqrt(kRasterPitchMm / accel);
    ASSERT_GE(seconds, 0.0);
    RecordProperty("FeedBoundSeconds", std::to_string(bound));
    EXPECT_LE(seconds, 1.10 * bound);
}

}  // namespace
}  // namespace corpustest
