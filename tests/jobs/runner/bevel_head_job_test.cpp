// The bevel head of a plasma torch in jobs on the engine and the simulated card: the tilt
// at torch-on, the swing about the tip where the cut turns, the torch-off that stands it
// up, and the lines a tilted head refuses or drops. Tip positions come from the card's
// steps and the head's geometry: the pivot sits L x sin(B) to the left of the lean's
// direction C and L - L x cos(B) below the tip's height.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/axis_positions.h"
#include "head_job_fixture.h"
#include "motion/arc_expansion.h"
#include "motion/bevel_head.h"
#include "torch_job_fixture.h"

namespace runnertest {
namespace {

constexpr float kHeadLength = 2.0f;
// X and Y run at 100 steps per unit on the plasma machine, Z at 1000.
constexpr double kTipTolerance = 0.012;

struct Tip {
    double x;
    double y;
    double z;
};

class BevelHeadJobTest : public TorchJobTest {
protected:
    void SetUp() override {
        TorchJobTest::SetUp();
        if (HasFatalFailure()) return;
        AddHeadAxes();
        g_BevelHead = {1, kTiltSlot, kRotationSlot, kHeadLength};
    }
    void TearDown() override {
        g_BevelHead = {};
        TorchJobTest::TearDown();
    }

    static Tip TipOf(const HeadSteps& steps) {
        const double b = Radians(static_cast<float>(steps[kTiltSlot]) / kStepsPerDegree);
        const double c = Radians(static_cast<float>(steps[kRotationSlot]) / kStepsPerDegree);
        const double lean = kHeadLength * std::sin(b);
        return {static_cast<double>(steps[0]) / kPlasmaStepsPerUnit + lean * std::sin(c),
                static_cast<double>(steps[1]) / kPlasmaStepsPerUnit - lean * std::cos(c),
                static_cast<double>(steps[2]) / e2etest::kStepsPerUnit + (kHeadLength - kHeadLength * std::cos(b))};
    }

    static void ExpectTip(const HeadSteps& steps, double x, double y) {
        const Tip tip = TipOf(steps);
        EXPECT_NEAR(tip.x, x, kTipTolerance);
        EXPECT_NEAR(tip.y, y, kTipTolerance);
        EXPECT_NEAR(tip.z, 0.0, 0.002);
    }

