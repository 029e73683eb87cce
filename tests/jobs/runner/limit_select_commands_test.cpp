// L210 to L212 in jobs: which low and high limit switches count for an axis, in the
// controller's record and in the engine's masks, proved by the card's input stopping a
// move on the job thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interp/state.h"
#include "job_thread_fixture.h"
#include "machine_job_fixture.h"
#include "jobs/job_thread.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

// The second axis's switches: its own low switch, the alternate of ALTAXISLO= and the
// extra alternates 1 and 3 of EXALTAXISLO=, and the high ones.
constexpr std::int32_t kOwnLow = 1 << 8;
constexpr std::int32_t kAltLow = 1 << 9;
constexpr std::int32_t kExtra3Low = 1 << 10;
// The bits of extras 1 and 3 run against their numbers, so a choice that picks the wrong slot
// shows up as a different mask.
constexpr std::int32_t kExtra1Low = 1 << 11;
constexpr std::int32_t kOwnHigh = 1 << 12;
constexpr std::int32_t kAltHigh = 1 << 13;
constexpr std::int32_t kExtra2High = 1 << 14;
// The first axis drives a slave motor with switches of its own.
constexpr std::int32_t kXLow = 1 << 4;
constexpr std::int32_t kXSlaveLow = 1 << 5;
constexpr int kAxisY = 1;

// The switches as the settings leave them, every switch active-high.
void WireSwitches() {
    AppDriverSharedMemory* b = g_SharedMemory;
    Store(b, shm::Motor1LowLimitMask, kAxisY, kOwnLow);
    // LowLimitMask is what the engine acts on and LowLimitMaskBase is the controller's record.
    // Both start at the own switch, so a test can tell whether a choice reached each of them.
    Store(b, shm::LowLimitMask, kAxisY, kOwnLow);
    Store(b, shm::LowLimitMaskBase, kAxisY, kOwnLow);
    Store(b, shm::Motor2LowLimitMask, kAxisY, kAltLow);
    Store(b, shm::Motor2LowLimitDefault, kAxisY, kAltLow);
    // Slots count from 0 while the C word counts from 1: C1 reads slot 0 and C3 reads slot 2.
    Store(b, shm::Motor2LowLimitAlt, kAxisY, 0, kExtra1Low);
    Store(b, shm::Motor2LowLimitAlt, kAxisY, 2, kExtra3Low);
    Store(b, shm::Motor1HighLimitMask, kAxisY, kOwnHigh);
    Store(b, shm::HighLimitMask, kAxisY, kOwnHigh);
    Store(b, shm::HighLimitMaskBase, kAxisY, kOwnHigh);
    Store(b, shm::Motor2HighLimitMask, kAxisY, kAltHigh);
    Store(b, shm::Motor2HighLimitDefault, kAxisY, kAltHigh);
    Store(b, shm::Motor2HighLimitAlt, kAxisY, 1, kExtra2High);
    Store(b, shm::LowLimitActiveHigh, kAxisY, std::uint8_t{1});
    Store(b, shm::HighLimitActiveHigh, kAxisY, std::uint8_t{1});
    Store(b, shm::Motor2LowActiveHigh, kAxisY, std::uint8_t{1});
    Store(b, shm::Motor2LowActiveHighDefault, kAxisY, std::uint8_t{1});
    Store(b, shm::Motor2HighActiveHigh, kAxisY, std::uint8_t{1});
    Store(b, shm::Motor2HighActiveHighDefault, kAxisY, std::uint8_t{1});
    // Ten slots, one for each of C1 to C10. Every one is made active-high, including those that
    // have no switch.
    for (int k = 0; k < 10; ++k) {
        Store(b, shm::Motor2LowActiveHighAlt, kAxisY, k, std::uint8_t{1});
        Store(b, shm::Motor2HighActiveHighAlt, kAxisY, k, std::uint8_t{1});
    }
    Store(b, shm::LowLimitActiveHigh, 0, std::uint8_t{1});
    Store(b, shm::Motor2LowActiveHigh, 0, std::uint8_t{1});
    Store(b, shm::AxisDualMotor, 0, std::uint8_t{1});
    Store(b, shm::AxisSeparateLimits, 0, std::uint8_t{1});
    Store(b, shm::Motor1StepMask, 0, Load(b, shm::AxisStepMask, 0));
    Store(b, shm::Motor1DirMask, 0, Load(b, shm::AxisDirMask, 0));
    Store(b, shm::Motor1LowLimitMask, 0, kXLow);
    Store(b, shm::Motor2LowLimitMask, 0, kXSlaveLow);
    // With separate limits on a two-motor axis, the axis mask joins both motors' switches: bits 4
    // and 5 give 48.
    Store(b, shm::LowLimitMask, 0, kXLow | kXSlaveLow);
    Store(b, shm::LowLimitMaskBase, 0, kXLow | kXSlaveLow);
    // The alternates are left out of the enabled inputs, so the stop cases below also cover
    // choosing a switch whose input was not enabled before.
    Store(b, shm::InputEnableMask, kOwnLow | kOwnHigh | kXLow | kXSlaveLow);
}

class LimitSelectCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        // Wired after the base setup, because X's step and direction masks are copied out of the
        // shared memory.
        WireSwitches();
    }
    int Run(const std::string& lines) {
        // A test here runs several jobs in a row, and each starts with the run flag cleared.
        SetQueueRunFlag(0);
        return RunLines(lines);
    }
    // The controller's record and the engine's mask of the second axis's low switches.
    static std::int32_t LowShadow(int axis = kAxisY) { return Load(g_SharedMemory, shm::LowLimitMaskBase, axis); }
    static std::int32_t LowInForce(int axis = kAxisY) { return Load(g_SharedMemory, shm::LowLimitMask, axis); }
    static std::int32_t HighShadow() { return Load(g_SharedMemory, shm::HighLimitMaskBase, kAxisY); }
    static std::int32_t HighInForce() { return Load(g_SharedMemory, shm::HighLimitMask, kAxisY); }
};

TEST_F(LimitSelectCommandsTest, TheChosenSecondSwitchComesIntoForceOnBothSides) {
    struct Case {
        const char* line;
        std::int32_t low;
        std::int32_t high;
    };
    // C0 acts like a missing C and picks the ALTAXISLO switch. The third row shows that the low
    // and high choices are independent, and that a number after the axis letter, as in Y0, does
    // not matter. The last row chooses for X only, so Y's masks must stay at the own switches.
    const Case cases[] = {
        {"L210 Y", kAltLow, kOwnHigh},
        {"L211 Y", kOwnLow, kAltHigh},
        {"L210 Y0\nL211 Y", kAltLow, kAltHigh},
        {"L210.1 Y", kAltLow, kOwnHigh},
        {"L210.1 C0 Y", kAltLow, kOwnHigh},
        {"L210.1 C3 Y", kExtra3Low, kOwnHigh},
        {"L210.1 C1 Y", kExtra1Low, kOwnHigh},
        {"L211.1 C2 Y", kOwnLow, kExtra2High},
        {"L210 X", kOwnLow, kOwnHigh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A choice outlives its job, so each case starts again from the settings' wiring.
        WireSwitches();
        ASSERT_EQ(Run(std::string(c.line) + "\n"), 0);
        EXPECT_EQ(LowShadow(), c.low);
        EXPECT_EQ(LowInForce(), c.low) << "the engine's mask";
        EXPECT_EQ(HighShadow(), c.high);
        EXPECT_EQ(HighInForce(), c.high);
        EXPECT_EQ(DwellSeconds().empty(), false) << "a settling dwell";
    }
}

TEST_F(LimitSelectCommandsTest, AChoiceNeedsAnAxisAndANumberUpToTen) {
    // One number above the range, one below it, one choice without an axis and one with neither.
    // All end in the same line error.
    for (const char* line : {"L210.1 C11 Y", "L210.1 C2", "L211.1 C-1 Y", "L211.1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(std::string(line) + "\n"), interp::kErrorParameterNotSpecified);
        // There is no rewiring between these lines, so a refused choice that changed anything
        // would also spoil the checks of the lines after it.
        EXPECT_EQ(Load(g_SharedMemory, shm::Motor2LowLimitMask, kAxisY), kAltLow);
        EXPECT_EQ(LowShadow(), kOwnLow);
        EXPECT_TRUE(CommandRecords().empty());
    }
    // C10 reads slot 9, which WireSwitches leaves without a switch. Y, with one motor, stays on
    // its own switch, while X, with a slave and separate limits, ends with an empty mask.
    ASSERT_EQ(Run("L210.1 C10 X Y\n"), 0) << "C10 is the last extra alternate";
    EXPECT_EQ(LowShadow(0), 0) << "X's empty extra alternate 10 only";
    EXPECT_EQ(LowShadow(), kOwnLow);
}

TEST_F(LimitSelectCommandsTest, BackToTheOwnSwitchesKeepsASlavesOwn) {
    // X starts with 48, both motors' switches, and L210 narrows it to the slave's 32. L212 has to
    // bring back 48, not just the first motor's 16. Y's high choice is there so that L212 also has
    // a high side to undo.
    ASSERT_EQ(Run("L210 X Y\nL211 Y\n"), 0);
    EXPECT_EQ(LowShadow(0), kXSlaveLow);
    ASSERT_EQ(Run("L212\n"), 0);
    EXPECT_EQ(LowShadow(), kOwnLow);
    EXPECT_EQ(LowInForce(), kOwnLow);
    EXPECT_EQ(HighShadow(), kOwnHigh);
    EXPECT_EQ(HighInForce(), kOwnHigh);
    EXPECT_EQ(LowShadow(0), kXLow | kXSlaveLow) << "the slave has switches of its own";
    EXPECT_EQ(LowInForce(0), kXLow | kXSlaveLow);
}

TEST_F(LimitSelectCommandsTest, SimulateChangesNoSwitch) {
    // All three commands would change something in a real run, so each check below would notice a
    // pass that wrote to the shared memory.
    ASSERT_EQ(SimulateLines("L210.1 C3 Y\nL211 Y\nL212\n"), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::Motor2LowLimitMask, kAxisY), kAltLow);
    EXPECT_EQ(LowShadow(), kOwnLow);
    EXPECT_EQ(HighShadow(), kOwnHigh);
    EXPECT_EQ(LowShadow(0), kXLow | kXSlaveLow);
}

// On the job thread: a move toward the switch that is in force stops at once on the
// card's input; the other switches' inputs do nothing. Only the switches of the move's
// direction count (no stop on any input that rises), so each input acts alone.
class LimitStopTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        Store(g_SharedMemory, shm::LimitOptions, 1);
        WireSwitches();
    }
};

