// Outputs that follow the cut, switched by the planner through the I/O image in jobs on
// the engine and the simulated card: the automatic output and the knife's lift output.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_tools.h"
#include "io_job_fixture.h"
#include "motion/output_switch.h"

namespace runnertest {
namespace {

constexpr int kOutput = 2;
constexpr std::uint32_t kOutputBit = 1u << (kOutput - 1);
// The job's end dwells of a job that switches nothing.
constexpr std::size_t kJobEndDwells = 2;

class AutoOutputJobTest : public IoJobTest {
protected:
    void SetUp() override {
        IoJobTest::SetUp();
        if (HasFatalFailure()) return;
        savedDelay_ = g_ContinueDelay;
        g_ContinueDelay = 0;
        InstallIoImageHandlers();
    }
    void TearDown() override {
        SetOutputSwitch(nullptr, nullptr);
        g_AutoAux = {};
        ResetToolSettings();
        if (savedKind_ >= 0) g_AxisKinds[2] = savedKind_;
        g_ContinueDelay = savedDelay_;
        IoJobTest::TearDown();
    }

    // Watches the output while X is strictly inside each of the job's stretches
    // [from, to) in steps: on[i] and off[i] tell whether it was seen on and off there.
    struct Stretch {
        std::int32_t from;
        std::int32_t to;
        bool on = false;
        bool off = false;
    };
    void Watch(std::vector<Stretch>& stretches) {
        pollHook_ = [this, &stretches] {
            const std::int32_t x = EngineSteps(0);
            const bool on = (Port4Lines() & kOutputBit) != 0;
            for (Stretch& stretch : stretches) {
                if (x <= stretch.from || x >= stretch.to) continue;
                (on ? stretch.on : stretch.off) = true;
            }
        };
    }

    int savedDelay_ = 0;
    int savedKind_ = -1;
};

TEST_F(AutoOutputJobTest, TheAutomaticOutputIsOnForCutsAndOffForRapidsAndAtTheEnd) {
    g_AutoAux.output = kOutput;
    g_AutoAux.enabled = 1;
    g_AutoAux.onDelay = 0.2f;
    g_AutoAux.offDelay = 0.3f;
    std::vector<Stretch> stretches = {{0, 1000}, {1000, 2000}, {2000, 3000}, {3000, 4000}};
    Watch(stretches);
    EXPECT_EQ(RunMonitored("G0 X1\nG1 X2 F600\nG0 X3\nG1 X4\n"), 0);
    const bool cut[] = {false, true, false, true};
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        EXPECT_EQ(stretches[i].on, cut[i]) << i;
        EXPECT_EQ(stretches[i].off, !cut[i]) << i;
    }
    EXPECT_EQ(Port4Lines() & kOutputBit, 0u) << "the job's end switches it off";
    EXPECT_EQ(EngineSteps(0), 4000);
    // Each switch: the settle dwells, then the on or off delay; the job's end dwells, and
    // its marker switches the output off with the settle dwells.
    const std::vector<double> expected = {0.06, 0.06, 0.2, 0.06, 0.06, 0.3, 0.06,
                                          0.06, 0.2,  0.3,  0.06, 0.06, 0.06};
    const std::vector<double> dwells = DwellSeconds();
    ASSERT_EQ(dwells.size(), expected.size());
    for (std::size_t i = 0; i < dwells.size(); ++i) EXPECT_NEAR(dwells[i], expected[i], 0.002) << i;
}

TEST_F(AutoOutputJobTest, AnImmediateAutomaticOutputSwitchesWithoutDwells) {
    g_AutoAux.output = kOutput;
    g_AutoAux.enabled = 1;
    g_AutoAux.immediate = 1;
    g_AutoAux.onDelay = 0.2f;
    g_AutoAux.offDelay = 0.3f;
    std::vector<Stretch> stretches = {{0, 1000}, {1000, 2000}};
    Watch(stretches);
    EXPECT_EQ(RunMonitored("G1 X1 F600\nG0 X2\n"), 0);
    EXPECT_TRUE(stretches[0].on);
    EXPECT_FALSE(stretches[0].off);
    EXPECT_TRUE(stretches[1].off);
    EXPECT_FALSE(stretches[1].on);
    for (double dwell : DwellSeconds()) EXPECT_NE(dwell, 0.2) << "no on delay when switched at once";
}

TEST_F(AutoOutputJobTest, AnAutomaticOutputSwitchedOffByTheProgramStaysOff) {
    g_AutoAux.output = kOutput;
    g_AutoAux.enabled = 0;
    std::vector<Stretch> stretches = {{0, 1000}};
    Watch(stretches);
    EXPECT_EQ(RunMonitored("G1 X1 F600\n"), 0);
    EXPECT_FALSE(stretches[0].on);
    EXPECT_EQ(DwellSeconds().size(), kJobEndDwells) << "only the job's end dwells";
}

// The knife without a lift axis: output 2 holds it down, with its dwell after each switch.
TEST_F(AutoOutputJobTest, TheKnifeLiftOutputHoldsTheKnifeDownForEachCut) {
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYC");
    KnifeSettings& knife = g_KnifeSettings;
    knife.configured = 1;
    knife.n = 2;
    knife.v = -1;
    knife.a = 30.0f;
    knife.c = kOutput;
    knife.d = 0.15f;
    savedKind_ = g_AxisKinds[2];
    g_AxisKinds[2] = app::kAxisKindRotary;
    Store(g_SharedMemory, shm::KnifeAxis, 2);
    Store(g_SharedMemory, shm::KnifeStepsPerTurn, 360'000);
    std::vector<Stretch> stretches = {{0, 1000}, {1000, 2000}, {2000, 3000}};
    Watch(stretches);
    // L30 leaves the knife's height unknown: the first rapid lifts it.
    EXPECT_EQ(RunMonitored("L30\nG0 X0\nG1 X1 F600\nG0 X2\nG1 X3\nG0 X3.5\n"), 0);
    EXPECT_TRUE(stretches[0].on);
    EXPECT_FALSE(stretches[0].off);
    EXPECT_TRUE(stretches[1].off) << "a rapid lifts the knife";
    EXPECT_FALSE(stretches[1].on);
    EXPECT_TRUE(stretches[2].on);
    EXPECT_FALSE(stretches[2].off);
    EXPECT_EQ(Port4Lines() & kOutputBit, 0u);
    int liftDwells = 0;
    for (double dwell : DwellSeconds()) liftDwells += dwell > 0.149 && dwell < 0.151 ? 1 : 0;
    EXPECT_EQ(liftDwells, 5) << "up, down, up, down, up";
    EXPECT_EQ(g_LineError, 0);
}

}  // namespace
}  // namespace runnertest
