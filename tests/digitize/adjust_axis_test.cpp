// The adjust-axis commands L820 to L822 through the job runner: the axis the selector
// input picks, its step period, and the switch surviving the job's end.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/state/run_state.h"
#include "machine/input_functions.h"
#include "jobs/job_thread.h"
#include "data/shared/shared_fields.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

class AdjustAxisTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        g_HeightAdjust.axis = 2;
        g_HeightAdjust.optionB = 0;
        g_HeightAdjust.velocity = 60.0f;
        g_HeightAdjust.enable = 1;
        Store(g_SharedMemory, shm::HeightAxis, 2);
        Store(g_SharedMemory, shm::HeightSpeedDivisor, std::uint16_t{0});
    }
    void TearDown() override {
        g_JogSelectState = 0;
        ProbeJobTest::TearDown();
    }
};

struct SelectCase {
    const char* name;
    int selectState;  // as PollJogAxisSelectInput keeps it: 1 while the input reads inactive
    const char* line;
    int axis;
    std::uint16_t period;
};

// V 60 with 1000 steps per unit: 1,093,984 / 1000 = 1093 ticks per step.
TEST_F(AdjustAxisTest, L822PicksAOrBByTheSelectorAndDerivesThePeriod) {
    const SelectCase cases[] = {
        {"selector picks A", 1, "L822 A1", 1, 1093},
        {"selector picks B", 0, "L822 A1 B0", 0, 1093},
        {"B alone, selector on A", 1, "L822 B1", 1, 1093},
    };
    for (const SelectCase& c : cases) {
        g_JogSelectState = c.selectState;
        ASSERT_EQ(Run(c.line), 0) << c.name;
        EXPECT_EQ(Load(g_SharedMemory, shm::HeightAxis), c.axis) << c.name;
        EXPECT_EQ(Load(g_SharedMemory, shm::HeightSpeedDivisor), c.period) << c.name;
    }
}

// An axis beyond the machine's three leaves the word unset; without the other nothing
// changes at all.
TEST_F(AdjustAxisTest, AnAxisBeyondTheMachineChangesNothing) {
    g_JogSelectState = 1;
    ASSERT_EQ(Run("L822 A9"), 0);
    EXPECT_EQ(g_HeightAdjust.axis, 2);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightAxis), 2);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightSpeedDivisor), 0);
}

// A velocity so low its period would not fit the 16-bit word is held at the word's end.
TEST_F(AdjustAxisTest, APeriodBeyondTheWordIsHeldAtItsEnd) {
    g_HeightAdjust.velocity = 0.5f;
    g_JogSelectState = 1;
    ASSERT_EQ(Run("L822 A1"), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightSpeedDivisor), 65535);
}

TEST_F(AdjustAxisTest, L820StaysOffAfterTheJobAndL821SwitchesBackOn) {
    ASSERT_TRUE(RunOnThread("L820"));
    EXPECT_EQ(g_HeightAdjust.enable, 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightHold), 0) << "the job's end copies the permit";
    ASSERT_TRUE(RunOnThread("L821", 2));
    EXPECT_EQ(g_HeightAdjust.enable, 1);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightHold), 1);
}

}  // namespace
}  // namespace digitizetest
