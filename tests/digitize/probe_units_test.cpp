// The probing commands' own lengths follow a unit change: a row per value from
// millimetres to inches and back, and a descent after G20 that goes as far as before it.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

#include "data/settings/units.h"
#include "data/shared/record_fields.h"
#include "digitize/probe_state.h"
#include "digitize/profile_scan.h"
#include "motion/feed_rate.h"
#include "motion/record_text.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

// Index of Z among a move record's axis steps.
constexpr int kUnitsZ = 2;

// Starts each test on a millimetre machine working in millimetres, whatever units the test before
// it left, and puts the four unit globals back afterwards.
class ProbeUnitsTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        // TearDown restores by index, so the order here and there must stay the same.
        saved_ = {g_CurrentUnit, g_PreviousUnit, g_MachineUnit, g_UnitConvMode};
        g_CurrentUnit = g_PreviousUnit = g_MachineUnit = app::kUnitMillimetre;
        g_UnitConvMode = 1;
        ResetAxisGroups();
        SetFeedRate("111     ", 300.0f, motion::kFeedRapid);
        SetFeedRate("111     ", 120.0f, motion::kFeedNormal);
    }
    void TearDown() override {
        g_CurrentUnit = saved_[0];
        g_PreviousUnit = saved_[1];
        g_MachineUnit = saved_[2];
        g_UnitConvMode = saved_[3];
        ProbeJobTest::TearDown();
    }

    std::array<int, 4> saved_{};
};

TEST_F(ProbeUnitsTest, ProbeLengthsGoToInchesAndBack) {
    struct Row {
        const char* name;
        float millimetres;
        float* value;
    };
    // The rows hold the addresses of the live settings, so one table sets them and reads them
    // again after each SetUnits.
    const Row rows[] = {
        {"travel", 100.0f, &g_ProbeTravel},
        {"depth", 1000.0f, &g_ProbeDepth},
        {"lift", 1.0f, &g_ProbeLift},
        {"clearing lift", 0.005f, &g_ClearLift},
        {"profile default step", 0.25f, &g_ProfileScan.stepLength},
    };
    for (const Row& row : rows) *row.value = row.millimetres;
    SetUnits(app::kUnitInch);
    // The tolerance grows with the length, as float rounding does: 100 mm must read 3.93701 within
    // 0.0001.
    for (const Row& row : rows) EXPECT_NEAR(*row.value, row.millimetres / 25.4, 1e-6 * row.millimetres) << row.name;
    SetUnits(app::kUnitMillimetre);
    for (const Row& row : rows) EXPECT_NEAR(*row.value, row.millimetres, 1e-5 * row.millimetres) << row.name;
}

// A millimetre machine's 100 mm descent of L82.3 stays 100 mm after G20.
TEST_F(ProbeUnitsTest, DescentAfterG20IsTheSameDistance) {
    // Set while the unit is still millimetres, so the job's G20 has to turn it into about 3.937
    // inches.
    g_ProbeTravel = 100.0f;
    SetSurface([](double, double) { return -50.0; });
    WriteFile("UNITS.TAP", "G20\nL82.3\n");
    ASSERT_EQ(Run("UNITS.TAP"), 0);
    long long descent = 0;
    // Stops at the first move that lowers Z, so later moves do not count. If none does, `descent`
    // is left at zero or above and the check below fails.
    for (const e2etest::CapturedRecord& record : released_) {
        if (Load(record.bytes.data(), rec::Kind) != kRecordMove) continue;
        descent = RecordAxisSteps(record.bytes.data(), kUnitsZ);
        if (descent < 0) break;
    }
    // 100 mm at 1000 steps per millimetre, negative because it goes down; one step is left for
    // rounding.
    EXPECT_NEAR(static_cast<double>(descent), -100'000.0, 1.0);
    EXPECT_NEAR(g_ProbeWork.referenceHeight, -50.0 / 25.4, 0.002) << "the touch at 50 mm, in inches";
}

}  // namespace
}  // namespace digitizetest
