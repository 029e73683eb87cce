// Lines of 0.01 mm (two steps each) on the fast copy of the sample machine, straight and
// around a circle, and of 0.005 mm (one step) around the circle: the job's card time, exact on the simulated card's clock, against the
// time the feed allows with its ramps.
//
// 60 mm at F6000 (100 mm/s) with 3,000 mm/s² takes 0.6 s at the feed plus the 1/30 s a
// start and a stop from rest add: 0.633 s. From rest the engine's tick rate climbs by at
// most the speed step (50) a tick until Accel / v reaches it, near 12,000 steps/s: those
// 240 steps alone take 0.103 s of card time, 0.091 s more than at the feed. The tick
// period nearest the feed, 55 counts, runs it at 19,891 steps/s (0.603 s for the 60 mm), and a stop
// at the full acceleration adds 1/60 s: 0.72 s is as fast as the engine runs the
// straight job. Each job is held to the share of the bound it reaches, so a planner
// change that slows short lines down shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "timed_fast_run.h"

namespace corpustest {
namespace {

constexpr double kFeedBoundS = 0.6 + 1.0 / 30.0;
constexpr double kJobMm = 60.0;

struct ShortSegmentJob {
    const char* name;
    double radius;  // 0: a straight line along X
    double lineMm;
    double share;   // of the feed bound the job may take (first step to last)
    double endX, endY;
};

void PrintTo(const ShortSegmentJob& job, std::ostream* out) { *out << job.name; }

class ShortSegmentsTest : public TimedFastRunTest, public ::testing::WithParamInterface<ShortSegmentJob> {
protected:
    // Lines from the origin, along X or around a circle whose centre is below it.
    std::string WriteJob(const ShortSegmentJob& job) const {
        const std::string name = "SHORT.TAP";
        std::ofstream out(folder_.Path() + "/" + name, std::ios::binary);
        out << "G21 G90 G17\nG0 X0 Y0 Z0\nF6000\n";
        char line[64];
        const int lines = static_cast<int>(std::lround(kJobMm / job.lineMm));
        for (int i = 1; i <= lines; ++i) {
            const double along = i * job.lineMm;
            if (job.radius == 0.0) {
                std::snprintf(line, sizeof line, "G1 X%.4f\n", along);
            } else {
                const double angle = along / job.radius;
                std::snprintf(line, sizeof line, "G1 X%.4f Y%.4f\n", job.radius * std::sin(angle),
                              job.radius * std::cos(angle) - job.radius);
            }
            out << line;
        }
        out << "M2\n";
        return name;
    }
};

TEST_P(ShortSegmentsTest, RunNearTheFeed) {
    const ShortSegmentJob& job = GetParam();
    CorpusResult result;
    // Faster, but within every axis's velocity and acceleration.
    const double seconds = RunTimed(WriteJob(job), result);
    ASSERT_TRUE(result.drained) << "the job never ended";
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.stepLinesAgree);
    EXPECT_NEAR(result.position[0], job.endX, 1e-3);
    EXPECT_NEAR(result.position[1], job.endY, 1e-3);
    ASSERT_GE(seconds, 0.0);
    EXPECT_LE(seconds, job.share * kFeedBoundS);
}

INSTANTIATE_TEST_SUITE_P(FastMachine, ShortSegmentsTest,
                         ::testing::Values(ShortSegmentJob{"Straight", 0.0, 0.01, 1.15, 60.0, 0.0},
                                           ShortSegmentJob{"CircleR50", 50.0, 0.01, 1.15, 50.0 * std::sin(1.2),
                                                           50.0 * std::cos(1.2) - 50.0},
                                           ShortSegmentJob{"CircleR50OneStep", 50.0, 0.005, 1.25,
                                                           50.0 * std::sin(1.2), 50.0 * std::cos(1.2) - 50.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corpustest
