// The statistics of an arc: its own sweep in its direction, and the close of the arc run
// with a ramp up and down. Radius 10 about X0 Y0 unless a case says otherwise.
#include <cmath>
#include <numbers>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/state/axis_positions.h"
#include "interp/motion_codes.h"
#include "motion/feed_rate.h"
#include "motion/job_statistics.h"
#include "motion/move_target.h"
#include "motion/segment_positions.h"
#include "move_fixture.h"

namespace {

using movetest::MoveTest;

// Checks the distance and time that EstimateJob books for arcs against values worked out from
// radius and sweep. Each test sets the axis rates, start, end and centre in the shared globals,
// calls EstimateJob and reads g_JobStatistics. Passing true closes the arc run, which moves its
// length into the arc distance and adds its time; passing false leaves the run open. CloseTime
// gives the expected time independently, from a ramp up, a cruise and a ramp down.
constexpr double kPi = std::numbers::pi;

// v = 10 units/s on both plane axes, a = 100 units/s²: the ramp length v²/2a is 0.5.
double CloseTime(double run) {
    const double v = 10.0;
    const double a = 100.0;
    double ramp = v * v / (2.0 * a);
    double cruise = run - 2.0 * ramp;
    // A run too short for both ramps peaks halfway and never cruises. A run of 0.5 gives two ramps
    // of 0.25 and 2 * sqrt(0.5 / 100) = 0.141 s.
    if (run < 2.0 * ramp) {
        ramp = run / 2.0;
        cruise = 0.0;
    }
    // Each ramp of length s takes sqrt(2s / a), here 0.1 s at full length. A run of 17.45
    // therefore takes 16.45 / 10 + 0.2 = 1.845 s.
    return cruise / v + 2.0 * std::sqrt(2.0 * ramp / a);
}

TEST_F(MoveTest, AnArcAddsItsOwnSweepInItsDirection) {
    struct Case {
        const char* name;
        int kind;
        double radius;
        double endDegrees;
        double sweepDegrees;
    } cases[] = {
        {"100 degrees counter-clockwise", interp::kCodeG3, 10.0, 100.0, 100.0},
        {"100 degrees clockwise", interp::kCodeG2, 10.0, -100.0, 100.0},
        {"270 degrees clockwise", interp::kCodeG2, 10.0, 90.0, 270.0},
        {"270 degrees counter-clockwise", interp::kCodeG3, 10.0, 270.0, 270.0},
        {"a full circle", interp::kCodeG2, 10.0, 0.0, 360.0},
        {"shorter than both ramps", interp::kCodeG3, 0.1, 100.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int axis = 0; axis < 2; ++axis) {
            // These match CloseTime: 10,000 steps/s is 10 units/s at 1000 steps per unit, and 6000
            // / 60 is 100 units/s².
            g_AxisFeedRate[axis] = 10'000;
            g_AxisFeedAccel[axis] = 6000.0f;
        }
        g_ArcCentreMode = 0;
        std::fill(g_AxisPosition, g_AxisPosition + 8, 0.0f);
        std::fill(g_AxisSegmentEnd, g_AxisSegmentEnd + 8, 0.0f);
        // The totals add up over calls, so each case has to start from zero.
        ResetJobStatistics();
        const double end = c.endDegrees * kPi / 180.0;
        g_AxisPosition[0] = static_cast<float>(c.radius);
        g_AxisSegmentEnd[0] = static_cast<float>(c.radius * std::cos(end));
        g_AxisSegmentEnd[1] = static_cast<float>(c.radius * std::sin(end));
        if (c.endDegrees == 0.0) g_AxisSegmentEnd[0] = g_AxisPosition[0];
        // The centre is given relative to the start, so -radius from X = radius puts it at the
        // origin.
        g_MoveTarget[motion::kTargetCentreI] = static_cast<float>(-c.radius);
        g_MoveTarget[motion::kTargetCentreI + 1] = 1e8f;
        g_MoveKind = c.kind;
        // Arc length is the sweep in radians times the radius: 270 degrees at radius 10 is 47.12.
        const double run = c.sweepDegrees * kPi / 180.0 * c.radius;
        EXPECT_NEAR(EstimateJob(true), run, 1e-4);
        EXPECT_NEAR(g_JobStatistics.arcDistance, run, 1e-4);
        EXPECT_EQ(g_JobStatistics.arcRun, 0.0) << "closed";
        EXPECT_NEAR(g_JobStatistics.timeEstimateS, CloseTime(run), 1e-4);
    }
}

TEST_F(MoveTest, AnArcRunGathersUntilClosedAndClearsWithTheTotals) {
    for (int axis = 0; axis < 2; ++axis) {
        g_AxisFeedRate[axis] = 10'000;
        g_AxisFeedAccel[axis] = 6000.0f;
    }
    ResetJobStatistics();
    g_MoveKind = interp::kCodeG3;
    g_AxisPosition[0] = 10.0f;
    g_AxisSegmentEnd[0] = 0.0f;
    g_AxisSegmentEnd[1] = 10.0f;
    g_MoveTarget[motion::kTargetCentreI] = -10.0f;
    // The quarter circle from (10, 0) to (0, 10) is 5 pi = 15.71 long. Left open, it shows in
    // arcRun only, with no distance or time booked yet.
    EstimateJob(false);
    EXPECT_NEAR(g_JobStatistics.arcRun, 5.0 * kPi, 1e-4);
    EXPECT_EQ(g_JobStatistics.arcDistance, 0.0);
    EXPECT_EQ(g_JobStatistics.timeEstimateS, 0.0f);
    // The reset must drop the open run as well, or its length would leak into the next job's first
    // arc.
    ResetJobStatistics();
    EXPECT_EQ(g_JobStatistics.arcRun, 0.0);

    // The same end as the start with no centre word: no arc at all.
    g_AxisSegmentEnd[0] = 10.0f;
    g_AxisSegmentEnd[1] = 0.0f;
    g_MoveTarget[motion::kTargetCentreI] = 1e8f;
    g_MoveTarget[motion::kTargetCentreI + 1] = 1e8f;
    EXPECT_EQ(EstimateJob(true), 0.0);
}

}  // namespace
