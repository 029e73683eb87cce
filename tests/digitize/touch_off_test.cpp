// Touching off with the probe: L82 and the tool measurements L82.3, L82.1 and L82.2,
// run through the job runner on the engine and the simulated card.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "digitize/probe_state.h"
#include "interp/state.h"
#include "jobs/job_thread.h"
#include "motion/run_control.h"
#include "data/shared/shared_fields.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

constexpr int kZ = 2;
// The trip is latched by the engine, a step or so ahead of the card's counters.
constexpr double kTouchTripTolerance = 1.5 * kStep;

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts) {
        if (t == text) return true;
    }
    return false;
}

TEST_F(ProbeJobTest, L82TouchesThePlateSoItReadsTheGivenWorkHeight) {
    SetSurface([](double, double) { return -3.2; });
    ASSERT_EQ(Run("L82 Z0.5"), 0);
    EXPECT_NEAR(g_ProbeWork.tripPosition, -3.2, kTouchTripTolerance);
    EXPECT_NEAR(g_ProbeWork.tripPosition - g_LocalOffset[kZ] - g_WorkOffset[kZ], 0.5, 1e-4)
        << "the contact reads the given value in work coordinates";
    EXPECT_NEAR(CardPosition(kZ), 0.0, kStep) << "back at the start height";
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 1) << "the guard stays armed until the job ends";
}

// The reference surface, then the tool against it, then a tool 0.4 longer: each local
// offset as the measurements give it.
TEST_F(ProbeJobTest, ToolMeasurementsSetTheOffsetsOfTheReferenceAndTheToolChange) {
    SetSurface([](double, double) { return -2.0; });
    ASSERT_EQ(Run("L82.3"), 0);
    EXPECT_NEAR(g_ProbeWork.referenceHeight, -2.0, kTouchTripTolerance);
    EXPECT_EQ(g_LocalOffset[kZ], 0.0f) << "the reference leaves the offset alone";

    SetSurface([](double, double) { return -1.7; });
    ASSERT_EQ(Run("L82.1 Z0"), 0);
    EXPECT_NEAR(g_LocalOffset[kZ], 0.3, 2 * kTouchTripTolerance);
    EXPECT_NEAR(g_LocalOffset[kZ], g_ProbeWork.lastMeasurement - g_ProbeWork.referenceHeight, 1e-5);
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0) << "L82.1 puts the saved guard back itself";
    const float tool = g_LocalOffset[kZ];
    const float last = g_ProbeWork.lastMeasurement;

    SetSurface([](double, double) { return -1.3; });
    ASSERT_EQ(Run("L82.2"), 0);
    EXPECT_NEAR(g_LocalOffset[kZ], 0.7, 3 * kTouchTripTolerance);
    EXPECT_NEAR(g_LocalOffset[kZ], tool + g_ProbeWork.lastMeasurement - last, 1e-5);
    EXPECT_EQ(g_ProbeAttempts, 0);
}

TEST_F(ProbeJobTest, AProbeClosedAtTheStartTakesItsTripThereAndLiftsOneUnit) {
    SetSurface([](double, double) { return 0.5; });
    ASSERT_EQ(Run("L82 Z0"), 0);
    EXPECT_NEAR(g_ProbeWork.tripPosition, 0.0, kTouchTripTolerance);
    EXPECT_NEAR(CardPosition(kZ), g_ProbeWork.tripPosition + 1.0, kTouchTripTolerance) << "the lift of g_ProbeLift";
    EXPECT_NEAR(g_LocalOffset[kZ], g_ProbeWork.tripPosition, 1e-5);
}

// The probe stays closed after the retract: notice 74 and an operator wait; once the
// operator has cleared it, the measurement starts again and completes.
TEST_F(ProbeJobTest, AStuckProbeWaitsForTheOperatorThenMeasuresAgain) {
    SetSurface([](double, double) { return -1.0; });
    std::atomic<int> contacts{0};
    bool wasClosed = false;
    onRead_ = [&](double, double, double z, bool closed) {
        if (closed && !wasClosed && z <= -1.0 + kStep) {
            if (++contacts == 1) stuck_ = true;
        }
        wasClosed = closed;
    };
    atPause_ = [&] {
        if (!IsDwellWaiting()) return false;
        stuck_ = false;
        ClearRunState();
        return true;
    };
    ASSERT_TRUE(RunOnThread("L82 Z0.25"));
    EXPECT_EQ(FollowUps(), (std::vector<long>{0}));
    EXPECT_EQ(g_JobErrorFlag, 0);
    EXPECT_EQ(contacts.load(), 2) << "measured once more after the wait";
    EXPECT_TRUE(Contains(MessageTexts(), "Probe Stuck - Clear Probe and Push ENTER"));
    EXPECT_NEAR(g_LocalOffset[kZ], -1.25, kTouchTripTolerance);
    EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0) << "the job's end put the guard back";
}

