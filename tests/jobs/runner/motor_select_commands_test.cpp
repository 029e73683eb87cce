// L213, L214, L215 and L900 in jobs: the motors an axis with a slave drives, seen on the
// card's step lines, and the step-line setting the card receives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine_job_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

// The first axis drives its own motor on step and direction line 0 and a slave on line 3.
constexpr int kOwnLine = 0;
constexpr int kSlaveLine = 3;
constexpr std::int32_t kOwn = 1 << kOwnLine;
constexpr std::int32_t kSlave = 1 << kSlaveLine;
constexpr std::uint8_t kCardStepLines = 227;

// Turns the first axis into one with two motors on top of the base machine. Every test starts with
// both motors selected and X at zero.
class MotorSelectCommandsTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        AppDriverSharedMemory* b = g_SharedMemory;
        Store(b, shm::AxisDualMotor, 0, std::uint8_t{1});
        Store(b, shm::Motor1StepMask, 0, kOwn);
        Store(b, shm::Motor2StepMask, 0, kSlave);
        Store(b, shm::Motor1DirMask, 0, kOwn);
        Store(b, shm::Motor2DirMask, 0, kSlave);
        // Each motor has a low switch on its own bit, so the low-limit masks show which motor's
        // switch is being watched.
        Store(b, shm::Motor1LowLimitMask, 0, 1 << 8);
        Store(b, shm::Motor2LowLimitMask, 0, 1 << 9);
        Store(b, shm::LowLimitActiveHigh, 0, std::uint8_t{1});
        Store(b, shm::Motor2LowActiveHigh, 0, std::uint8_t{1});
        // The combined masks start as the union of both motors' bits, the same state that L215 X
        // is expected to restore.
        Store(b, shm::LowLimitMaskBase, 0, (1 << 8) | (1 << 9));
        Store(b, shm::AxisStepMask, 0, kOwn | kSlave);
        Store(b, shm::AxisDirMask, 0, kOwn | kSlave);
        StandAt(0, 0.0f);
    }
    int Run(const std::string& lines) {
        // The end of a job leaves the run flag set. Clearing it here lets one test run several
        // jobs in a row.
        SetQueueRunFlag(0);
        return RunLines(lines);
    }
    // The direction bits of the released move records.
    std::vector<std::int32_t> MoveDirBits() const {
        std::vector<std::int32_t> bits;
        for (const e2etest::CapturedRecord& record : released_) {
            if (Load(record.bytes.data(), rec::Kind) == kRecordMove) bits.push_back(Load(record.bytes.data(), rec::DirBits));
        }
        return bits;
    }
    // The values of the step-line settings the card received since the last call.
    std::vector<int> StepLineSettings() {
        std::vector<int> values;
        for (const cardsim::DecodedCommand& command : cardCommands_) {
            if (command.code == kCardStepLines) values.push_back(command.value);
        }
        // Drops the captured commands of other codes too, so the next call reports only what
        // arrives after this one.
        cardCommands_.clear();
        return values;
    }
};

TEST_F(MotorSelectCommandsTest, TheNamedMotorsStepAndTheirDirectionLinesAreSet) {
    struct Case {
        const char* line;
        std::int32_t dirBits;  // of a move in the minus direction
        int ownSteps, slaveSteps;
        std::int32_t low;  // the controller's record of the low switches
    };
    // The cases share one machine, so each starts from the selection the previous one left. L213 X
    // leaves only the own motor on, so the last case has to switch motors again; it also shows
    // that X0 still names X.
    const Case cases[] = {
        {"L214 X", kSlave, 0, -2'000, 1 << 9},
        {"L215 X", kOwn | kSlave, -2'000, -2'000, (1 << 8) | (1 << 9)},
        {"L213 X", kOwn, -2'000, 0, 1 << 8},
        {"L214 X0 Y", kSlave, 0, -2'000, 1 << 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StandAt(0, 0.0f);
        // The line counts are read before the job and subtracted afterwards, so only this case's
        // steps count: from 0 to -2 at 1000 steps per unit is -2000 on a selected line and 0 on
        // the other.
        const std::int64_t own = LinePosition(kOwnLine);
        const std::int64_t slave = LinePosition(kSlaveLine);
        ASSERT_EQ(Run(std::string(c.line) + "\nG1 X-2 F600\n"), 0);
        EXPECT_EQ(Load(g_SharedMemory, shm::AxisDirMask, 0), c.dirBits);
        EXPECT_EQ(Load(g_SharedMemory, shm::LowLimitMaskBase, 0), c.low);
        EXPECT_EQ(Load(g_SharedMemory, shm::LowLimitMask, 0), c.low) << "the engine's mask";
        ASSERT_FALSE(MoveDirBits().empty());
        // The mask drops the direction bits of other axes. A set bit here means minus, and only
        // the selected motors may have one.
        EXPECT_EQ(MoveDirBits().front() & (kOwn | kSlave), c.dirBits) << "the move planned after the line";
        EXPECT_EQ(LinePosition(kOwnLine) - own, c.ownSteps);
        EXPECT_EQ(LinePosition(kSlaveLine) - slave, c.slaveSteps);
    }
}

TEST_F(MotorSelectCommandsTest, SimulateLeavesTheDirectionAndStepBitsTogether) {
    ASSERT_EQ(SimulateLines("L214 X\nL210 X\nL900 X\n"), 0);
    // If Simulate removed one motor's direction bit but left its step bit, that motor would step
    // in the plus direction on the real move below.
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisDirMask, 0), kOwn | kSlave);
    EXPECT_EQ(Load(g_SharedMemory, shm::LowLimitMaskBase, 0), (1 << 8) | (1 << 9));
    const std::int64_t own = LinePosition(kOwnLine);
    const std::int64_t slave = LinePosition(kSlaveLine);
    ASSERT_EQ(Run("G1 X-2 F600\n"), 0);
    EXPECT_EQ(LinePosition(kOwnLine) - own, -2'000) << "both motors' lines step the same way";
    EXPECT_EQ(LinePosition(kSlaveLine) - slave, -2'000);
    EXPECT_TRUE(StepLineSettings().empty());
}

TEST_F(MotorSelectCommandsTest, TheStepLineSettingIsTheNamedAxesStepBits) {
    // Discards whatever the card received during setup.
    StepLineSettings();
    ASSERT_EQ(Run("L900 X Y\n"), 0);
    // X brings both of its motors' bits, 1 and 8, and Y adds 2, sent as a single value of 11.
    EXPECT_EQ(StepLineSettings(), (std::vector<int>{kOwn | kSlave | 1 << 1}));
    ASSERT_EQ(Run("L900 Z\n"), 0);
    // The new value replaces the earlier one instead of adding to it: 4 alone, and 0 when no axis
    // is named.
    EXPECT_EQ(StepLineSettings(), (std::vector<int>{1 << 2}));
    ASSERT_EQ(Run("L900\n"), 0);
    EXPECT_EQ(StepLineSettings(), (std::vector<int>{0}));
}

}  // namespace
}  // namespace runnertest
