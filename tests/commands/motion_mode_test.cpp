// The modal motion code and the canned-cycle state a motion word clears.
#include "data/settings/settings_gcode.h"
#include "commands/motion_mode.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

// Works on the modal code and the three cycle values directly; only the last test runs whole
// lines.
class MotionModeTest : public InterpTest {
protected:
    // The three values differ from the unset value and are exact in binary, so the check below can
    // compare them with ==.
    void SetCycleState() {
        g_CycleDepth = -1.0f;
        g_CycleRPlane = 0.5f;
        g_CycleDwellMs = 250.0f;
    }
    // True only while all three values are untouched; one changed value is enough to make it
    // false.
    bool CycleStateKept() const {
        return g_CycleDepth == -1.0f && g_CycleRPlane == 0.5f && g_CycleDwellMs == 250.0f;
    }
};

TEST_F(MotionModeTest, WhichCodesBecomeModal) {
    struct Case {
        const char* word;
        int arcModal;
        const char* modalAfter;  // starting from G1
        bool cycleCleared;
    };
    // An arc becomes modal only with the arc setting on, yet G2 clears the cycle values either
    // way. The drilling codes become modal and keep them, and the last four words change neither.
    const Case cases[] = {
        {"G0", 0, "G0", true},   {"G1", 0, "G1", true},   {"G2", 0, "G1", true},
        {"G3", 1, "G3", true},   {"G2", 1, "G2", true},   {"G81", 0, "G81", false},
        {"G73", 0, "G73", false}, {"G84", 0, "G84", false}, {"G80", 0, "G1", false},
        {"G92", 0, "G1", false},  {"M11", 0, "G1", false},  {"G85", 0, "G1", false},
    };
    for (const Case& c : cases) {
        // Each row starts from G1 with fresh cycle values, so a word that is not modal shows as G1
        // and no row inherits from the one before.
        g_MotionMode = interp::kCodeG1;
        g_ArcModal = c.arcModal;
        SetCycleState();
        SetMotionMode(WordCode(c.word, 1));
        EXPECT_EQ(GetMotionMode(), WordCode(c.modalAfter, 1)) << c.word;
        EXPECT_EQ(!CycleStateKept(), c.cycleCleared) << c.word;
    }
}

TEST_F(MotionModeTest, ResetGivesG0AndNoCycle) {
    SetCycleState();
    // This is the code the test below expects after G81, so the reset starts from an active cycle.
    g_MotionMode = 710810;
    ResetMotionMode();
    EXPECT_EQ(g_MotionMode, interp::kCodeG0);
    EXPECT_EQ(g_CycleDepth, interp::kUnsetValue);
    EXPECT_EQ(g_CycleRPlane, interp::kUnsetValue);
    EXPECT_EQ(g_CycleDwellMs, interp::kUnsetValue);
}

// G90 on the same line must not take the modal place from G81. The later X2 has no G word, so the
// recorded G81 call can only come from the modal code.
TEST_F(MotionModeTest, EveryDecodedWordPassesThroughTheModalCode) {
    InstallRecorder<0>("G81", "XYZAR", Stage::Request);
    InstallRecorder<1>("G90", "", Stage::Cancel);
    ASSERT_EQ(RunLine("G90 G81 X1 Z-1 R0.1"), 0);
    EXPECT_EQ(g_MotionMode, 710810);
    EXPECT_EQ(CallsOf("X2"), "G81(X2) G81!");
}

}  // namespace
}  // namespace interptest
