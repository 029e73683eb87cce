// Output commands in a job: the logical and pending port images, the record that carries
// the pending ports to the engine, and the settle dwells around it.
#include <cstdint>
#include <vector>

#include "machine/output_commands.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {
namespace {

constexpr int kOutputPort = 5;
// The end of every job: a dwell of 0.3 s and one of 0.06 s before the end marker.
constexpr double kOutputEndA = 0.3;
constexpr double kOutputEndB = 0.06;

class OutputCommandsTest : public JobRunTest {
protected:
    // Outputs 1 to 16 on bits 0 to 15 of port 5; output 2 is active low.
    void SetUp() override {
        JobRunTest::SetUp();
        ResetOutputCommands();
        for (int output = 0; output < 16; ++output) {
            Store(g_SharedMemory, shm::OutputPort, output, kOutputPort);
            Store(g_SharedMemory, shm::OutputBit, output, 1u << output);
        }
        Store(g_SharedMemory, shm::OutputCount, std::uint8_t{16});
        Store(g_SharedMemory, shm::PortInvertMask, kOutputPort, 0x2u);
        Store(g_SharedMemory, shm::PortPending, kOutputPort, 0x2u);
    }

    std::uint32_t Logical() const { return Load(g_SharedMemory, shm::PortLogical, kOutputPort); }
    std::uint32_t Pending() const { return Load(g_SharedMemory, shm::PortPending, kOutputPort); }

    // The port-5 values the released records carried to the engine, in ring order.
    std::vector<std::uint32_t> CarriedValues() const {
        std::vector<std::uint32_t> values;
        for (const e2etest::CapturedRecord& record : released_) {
            if ((Load(record.bytes.data(), rec::OutputMask) >> kOutputPort & 1) != 0) {
                values.push_back(static_cast<std::uint32_t>(Load(record.bytes.data(), rec::OutputValues, kOutputPort)));
            }
        }
        return values;
    }
};

TEST_F(OutputCommandsTest, OneLineOfOutputCommandsSharesOneFlushBetweenSettleDwells) {
    WriteFile("MAIN.TAP", "M11 C3 C5 M12 C4 M14 C1\nG4 X0.1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(Logical(), 0b10100u);
    EXPECT_EQ(CarriedValues(), (std::vector<std::uint32_t>{0b10110u}));
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{0.06, 0.06, 0.1, kOutputEndA, kOutputEndB}));
}

TEST_F(OutputCommandsTest, ActiveLowOutputPutsZeroOnItsWire) {
    WriteFile("MAIN.TAP", "M13 C1 C2\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(Logical(), 0b11u);
    EXPECT_EQ(CarriedValues(), (std::vector<std::uint32_t>{0b01u}));
    // No settle asked.
    EXPECT_EQ(DwellSeconds(), (std::vector<double>{kOutputEndA, kOutputEndB}));
}

TEST_F(OutputCommandsTest, GroupDataSwitchesTheGroupAndIsKeptForLaterLines) {
    WriteFile("MAIN.TAP", "M11 O9 N4 D5\nM11 D15\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // Outputs 9 and 11 on, 10 and 12 off; then all four on.
    EXPECT_EQ(CarriedValues(), (std::vector<std::uint32_t>{0x0502u, 0x0F02u}));
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputGroupStart), 9);
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputGroupCount), 4);
}

// D has 64 bits: outputs past the 64th of a group read a clear bit.
TEST_F(OutputCommandsTest, GroupPastTheDataBitsSwitchesTheRestOff) {
    constexpr int kOtherPort = 6;
    for (int k = 0; k < 4; ++k) {
        Store(g_SharedMemory, shm::OutputPort, 62 + k, kOtherPort);
        Store(g_SharedMemory, shm::OutputBit, 62 + k, 1u << k);
        Store(g_SharedMemory, shm::PortLogical, kOtherPort, 0xFu);
    }
    WriteFile("MAIN.TAP", "M11 O1 N128 D-1\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    // Outputs 63 and 64 on, 65 and 66 off.
    EXPECT_EQ(Load(g_SharedMemory, shm::PortLogical, kOtherPort), 0b0011u);
}

TEST_F(OutputCommandsTest, NumbersOutsideTheOutputsChangeNothingAndQueueNothing) {
    WriteFile("MAIN.TAP", "M13 C200\nM13 C0\nM14 C{1+2}\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(Logical(), 0u);
    // Only the expression's output 3 reached the image (off, so the image is unchanged).
    EXPECT_EQ(CarriedValues(), (std::vector<std::uint32_t>{0b10u}));
}

TEST_F(OutputCommandsTest, ListWithoutBlanksAsGeneratedLinesWriteIt) {
    WriteFile("MAIN.TAP", "M13C1C2\nM14C2\n");
    EXPECT_EQ(RunJob("MAIN.TAP"), 0);
    EXPECT_EQ(Logical(), 0b01u);
}

TEST_F(OutputCommandsTest, WordsAfterTheListAreTheLinesNextCommands) {
    WriteFile("MAIN.TAP", "M13 C1 G4 X0.2\n");
    // The dwell is a second command asking for the execute stage: the line fails after
    // the image changed, and nothing carries the change to the machine.
    EXPECT_EQ(RunJob("MAIN.TAP"), 9);
    EXPECT_EQ(Logical(), 1u);
    EXPECT_TRUE(CarriedValues().empty());
}

TEST_F(OutputCommandsTest, PreviewRecordsTheOutputsOnlyInItsCopy) {
    g_PreviewMode = 3;
    SetOutput(4, machine::kOutputOnSettle);
    SetOutput(5, machine::kOutputOff);
    FlushOutputs();
    g_PreviewMode = 0;
    EXPECT_EQ(g_PreviewOutputs[3], 1);
    EXPECT_EQ(g_PreviewOutputs[4], 0);
    EXPECT_EQ(g_PreviewOutputs[0], -1);
    EXPECT_EQ(Logical(), 0u);
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputsChanged), 0);
}

}  // namespace
}  // namespace runnertest
