// L30 to L35 in jobs: the option each needs, the knife settings L30 and L30.1 set (the
// card's knife words included), the saw switch and the automatic output's switch and
// off dwell.
#include <cmath>
#include <ostream>
#include <string>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/axis_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

// Each test writes a short program to MAIN.TAP, runs it with RunJob and compares the returned
// error, the g_ settings and, for some, the card's shared memory with what the line should leave.
// Fields are seeded beforehand with values the command would not produce, so an untouched field
// can be told from one that was written. ConfigureKnife stands in for a configured knife and
// overwrites several settings, so a test's own seeds must follow it. The parameterised suites run
// one body over rows of a case struct, each printed as its program line.
constexpr int kKnifeAxis = 3;

class KnifeSawCommandsTest : public JobRunTest {
protected:
    // The base comes first, and a fatal failure inside it returns from the base's SetUp alone,
    // hence the explicit check. The three -1 marks follow the resets so that they stand whatever
    // the resets leave.
    void SetUp() override {
        JobRunTest::SetUp();
        if (HasFatalFailure()) return;
        ResetToolSettings();
        ResetWorkModeSettings();
        ResetOutputSettings();
        g_AutoAux.enabled = -1;
        g_KnifeSettings.n = -1;
        g_KnifeSettings.v = -1;
    }
    // The settings are globals that outlast the test object, so they are reset here for whichever
    // test runs next. googletest calls this even when SetUp stopped early.
    void TearDown() override {
        ResetToolSettings();
        ResetWorkModeSettings();
        ResetOutputSettings();
        JobRunTest::TearDown();
    }

    // KNIFEMODE= given, with a fourth axis C at 10 steps per degree turning at 3600
    // degrees a minute.
    static void ConfigureKnife() {
        // Tests that skip this call get error 39 from L30, L30.1 and L31.
        g_KnifeSettings.configured = 1;
        g_KnifeSettings.n = kKnifeAxis;
        g_KnifeSettings.v = 2;
        g_StepsPerUnit[kKnifeAxis] = 10.0f;
        g_AxisVelocity[kKnifeAxis] = 3600.0f;
        // A count of 4 makes slots 0 to 3 valid, so the knife's slot 3 is the highest one a word
        // may name.
        Store(g_SharedMemory, shm::AxisCount, 4);
    }

    // Looks through the captured records for synchronisation records. A count of zero shows that
    // the command stopped before its wait.
    int SyncRecords() const {
        int count = 0;
        for (const e2etest::CapturedRecord& record : released_) {
            if (Load(record.bytes.data(), rec::Kind) == kRecordSync) ++count;
        }
        return count;
    }
};

struct MissingOptionCase {
    const char* line;
    int error;
};

// googletest prints parameters through this operator, which it finds by argument lookup in the
// same namespace. A failure then names the program line instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const MissingOptionCase& c) { return out << c.line; }

class MissingOptionTest : public KnifeSawCommandsTest, public ::testing::WithParamInterface<MissingOptionCase> {};

