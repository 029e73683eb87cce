// L90 and L91 through whole lines: the override holds for the line's move only, whatever
// the modal distance mode, and never leaks into the next line.
#include <ostream>
#include <vector>

#include "commands/gcode_fixture.h"
#include "machine/machine_commands.h"
#include "motion/move_transform.h"

namespace interptest {
namespace {

struct OverrideCase {
    std::vector<const char*> lines;
    float x;  // machine X at the end
    float y;
};

std::ostream& operator<<(std::ostream& out, const OverrideCase& c) {
    for (const char* line : c.lines) out << line << "; ";
    return out;
}

// Lines run with the machine commands attached to the interpreter's table.
class MachineGcodeTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        ASSERT_EQ(RegisterMachineCommands(), 1);
    }
};

class DistanceOverrideTest : public MachineGcodeTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(DistanceOverrideTest, MovesEndWhereTheOverrideOfTheirLineSays) {
    const OverrideCase& c = GetParam();
    for (const char* line : c.lines) ASSERT_EQ(RunLine(line), 0) << line;
    EXPECT_NEAR(g_AxisPosition[0], c.x, 1e-4f);
    EXPECT_NEAR(g_AxisPosition[1], c.y, 1e-4f);
    EXPECT_EQ(g_DistanceModeOnce, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DistanceOverrideTest,
    ::testing::Values(
        // Absolute for one line under G91, then incremental again.
        OverrideCase{{"G91", "G1 X2 Y1 F60", "L90 G1 X1 Y1", "G1 X1"}, 2.0f, 1.0f},
        // Incremental for one line under G90, then absolute again.
        OverrideCase{{"G90", "G1 X2 F60", "L91 G1 X1", "G1 Y3"}, 3.0f, 3.0f},
        // A chord line as the arc expansion writes it, with no blank after G1.
        OverrideCase{{"G91", "G1 X5 F60", "L90 G1X0.5Y0.25"}, 0.5f, 0.25f},
        // A rapid takes the override as well.
        OverrideCase{{"G91", "G0 X4", "L90 G0 X1"}, 1.0f, 0.0f},
        // An override on a line without a move ends with that line.
        OverrideCase{{"G91", "G1 X1 F60", "L90", "G1 X1"}, 2.0f, 0.0f},
        OverrideCase{{"G91", "G1 X1 F60", "L90 F30", "G1 X1"}, 2.0f, 0.0f},
        // Lower case as typed, once the runner has upper-cased it, and a line number.
        OverrideCase{{"G91", "G1 X3 F60", "N10 L90 G1 X1"}, 1.0f, 0.0f}));

TEST_F(MachineGcodeTest, OverrideLeavesTheModalDistanceModeAlone) {
    ASSERT_EQ(RunLines({"G91", "L90 G1 X1 F60"}), 0);
    EXPECT_EQ(g_DistanceMode, '[');
    ASSERT_EQ(RunLines({"G90", "L91 G1 X1"}), 0);
    EXPECT_EQ(g_DistanceMode, 'Z');
    EXPECT_NEAR(g_AxisPosition[0], 2.0f, 1e-4f);
}

}  // namespace
}  // namespace interptest