// The job's end puts the engine back on its usual loop count; the next job's probing
// moves must switch it to the slow loops again, or the trip is latched far past the
// contact.
TEST_F(ProbeJobTest, EveryJobsProbingMovesRunOnTheSlowLoops) {
    SetSurface([](double, double) { return -0.8; });
    for (size_t job = 1; job <= 2; ++job) {
        ASSERT_TRUE(RunOnThread("L82 Z0", job));
        EXPECT_NEAR(g_ProbeWork.tripPosition, -0.8, kTouchTripTolerance) << "job " << job;
        g_LocalOffset[kZ] = 0.0f;
    }
}

struct TouchRefusalCase {
    const char* name;
    const char* line;
    int scanType;
    int attemptsBefore;
    int error;
};

// Each refusal ends the job before the probe moves.
TEST_F(ProbeJobTest, ProbingLinesAreRefusedWithTheirErrors) {
    const TouchRefusalCase cases[] = {
        {"no probe: touch off", "L82 Z0", 0, 0, 41},
        {"no probe: point", "L83 X1", 0, 0, 41},
        {"no probe: reference", "L82.3", 0, 0, 41},
        {"no probe: guard off", "L800", 0, 0, 41},
        {"no probe: guard on", "L801", 0, 0, 41},
        {"no probe: up/down grid", "L803 X1 Y1 I0.5 J0.5", 0, 0, 41},
        {"side grid needs type 2", "L802 X1 Y1 I0.5 J0.5", 1, 0, 41},
        {"L82.2 before any L82.1", "L82.2", 2, 0, 58},
        {"a step that does not exist", "L82 Z0 #7", 2, 0, 3},
        {"a point step that does not exist", "L83 #3", 2, 0, 3},
        {"grid without J", "L803 X1 Y1 I0.5", 2, 0, 23},
        {"grid with one axis", "L803 X1 I0.5 J0.5", 2, 0, 23},
        {"grid with a vertical scan axis", "L803 X1 Z1 Y1 I0.5 J0.5", 2, 0, 23},
        {"grid with a zero increment", "L803 X1 Y1 I0 J0.5", 2, 0, 3},
        {"grid with nine tiles", "L803 X1 Y1 I0.5 J0.5 S9", 2, 0, 3},
    };
    for (const TouchRefusalCase& c : cases) {
        g_ScanType = static_cast<std::uint8_t>(c.scanType);
        g_ProbeAttempts = c.attemptsBefore;
        g_ProbeWork.lastMeasurement = digitize::kUnset;
        const auto pulsesBefore = card_->State().lines[kZ].pulses;
        EXPECT_EQ(Run(c.line), c.error) << c.name;
        EXPECT_EQ(card_->State().lines[kZ].pulses, pulsesBefore) << c.name;
        EXPECT_FALSE(ProgramFileExists("scan.bin")) << c.name;
    }
}

// Five descents without contact: the parse of the step after the fifth fails; L82.1
// first takes the probe back up to where its descent started.
TEST_F(ProbeJobTest, FiveMissedDescentsEndTheMeasurementWithAProbeError) {
    g_ProbeTravel = 0.2f;
    struct Case {
        const char* line;
        double movedBy;
    };
    for (const Case& c : {Case{"L82.3", -0.2}, Case{"L82.1 Z0", 0.0}}) {
        const double before = CardPosition(kZ);
        ASSERT_EQ(Run(c.line), 59) << c.line;
        EXPECT_EQ(g_ProbeAttempts, 5) << c.line;
        EXPECT_NEAR(CardPosition(kZ) - before, c.movedBy, kStep) << c.line;
    }
    SetSurface([](double, double) { return -0.5; });
    EXPECT_EQ(Run("L82 Z0"), 0) << "L82 keeps no count";
    g_ProbeTravel = 5.0f;
    EXPECT_EQ(Run("L82.3"), 0) << "a new job starts a fresh count";
}

TEST_F(ProbeJobTest, SimulateAndViewMoveNothingWriteNothingAndLeaveTheGuard) {
    SetSurface([](double, double) { return -1.0; });
    size_t ends = 0;
    for (const char* line : {"L82 Z0.5", "L83 X1 Y1", "L803 X1 Y1 I0.5 J0.5", "L801"}) {
        for (int mode : {3, 4}) {
            g_PreviewMode = mode;
            const auto pulsesBefore = card_->State().lines[kZ].pulses;
            ASSERT_TRUE(RunOnThread(line, ++ends)) << line << " " << mode;
            EXPECT_EQ(g_JobErrorFlag, 0) << line << " " << mode;
            EXPECT_EQ(card_->State().lines[kZ].pulses, pulsesBefore) << line << " " << mode;
            EXPECT_EQ(Load(g_SharedMemory, shm::ProbeArmed), 0) << line << " " << mode;
            EXPECT_EQ(g_SavedProbeArmed, -1) << line << " " << mode;
            EXPECT_EQ(g_LocalOffset[kZ], 0.0f) << line << " " << mode;
            EXPECT_FALSE(ProgramFileExists("scan.csv")) << line << " " << mode;
            EXPECT_FALSE(ProgramFileExists("scan.bin")) << line << " " << mode;
        }
    }
}

}  // namespace
}  // namespace digitizetest
