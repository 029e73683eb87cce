// Job lines run while the process is in a decimal-comma locale, as it is under the
// screen for an operator with such a language: every number keeps its decimals, and
// the chord lines an arc writes for the next level keep their points.
#include <string>
#include <vector>

#include "arc_command_fixture.h"
#include "interp/macros.h"
#include "platform/c_numbers.h"
#include "platform/comma_locale.h"

namespace interptest {
namespace {

class CommaLineTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        if (!comma_.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma_.Why();
    }

    testing_support::CommaLocale comma_;
};

struct LineCase {
    std::vector<const char*> lines;
    const float* value;
    float expected;
};

TEST_F(CommaLineTest, NumbersKeepTheirDecimals) {
    folder_.Write("CNC.MAC", "DEFINE=HALF,0.5\n");
    LoadMacroFile();
    const LineCase cases[] = {
        {{"G90 G0 X1.5 Y2.25"}, &g_AxisPosition[0], 1.5f},
        {{"G90 G0 X1.5 Y2.25"}, &g_AxisPosition[1], 2.25f},
        {{"G90 G0 X.5 Z-0.75"}, &g_AxisPosition[2], -0.75f},
        {{"G90 G0 X{(1.5*2)}"}, &g_AxisPosition[0], 3.0f},
        {{"G90 G0 Y{(0.5+0.25)}"}, &g_AxisPosition[1], 0.75f},
        {{"G90 G0 Z{HALF}"}, &g_AxisPosition[2], 0.5f},
        {{"F100.5"}, &g_StoredAxisFeed[motion::kFeedNormal][0], 100.5f},
        {{"G90 G1 X2 F60.25"}, &g_StoredAxisFeed[motion::kFeedNormal][0], 60.25f},
        // G1.9 counts steps, 100 per unit; a G1 would go to X1000.
        {{"G90 G1.9 X1000 F60"}, &g_AxisPosition[0], 10.0f},
        {{"G91 G0 X1.25", "X1.25"}, &g_AxisPosition[0], 2.5f},
    };
    for (const LineCase& c : cases) {
        RunLines({"G90 G0 X0 Y0 Z0"});
        for (const char* line : c.lines) ASSERT_EQ(RunLine(line), 0) << line;
        EXPECT_FLOAT_EQ(*c.value, c.expected) << c.lines.back();
    }
}

using CommaArcTest = ArcCommandTest;

TEST_F(CommaArcTest, ChordLinesKeepTheirPoints) {
    testing_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    ASSERT_EQ(RunLines({"G0 X1", "G3 X0 Y1 I-1 J0"}), 0);
    const std::vector<std::string> program = Program();
    ASSERT_EQ(program.size(), 98u);
    EXPECT_EQ(program[93], "L90 G1X0.000000Y1.000000");
    EXPECT_EQ(program[95], "F600.0X");
    for (const std::string& line : program) EXPECT_EQ(line.find(','), std::string::npos) << line;
    const std::string& first = program[2];
    ASSERT_TRUE(first.starts_with("L90 G1X")) << first;
    char* end = nullptr;
    EXPECT_NEAR(platform::ReadCFloat(first.c_str() + 7, &end), std::cos(1.5707963f / 91.0f), 2e-5f) << first;
    ASSERT_EQ(*end, 'Y') << first;
    EXPECT_NEAR(platform::ReadCFloat(end + 1), std::sin(1.5707963f / 91.0f), 2e-5f) << first;
}

}  // namespace
}  // namespace interptest
