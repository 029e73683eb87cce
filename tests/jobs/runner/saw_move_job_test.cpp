// The rotating saw's cuts through the runner onto the engine: each G1 retracts to the
// safe height, takes the saw's work mode (G55), plunges and cuts; values by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "interp/state.h"
#include "offset_job_fixture.h"

namespace runnertest {
namespace {

constexpr float kUnsetSaw = interp::kUnsetValue;

class SawMoveJobTest : public OffsetJobTest {
protected:
    void SetUp() override {
        OffsetJobTest::SetUp();
        if (HasFatalFailure()) return;
        for (WorkModeSettings& mode : g_WorkModes) {
            mode = {};
            std::fill(std::begin(mode.offset), std::end(mode.offset), kUnsetSaw);
            mode.m = 1;
        }
        g_WorkModes[0].offset[0] = g_WorkModes[0].offset[1] = 0.0f;
        // The saw's mode shifts X by 5; its blade does not sit off the axis (R 0).
        WorkModeSettings& saw = g_WorkModes[1];
        saw.kind = app::kSawWorkModeKind;
        saw.a = kRotarySlot;
        saw.offset[0] = 5.0f;
        saw.offset[1] = 0.0f;
        g_WorkMode = 0;
        g_SawMode = 1;
        g_SawSafeHeight = 2.0f;
    }
    void TearDown() override {
        g_SawMode = 0;
        g_SawOn = 0;
        g_SawSafeHeight = 0.0f;
        for (WorkModeSettings& mode : g_WorkModes) mode = {};
        g_WorkMode = 0;
        OffsetJobTest::TearDown();
    }
};

TEST_F(SawMoveJobTest, ACutRetractsTakesTheSawModePlungesAndCuts) {
    WriteFile("MAIN.TAP", "G0 Z-1\nL32\nG1 X10 F600\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // Up to Z 2 at rapid; G55 keeps the program point, so the machine moves X by 5;
    // down to the line's Z (the Z it stood at) at feed, then the cut to program X 10.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Rapid(0, 0, -1000), Rapid(0, 0, 2000), Rapid(5000, 0, 2000),
                                               Feed(5000, 0, -1000), Feed(15000, 0, -1000)}));
    EXPECT_EQ(g_WorkMode, 1);
    EXPECT_EQ(g_DistanceMode, app::kDistanceAbsolute);
}

TEST_F(SawMoveJobTest, IncrementalWordsAreTakenFromWhereTheSawStands) {
    WriteFile("MAIN.TAP", "L32\nG91\nG1 X10 Z-1 F600\nG1 Y5\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    // The second cut starts in G55: program (10, 0) at Z -1, machine (15, 0); without a
    // Z word it plunges back to the Z it left.
    EXPECT_EQ(Moves(), (std::vector<TraceStep>{Rapid(0, 0, 2000), Rapid(5000, 0, 2000), Feed(5000, 0, -1000),
                                               Feed(15000, 0, -1000), Rapid(15000, 0, 2000), Feed(15000, 0, -1000),
                                               Feed(15000, 5000, -1000)}));
    EXPECT_EQ(g_DistanceMode, app::kDistanceIncremental) << "the distance mode comes back";
}

TEST_F(SawMoveJobTest, LinesThatDoNotMoveTheSawAcrossDoNothing) {
    // No X or Y; X and Y where the saw stands.
    WriteFile("MAIN.TAP", "L32\nG1 Z-3 F600\nG1 X0 Y0 Z-3\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0);
    EXPECT_TRUE(Moves().empty());
    EXPECT_EQ(g_WorkMode, 0);
}

}  // namespace
}  // namespace runnertest