    // The records of the last job, and the card's counters at their end.
    std::vector<HeadRecordEnd> Ends() const {
        std::vector<HeadRecordEnd> ends = HeadRecordEnds(started_);
        if (!ends.empty()) {
            for (int axis = 0; axis < kHeadAxes; ++axis) EXPECT_EQ(LinePosition(axis), ends.back().steps[axis]) << axis;
        }
        return ends;
    }
};

TEST_F(BevelHeadJobTest, TorchOnLeansTheHeadAcrossTheNextMoveAndTheTipStays) {
    ASSERT_EQ(RunCut("L38 A30\nG1 X10 F600\n"), 0);
    // Lean 0 degrees (along +X): the pivot 2 x sin 30 = 1 to the left (+Y), 2 - 2 cos 30 lower.
    EXPECT_NEAR(g_WorkOffset[0], 0.0f, 1e-6);
    EXPECT_NEAR(g_WorkOffset[1], 1.0f, 1e-6);
    EXPECT_NEAR(g_WorkOffset[2], -0.267949f, 1e-5);
    const std::vector<HeadRecordEnd> ends = Ends();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(ends[0].rapid);
    EXPECT_EQ(ends[0].steps[0], 0);
    EXPECT_EQ(ends[0].steps[1], 100);
    EXPECT_NEAR(static_cast<double>(ends[0].steps[2]), -268.0, 1.0);
    EXPECT_EQ(ends[0].steps[kTiltSlot], 3'000);
    EXPECT_EQ(ends[0].steps[kRotationSlot], 0);
    ExpectTip(ends[0].steps, 0.0, 0.0);
    EXPECT_FALSE(ends[1].rapid);
    ExpectTip(ends[1].steps, 10.0, 0.0);
    EXPECT_EQ(g_BevelHeadState.state, motion::kBevelMoved);
}

TEST_F(BevelHeadJobTest, ATurnSwingsThePivotAboutTheTipAndTorchOffStandsTheHeadUp) {
    ASSERT_EQ(RunCut("L38 A30\nG1 X10 F600\nG1 Y10\nL39\n"), 0);
    const std::vector<HeadRecordEnd> ends = Ends();
    // The tilt, the cut along X, the swing, the cut along Y, the torch-off.
    // The swing is a quarter turn of radius 2 x sin 30 = 1 in chords of about a degree:
    // trunc(sweep in degrees) + 1, where the sweep between the two float angles comes out
    // a hair under 90, so 90 chords (2 pi / 0.01 allows more, the chord tolerance needs
    // fewer).
    constexpr int kChords = 90;
    ASSERT_EQ(ends.size(), 4u + kChords);
    for (int i = 1; i <= kChords; ++i) {
        SCOPED_TRACE(i);
        const HeadSteps& at = ends[1 + i].steps;
        EXPECT_FALSE(ends[1 + i].rapid);
        EXPECT_NEAR(static_cast<double>(at[kRotationSlot]), 9'000.0 * i / kChords, 1.0);
        EXPECT_EQ(at[kTiltSlot], 3'000);
        const double radius = std::hypot(at[0] / 100.0 - 10.0, at[1] / 100.0);
        EXPECT_NEAR(radius, 1.0, kTipTolerance);
        ExpectTip(at, 10.0, 0.0);
    }
    // Turned to +Y the pivot stands to the left of the tip, at -X.
    EXPECT_EQ(ends[1 + kChords].steps[0], 900);
    EXPECT_EQ(ends[1 + kChords].steps[1], 0);
    ExpectTip(ends[2 + kChords].steps, 10.0, 10.0);
    // Torch off: upright, offsets gone, the tip where the cut ended.
    const HeadSteps& last = ends.back().steps;
    EXPECT_TRUE(ends.back().rapid);
    EXPECT_EQ(last[kTiltSlot], 0);
    EXPECT_EQ(last[kRotationSlot], 0);
    EXPECT_EQ(last[0], 1'000);
    EXPECT_EQ(last[1], 1'000);
    EXPECT_EQ(last[2], 0);
    EXPECT_EQ(g_BevelHeadState.state, motion::kBevelUpright);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(g_WorkOffset[axis], 0.0f) << axis;
}

TEST_F(BevelHeadJobTest, ATiltedHeadDropsAMoveOfZAloneAndRefusesArcs) {
    EXPECT_EQ(RunCut("L38 A30\nG1 X10 F600\nG1 Z-1\nG2 X12 Y0 I1 J0\n"), 68);
    const std::vector<HeadRecordEnd> ends = Ends();
    ASSERT_EQ(ends.size(), 2u);
    ExpectTip(ends.back().steps, 10.0, 0.0);
}

TEST_F(BevelHeadJobTest, TheLeanFollowsThePeekedMove) {
    struct Case {
        const char* name;
        const char* before;  // lines before the torch-on
        const char* next;    // the line after it
        float rotation;
    };
    // An arc leans toward its first chord: G2 from (0, 0) about (1, 0) to (2, 0) is half a
    // turn of radius 1 in trunc(180) + 1 = 181 chords; the first chord point lies at
    // 180 - 180/181 degrees about the centre, so the chord runs at 90 - 90/181 degrees.
    const Case cases[] = {
        {"absolute", "G90 G1 X3 Y3 F600\n", "G1 X0 Y0\n", 225.0f},
        {"incremental", "G90 G1 X3 Y3 F600\nG91\n", "G1 X0 Y5\n", 90.0f},
        {"L91 prefix", "G90 G1 X3 Y3 F600\n", "L91 G1 X-3\n", 180.0f},
        {"axis words", "G90 G1 X3 Y3 F600\n", "X3 Y0\n", 270.0f},
        {"absolute arc", "G90 G1 X0 Y0 F600\n", "G2 X2 Y0 I1 J0\n", 90.0f - 90.0f / 181.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCut(std::string(c.before) + "L38 A30\n" + c.next);
        EXPECT_NEAR(g_BevelHeadState.rotation, c.rotation, 1e-3);
        EXPECT_NEAR(static_cast<double>(LinePosition(kRotationSlot)), c.rotation * kStepsPerDegree, 1.0);
        ASSERT_EQ(RunCut("G90\nL39\n"), 0);
        EXPECT_EQ(LinePosition(kRotationSlot), 0);
    }
}

}  // namespace
}  // namespace runnertest