// The job stops on the command before its wait for the machine queues anything.
TEST_P(MissingOptionTest, CommandWithoutItsOptionFailsBeforeQueueing) {
    const MissingOptionCase& c = GetParam();
    WriteFile("MAIN.TAP", std::string(c.line) + "\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), c.error);
    EXPECT_EQ(SyncRecords(), 0);
    EXPECT_EQ(g_KnifeActive, 0);
    EXPECT_EQ(g_SawOn, 0);
    // Still the mark from SetUp, so switching the output either on or off would show here.
    EXPECT_EQ(g_AutoAux.enabled, -1);
}

// The error tells which option is lacking: 39 for the knife, 44 for the saw, 47 for the automatic
// output. The rows with A10 and D1 show that words on the line do not get past the check.
INSTANTIATE_TEST_SUITE_P(Lines, MissingOptionTest,
                         ::testing::Values(MissingOptionCase{"L30", 39}, MissingOptionCase{"L30.1 A10", 39},
                                           MissingOptionCase{"L31", 39}, MissingOptionCase{"L32", 44},
                                           MissingOptionCase{"L33", 44}, MissingOptionCase{"L34", 47},
                                           MissingOptionCase{"L35 D1", 47}));

// A nonzero mode is not enough: 2 is refused with 44, while SawSwitchTest runs the same L32 with 1
// and succeeds.
TEST_F(KnifeSawCommandsTest, SawWithoutItsSwitchIsRefusedEvenWhenOtherModesAreSet) {
    g_SawMode = 2;
    WriteFile("MAIN.TAP", "L32\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 44);
    EXPECT_EQ(g_SawOn, 0);
}

struct KnifeModeCase {
    const char* line;
    int active;
    int mode;
    float angle;  // taken from the knife axis, or left unknown
};

std::ostream& operator<<(std::ostream& out, const KnifeModeCase& c) { return out << c.line; }

class KnifeModeTest : public KnifeSawCommandsTest, public ::testing::WithParamInterface<KnifeModeCase> {};

TEST_P(KnifeModeTest, L30ChoosesTheModeAndTakesTheAngleFromTheKnifeAxis) {
    const KnifeModeCase& c = GetParam();
    ConfigureKnife();
    // Both seeds differ from any result expected of a write: state has to become -1, and the angle
    // has to become 135 or stay at -7 where the axis is not read.
    g_KnifeSettings.state = 0;
    g_KnifeSettings.stateValue = -7.0f;
    g_AxisPosition[kKnifeAxis] = 135.0f;
    WriteFile("MAIN.TAP", std::string(c.line) + "\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_KnifeActive, c.active);
    EXPECT_EQ(g_KnifeSwivelMode, c.mode);
    EXPECT_EQ(g_KnifeSettings.state, -1);
    EXPECT_EQ(g_KnifeSettings.stateValue, c.angle);
}

// B7 is no known mode and falls back to the plain knife, just like L30 without B. The state
// becomes -1 in every row, B1 included, though B1 leaves the angle alone.
INSTANTIATE_TEST_SUITE_P(Lines, KnifeModeTest,
                         ::testing::Values(KnifeModeCase{"L30", 1, 0, 135.0f}, KnifeModeCase{"L30 B2", 1, 2, 135.0f},
                                           KnifeModeCase{"L30 B7", 1, 0, 135.0f},
                                           // The swivel mode leaves the knife itself off.
                                           KnifeModeCase{"L30 B1", 0, 1, -7.0f}));

// The A word depends on the command: here it replaces r, 1 becoming 4, while on L30.1 it sets
// g_KnifeSettings.a.
TEST_F(KnifeSawCommandsTest, L30AOverwritesTheKnifeModeR) {
    ConfigureKnife();
    g_KnifeSettings.r = 1;
    WriteFile("MAIN.TAP", "L30 A4\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_KnifeSettings.r, 4);
}

TEST_F(KnifeSawCommandsTest, L31WithoutAKnifeOnDoesNothing) {
    ConfigureKnife();
    // L30 would turn this 0 into -1, so finding 0 afterwards shows that L31 left the knife state
    // alone.
    g_KnifeSettings.state = 0;
    WriteFile("MAIN.TAP", "L31\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_KnifeActive, 0);
    EXPECT_EQ(g_KnifeSwivelMode, 0);
    EXPECT_EQ(g_KnifeSettings.state, 0);
}

// Words and fields do not share letters throughout: B goes to g_KnifeGeometry.a and S to
// g_KnifeOffsetY2. The fields seeded here have no word on the line and must come back unchanged.
TEST_F(KnifeSawCommandsTest, L30_1StoresEachWordGivenAndLeavesTheRest) {
    ConfigureKnife();
    g_KnifeSettings.z = 5.0f;
    g_KnifeSettings.p = -1.0f;
    g_KnifeSettings.l = 0.25f;
    g_KnifeGeometry.y = 0.5f;
    WriteFile("MAIN.TAP", "L30.1 A30 C4 D0.2 V1 B12 X1.5 S0.3\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_KnifeSettings.a, 30.0f);
    EXPECT_EQ(g_KnifeSettings.c, 4);
    // 0.2 and 0.3 have no exact binary form, so these two compare with a tolerance. 30, 12 and 1.5
    // are exact and can use plain equality.
    EXPECT_FLOAT_EQ(g_KnifeSettings.d, 0.2f);
    EXPECT_EQ(g_KnifeSettings.v, 1);
    EXPECT_EQ(g_KnifeGeometry.a, 12.0f);
    EXPECT_EQ(g_KnifeGeometry.x, 1.5f);
    EXPECT_FLOAT_EQ(g_KnifeOffsetY2, 0.3f);
    // Unlike the settings file, the lift output leaves the heights alone.
    EXPECT_EQ(g_KnifeSettings.z, 5.0f);
    EXPECT_EQ(g_KnifeSettings.p, -1.0f);
    EXPECT_EQ(g_KnifeSettings.l, 0.25f);
    EXPECT_EQ(g_KnifeGeometry.y, 0.5f);
    EXPECT_EQ(g_KnifeSettings.n, kKnifeAxis);
}

// One L30.1 line and the state expected after it: the first two numbers are settings in the
// program, the last three are read from the card's shared memory.
struct KnifeAxisCase {
    const char* line;
    int knifeSlot;      // g_KnifeSettings.n afterwards
    int liftSlot;       // g_KnifeSettings.v afterwards
    int cardAxis;       // KnifeAxis
    int stepsPerTurn;   // KnifeStepsPerTurn
    int periodTicks;    // KnifeSpeedDivisor
};

std::ostream& operator<<(std::ostream& out, const KnifeAxisCase& c) { return out << c.line; }

class KnifeAxisTest : public KnifeSawCommandsTest, public ::testing::WithParamInterface<KnifeAxisCase> {};

// Slot 3 at 10 steps per degree and 3600 degrees a minute: 3600 steps a turn, 600 steps
// a second, 1,093,984 ticks a second / 600 = 1823.3 ticks a step.
TEST_P(KnifeAxisTest, KnifeAndLiftAxesAreTakenOnlyBelowTheAxisCount) {
    const KnifeAxisCase& c = GetParam();
    ConfigureKnife();
    // Replaces the slot 3 that ConfigureKnife chose, so that R3 makes a visible change. The card
    // fields get 1, 360,000 and 5, none of which slot 3 would produce, and a refused word must
    // leave all of them standing.
    g_KnifeSettings.n = 1;
    Store(g_SharedMemory, shm::KnifeAxis, 1);
    Store(g_SharedMemory, shm::KnifeStepsPerTurn, 360'000);
    Store(g_SharedMemory, shm::KnifeSpeedDivisor, std::uint16_t{5});
    WriteFile("MAIN.TAP", std::string(c.line) + "\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_KnifeSettings.n, c.knifeSlot);
    EXPECT_EQ(g_KnifeSettings.v, c.liftSlot);
    EXPECT_EQ(Load(g_SharedMemory, shm::KnifeAxis), c.cardAxis);
    EXPECT_EQ(Load(g_SharedMemory, shm::KnifeStepsPerTurn), c.stepsPerTurn);
    EXPECT_EQ(Load(g_SharedMemory, shm::KnifeSpeedDivisor), c.periodTicks);
    // The axis kind is checked just for the row that selects slot 3; the others keep the knife on
    // slot 1.
    if (c.knifeSlot == kKnifeAxis) {
        EXPECT_EQ(g_AxisKinds[kKnifeAxis], app::kAxisKindRotary);
    }
}

// With four axes, R3 is the last slot accepted and R4 the first refused; negative numbers are
// refused too. V0 is a valid slot: it moves the lift from 2 to 0 and leaves the knife's card
// fields at their seeds. A refused word does not fail the job, which still returns 0.
INSTANTIATE_TEST_SUITE_P(Lines, KnifeAxisTest,
                         ::testing::Values(KnifeAxisCase{"L30.1 R3", 3, 2, 3, 3600, 1823},
                                           // No such axis: nothing changes.
                                           KnifeAxisCase{"L30.1 R9", 1, 2, 1, 360'000, 5},
                                           KnifeAxisCase{"L30.1 R4", 1, 2, 1, 360'000, 5},
                                           KnifeAxisCase{"L30.1 R-1", 1, 2, 1, 360'000, 5},
                                           KnifeAxisCase{"L30.1 V0", 1, 0, 1, 360'000, 5},
                                           KnifeAxisCase{"L30.1 V4", 1, 2, 1, 360'000, 5},
                                           KnifeAxisCase{"L30.1 V-2", 1, 2, 1, 360'000, 5}));

// With no velocity there is no step rate to divide the clock by, so the period is 0. The steps per
// turn do not depend on velocity and still come out as 10 * 360 = 3600.
TEST_F(KnifeSawCommandsTest, KnifeAxisWithoutAVelocityGetsNoStepPeriod) {
    ConfigureKnife();
    g_AxisVelocity[kKnifeAxis] = 0.0f;
    WriteFile("MAIN.TAP", "L30.1 R3\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::KnifeStepsPerTurn), 3600);
    EXPECT_EQ(Load(g_SharedMemory, shm::KnifeSpeedDivisor), 0);
}

// Shared by the saw and automatic output suites. The saw suite does not read offDelay, so its rows
// just carry 0. Unlike the other cases, the text holds its own line ends and may have several
// lines.
struct SwitchCase {
    const char* lines;
    int state;
    float offDelay;
};

std::ostream& operator<<(std::ostream& out, const SwitchCase& c) { return out << c.lines; }

class SawSwitchTest : public KnifeSawCommandsTest, public ::testing::WithParamInterface<SwitchCase> {};

// L33 with the saw already off is no error, and switching on again after it works.
TEST_P(SawSwitchTest, SawFollowsTheLastSwitch) {
    const SwitchCase& c = GetParam();
    g_SawMode = 1;
    WriteFile("MAIN.TAP", c.lines);
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_SawOn, c.state);
}

INSTANTIATE_TEST_SUITE_P(Lines, SawSwitchTest,
                         ::testing::Values(SwitchCase{"L32\n", 1, 0.0f}, SwitchCase{"L32\nL33\n", 0, 0.0f},
                                           SwitchCase{"L33\n", 0, 0.0f}, SwitchCase{"L33\nL32\n", 1, 0.0f}));

class AutoAuxSwitchTest : public KnifeSawCommandsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AutoAuxSwitchTest, SwitchOrOffDwell) {
    const SwitchCase& c = GetParam();
    // 0 means present but off, replacing the -1 from SetUp with which L34 and L35 fail with 47.
    g_AutoAux.enabled = 0;
    g_AutoAux.offDelay = 0.25f;
    WriteFile("MAIN.TAP", c.lines);
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(g_AutoAux.enabled, c.state);
    EXPECT_FLOAT_EQ(g_AutoAux.offDelay, c.offDelay);
}

// In "L34 D0.5" then "L34", the first line moves the dwell from 0.25 to 0.5 and leaves the output
// off; the second turns it on and keeps 0.5. A dwell of 0 is accepted, so the limit lies just
// below zero.
INSTANTIATE_TEST_SUITE_P(Lines, AutoAuxSwitchTest,
                         ::testing::Values(SwitchCase{"L34\n", 1, 0.25f}, SwitchCase{"L34\nL35\n", 0, 0.25f},
                                           // A dwell word sets the off dwell only.
                                           SwitchCase{"L34 D0.5\n", 0, 0.5f},
                                           SwitchCase{"L34 D0.5\nL34\n", 1, 0.5f},
                                           SwitchCase{"L35 D0\n", 0, 0.0f},
                                           // A negative dwell does nothing.
                                           SwitchCase{"L34 D-1\n", 0, 0.25f}));

}  // namespace
}  // namespace runnertest
