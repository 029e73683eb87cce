// The knife modes a job leaves behind on the real job thread: the job's end forgets the
// knife's height and ends the modes the settings ask it to.
#include <gtest/gtest.h>

#include <string>

#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "job_thread_fixture.h"

namespace runnertest {
namespace {

struct KnifeJobEndCase {
    const char* line;
    int modeS;   // KNIFEMODE= S
    int angleS;  // KNIFEANGLE= S
    int active;  // g_KnifeActive after the job
    int swivel;  // g_KnifeSwivelMode after the job
};

class KnifeJobEndTest : public JobThreadTest, public ::testing::WithParamInterface<KnifeJobEndCase> {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        ResetToolSettings();
        g_KnifeSettings.configured = 1;
        g_KnifeSettings.n = -1;
    }
    void TearDown() override {
        ResetToolSettings();
        g_KnifeGeometry.s = 0;
        JobThreadTest::TearDown();
    }
};

TEST_P(KnifeJobEndTest, TheJobEndLeavesTheModesTheSettingsAskFor) {
    const KnifeJobEndCase& c = GetParam();
    g_KnifeSettings.s = c.modeS;
    g_KnifeGeometry.s = c.angleS;
    WriteFile("MAIN.TAP", std::string(c.line) + "\n");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_KnifeActive, c.active);
    EXPECT_EQ(g_KnifeSwivelMode, c.swivel);
    EXPECT_EQ(g_KnifeSettings.state, -1) << "nobody knows whether the knife is up";
}

// L30 is the tangential mode, B1 the swivel manoeuvre, B2 the blade offset on the
// tangential mode.
INSTANTIATE_TEST_SUITE_P(
    Settings, KnifeJobEndTest,
    ::testing::Values(KnifeJobEndCase{"L30", 0, 0, 1, 0}, KnifeJobEndCase{"L30", 1, 0, 0, 0},
                      KnifeJobEndCase{"L30", 0, 1, 1, 0}, KnifeJobEndCase{"L30 B1", 0, 0, 0, 1},
                      KnifeJobEndCase{"L30 B1", 1, 0, 0, 1}, KnifeJobEndCase{"L30 B1", 0, 1, 0, 0},
                      KnifeJobEndCase{"L30 B2", 0, 0, 1, 2}, KnifeJobEndCase{"L30 B2", 1, 0, 0, 0},
                      KnifeJobEndCase{"L30 B2", 0, 1, 1, 0}));

}  // namespace
}  // namespace runnertest