TEST_F(LimitStopTest, OnlyTheSwitchInForceStopsTheMove) {
    struct Case {
        const char* choice;
        std::uint32_t input;
        bool stops;
    };
    // Each choice is paired with the input it should obey and, for some, with one it should now
    // ignore. After L210.1 Y the own switch no longer stops the move, and after L212 the extra
    // alternate 3 no longer does. The empty choice is the baseline with the own switch in force.
    const Case cases[] = {
        {"", kAltLow, false},
        {"", kOwnLow, true},
        {"L210.1 Y", kAltLow, true},
        {"L210.1 C0 Y", kAltLow, true},
        {"L210.1 Y", kOwnLow, false},
        {"L210.1 C3 Y", kExtra3Low, true},
        {"L210.1 C3 Y", kAltLow, false},
        {"L210.1 C3 Y\nL212", kExtra3Low, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.choice) + " input " + std::to_string(c.input));
        WireSwitches();
        // The engine reads these masks while it runs, so both are written under one lock. X's
        // inputs drop out of the enabled set here, which leaves only Y's own two for the choice to
        // change.
        RunUnderInterruptLock([] {
            Store(g_SharedMemory, shm::LowLimitMask, kAxisY, kOwnLow);
            Store(g_SharedMemory, shm::InputEnableMask, kOwnLow | kOwnHigh);
        });
        // The input is already high when the job starts and stays high throughout, so a switch in
        // force stops the move near its beginning.
        card_->SetInputLines(c.input);
        // Cases continue from where the last one ended, so the distance is measured as a
        // difference and the move is relative. Y-2 at 1000 steps per unit gives -2000.
        const std::int32_t before = Load(g_SharedMemory, shm::AxisPosition, kAxisY);
        WriteFile("MAIN.TAP", std::string(c.choice) + "\nG91 G1 Y-2 F600\nG90\n");
        ASSERT_TRUE(RunOnThread("MAIN.TAP"));
        const std::int32_t moved = Load(g_SharedMemory, shm::AxisPosition, kAxisY) - before;
        EXPECT_EQ(g_JobAbortFlag.load(), c.stops ? 1 : 0);
        if (c.stops) {
            EXPECT_GT(moved, -2'000) << "stopped short";
            // The value is twice the axis index plus one for a low limit, so Y, axis 1, gives 3.
            EXPECT_EQ(Load(g_SharedMemory, shm::LimitHit), 2 * kAxisY + 1) << "low limit of Y";
        } else {
            EXPECT_EQ(moved, -2'000);
        }
        // The input and the abort flag would otherwise carry over and stop the next case as well.
        card_->SetInputLines(0);
        g_JobAbortFlag = 0;
    }
}

}  // namespace
}  // namespace runnertest
