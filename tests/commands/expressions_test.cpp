// Brace expressions: every kind of value, the group arithmetic, and what has no value.
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "interp/expressions.h"
#include "interp/macros.h"
#include "interp/system_variables.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

constexpr float kUnset = interp::kUnsetValue;
constexpr int kNoError = 0;
// Tells a failed expression from one that merely has no value: both return kUnset, but this error
// is left in g_LineError only by the failure.
constexpr int kNoValue = interp::kErrorParameterNotSpecified;

struct Case {
    const char* expression;
    float value;
    int error;
};

class ExpressionsTest : public InterpTest {
protected:
    // Gives the sources of the variables mostly different values, so that a variable reading the
    // wrong field or index returns a number the tables do not expect.
    void SetUp() override {
        InterpTest::SetUp();
        g_PositionCount = 10;
        g_HomeCount = 10;
        g_ToolCount = 8;
        // With these counts the table has 10 + 10 + 8 + 1 = 29 records.
        const int records = g_PositionCount + g_HomeCount + g_ToolCount + 1;
        g_PositionRecords =
            static_cast<PositionRecord*>(std::calloc(records, sizeof(PositionRecord)));
        // calloc leaves diameters of 0, which would read as real values, so they are all marked
        // unset before tools 3 and 4 get theirs.
        for (int i = 0; i < records; ++i) {
            g_PositionRecords[i].nominalDiameter = kUnset;
        }
        g_PositionRecords[ToolRecordIndex(3)].nominalDiameter = 0.5f;
        g_PositionRecords[ToolRecordIndex(4)].nominalDiameter = 1.0f;
        // Tool 3 has diameter 0.5, so TR1 is 0.25; tool 4 has 1.0, so TR2 is 0.5.
        g_CurrentTool[0] = 3;
        g_CurrentTool[1] = 4;
        g_ToolChangers[0] = {2, 1.25f, 100.0f, 0.0f, 0};
        g_ToolChangers[1] = {3, 2.5f, 200.0f, 0.0f, 0};
        g_ToolSenseValues[0] = 0.75f;
        g_ToolSenseValues[1] = -0.5f;
        g_ToolSenseSettings = {1.0f, 2.0f, 3.0f, 4.0f, kUnset, 20.0f};
        g_LocalOffset[0] = -1.0f;
        g_LocalOffset[5] = 6.0f;
        g_AxisPosition[2] = 4.5f;
        g_WorkOffset[2] = 1.5f;
        g_WorkOffset[3] = 2.0f;
        // Registers 1, 2, 3, 12 and 29 separate one-digit from two-digit numbers: PH12 must give
        // 120, not register 1's 10, and PH30 falls back to register 3.
        g_Registers[1] = 10.0f;
        g_Registers[2] = 4.0f;
        g_Registers[3] = 30.0f;
        g_Registers[12] = 120.0f;
        g_Registers[29] = 290.0f;
        g_JobCount.count = 7;
        g_PromptValues[3] = 33.0f;
        g_Counters[9] = 99;
        g_ActiveThcConfig = {};
        g_ActiveThcConfig.Mode = 1;
        g_ActiveThcConfig.TorchOutput = 5;
        g_ActiveThcConfig.PierceHeight = 0.15f;
        g_ActiveThcConfig.HeightFeed = 20.0f;
        g_ActiveThcConfig.TouchDistance = 0.02f;
        // The single letters take their values from this text: X is 5 and Y is 2. Z is absent on
        // purpose, for the cases that need a missing argument.
        std::snprintf(g_LevelArguments[0], sizeof g_LevelArguments[0], "%s", "X5 Y2");
        ASSERT_EQ(DefineConstant("SAFEZ", 1.5f), 1);
    }

    // The torch settings are global and outlive the test, so they are cleared here for the tests
    // that follow.
    void TearDown() override {
        g_ActiveThcConfig = {};
        InterpTest::TearDown();
    }

    // Checks the value and the error of each case, since an unset value alone does not say whether
    // the line would fail.
    void ExpectCases(std::span<const Case> cases) {
        for (const Case& c : cases) {
            const auto [value, error] = Evaluate(c.expression);
            EXPECT_FLOAT_EQ(value, c.value) << c.expression;
            EXPECT_EQ(error, c.error) << c.expression;
        }
    }

    // The value of `expression` and the error it leaves.
    std::pair<float, int> Evaluate(const char* expression) {
        // The expression is copied because EvaluateValue is given a buffer of full line length
        // here, not the table's constant text.
        char text[interp::kLineLength];
        std::snprintf(text, sizeof text, "%s", expression);
        // Cleared first, so the error returned belongs to this expression and not to the case
        // before it.
        g_LineError = 0;
        const float value = EvaluateValue(text);
        return {value, g_LineError};
    }
};

TEST_F(ExpressionsTest, SystemVariables) {
    // Some values combine two sources: TS1 is the first changer's 100 plus tool 3, giving 103, and
    // TS2 is 200 plus tool 4. Others are read as stored: AP2 is 4.5 although the work offset of
    // that axis is 1.5. An index past the end, as in LZ6, gives an unset value but no error.
    const Case cases[] = {
        {"TR1", 0.25f, kNoError},   {"TR2", 0.5f, kNoError},    {"TP1", 3.0f, kNoError},
        {"TP2", 4.0f, kNoError},    {"TN1", 13.0f, kNoError},   {"TN2", 24.0f, kNoError},
        {"TS1", 103.0f, kNoError},  {"TS2", 204.0f, kNoError},  {"TH1", 1.25f, kNoError},
        {"TH2", 2.5f, kNoError},    {"TM1", 0.75f, kNoError},   {"TM2", -0.5f, kNoError},
        {"TMX", 1.0f, kNoError},    {"TMI", 2.0f, kNoError},    {"TMY", 3.0f, kNoError},
        {"TMJ", 4.0f, kNoError},    {"TMD", kUnset, kNoError},  {"TMF", 20.0f, kNoError},
        {"LZ0", -1.0f, kNoError},   {"LZ5", 6.0f, kNoError},    {"AP2", 4.5f, kNoError},
        {"THB", 0.0f, kNoError},    {"THM", 1.0f, kNoError},    {"THA", 0.0f, kNoError},
        {"THO", 5.0f, kNoError},    {"THZ", 0.15f, kNoError},   {"THN", 20.0f, kNoError},
        {"THU", 0.02f, kNoError},   {"TD1", 8.5f, kNoError},    {"TD2", 8.0f, kNoError},
        {"PH12", 120.0f, kNoError}, {"PH1", 10.0f, kNoError},   {"PH29", 290.0f, kNoError},
        {"PH2", 4.0f, kNoError},    {"JC0", 7.0f, kNoError},    {"GR3", 33.0f, kNoError},
        {"CT9", 99.0f, kNoError},   {"ap2", 4.5f, kNoError},
        // Suffixes: 0 < N < 32000 applies, anything else is ignored.
        {"AP2+1", 5.5f, kNoError},  {"AP2+40000", 4.5f, kNoError}, {"AP2-0.5", 4.0f, kNoError},
        {"AP2*2", 9.0f, kNoError},  {"AP2/2", 2.25f, kNoError},  {"AP2+0", 4.5f, kNoError},
        {"LZ6", kUnset, kNoError},  {"PH30", 30.0f, kNoError},  // PH3 then "0": register 3
    };
    ExpectCases(cases);
}

TEST_F(ExpressionsTest, LetterVariablesConstantsAndPlainText) {
    // A letter without an argument is an error, while an unknown name or a bare number has no
    // value and raises none. A constant takes no suffix outside parentheses: SAFEZ+1 is unset
    // here, whereas (SAFEZ+1) among the groups gives 2.5.
    const Case cases[] = {
        {"X", 5.0f, kNoError},         {"Y+1", 3.0f, kNoError},       {"Z", kUnset, kNoValue},
        {"Z+1", kUnset, kNoValue},     {"SAFEZ", 1.5f, kNoError},     {"SAFEZ+1", kUnset, kNoError},
        {"NOSUCH", kUnset, kNoError},  {"12", kUnset, kNoError},      {"5", kUnset, kNoError},
        {"-5", kUnset, kNoError},
    };
    ExpectCases(cases);
}

TEST_F(ExpressionsTest, Groups) {
    // Groups are worked from left to right without precedence, so (1)+(2)*(3) is 3 * 3 = 9. Groups
    // that touch are multiplied, as in (PH1-PH2)(2) = 6 * 2, but with a space between them the
    // last one wins. Inside a group one operator counts: (1+2+3) gives 3. A second minus is a
    // sign, so (1--2) is 3. Results beyond the float range, such as 1E30*1E30, count as no value.
    const Case cases[] = {
        {"(12)", 12.0f, kNoError},           {"(PH1-PH2)", 6.0f, kNoError},
        {"(PH1-PH2)(2)", 12.0f, kNoError},   {"(1+2)+(3*4)", 15.0f, kNoError},
        {"(1+2)-(1)", 2.0f, kNoError},       {"(8)/(2)", 4.0f, kNoError},
        {"(2)*(3)", 6.0f, kNoError},         {"(2) (3)", 3.0f, kNoError},
        {"(1)+(2)*(3)", 9.0f, kNoError},     {"(-1+2)", 1.0f, kNoError},
        {"(1--2)", 3.0f, kNoError},          {"( 2 * 3 )", 6.0f, kNoError},
        {"(1+2+3)", 3.0f, kNoError},         {"(SAFEZ+1)", 2.5f, kNoError},
        {"(X*2)", 10.0f, kNoError},          {"(AP2)", 4.5f, kNoError},
        {"(7/2)", 3.5f, kNoError},
        // An operand of 23 characters fits; one of 24 is refused.
        {"(00000000000000000000001+1)", 2.0f, kNoError},
        {"(000000000000000000000001+1)", kUnset, kNoValue},
        // No value: the whole expression fails its line.
        {"((1+2))", kUnset, kNoValue},       {"(1/0)", kUnset, kNoValue},
        {"(1)/(0)", kUnset, kNoValue},       {"(1)/(PH0)", kUnset, kNoValue},
        {"(Z*2)", kUnset, kNoValue},         {"(NOSUCH)", kUnset, kNoValue},
        {"(1", kUnset, kNoValue},            {"(1))", kUnset, kNoValue},
        {"()", kUnset, kNoValue},            {"AP2(1)", kUnset, kNoValue},
        {"(1E30*1E30)", kUnset, kNoValue},   {"(3E38)*(10)", kUnset, kNoValue},
    };
    ExpectCases(cases);
}

// Tools 0, 9 and -1 lie outside the 8 configured tools and have radius 0. Tools 5 and 8 are in
// range but have no diameter, and the unset value is passed on whole, not halved.
TEST_F(ExpressionsTest, ToolRadiusWithoutATool) {
    const struct {
        int tool;
        float radius;
    } cases[] = {{0, 0.0f}, {9, 0.0f}, {-1, 0.0f}, {5, kUnset}, {8, kUnset}};
    for (const auto& c : cases) {
        g_CurrentTool[0] = c.tool;
        EXPECT_FLOAT_EQ(Evaluate("TR1").first, c.radius) << c.tool;
    }
    // After this reset even tool 3, which had a radius of 0.25, gives 0.
    ResetStoredPositions();
    g_CurrentTool[0] = 3;
    EXPECT_FLOAT_EQ(Evaluate("TR1").first, 0.0f);
}

// With a cold time of 30, the torch is hot if it was last lit after it went out and the gap was
// under 30: on at 129 and off at 100 gives 29 and the short delay, on at 130 gives 30 and the long
// one. An off time later than the on time counts as cold. A cold time of 0 turns the distinction
// off.
TEST_F(ExpressionsTest, PierceDelayOfAColdOrHotTorch) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.PierceDelay = 0.5f;
    thc.ColdPierceDelay = 2.0f;
    const struct {
        float coldTime;
        long long on;
        long long off;
        float delay;
    } cases[] = {
        {0.0f, 0, 0, 0.5f},        {30.0f, 0, 100, 2.0f},     {30.0f, 100, 0, 2.0f},
        {30.0f, 100, 90, 0.5f},    {30.0f, 140, 100, 2.0f},   {30.0f, 129, 100, 0.5f},
        {30.0f, 130, 100, 2.0f},   {30.0f, 100, 110, 2.0f},
    };
    for (const auto& c : cases) {
        thc.ColdTime = c.coldTime;
        thc.TorchOnTime = c.on;
        thc.TorchOffTime = c.off;
        EXPECT_FLOAT_EQ(PierceDelay(), c.delay) << c.on << " " << c.off;
        // THS must agree with the direct call, as both answer from the same settings.
        EXPECT_FLOAT_EQ(Evaluate("THS").first, c.delay);
    }
}

TEST_F(ExpressionsTest, ValuesAreSubstitutedWithSixDigits) {
    // A writable array, because ParseArguments takes a mutable text. The three values show the
    // format: 123.4567 is rounded to 123.457, and whole numbers appear without a decimal point.
    char text[] = "X{(123.4567)} Y{(AP2*2)} Z{PH12}";
    ASSERT_NE(ParseArguments(text, "XYZ"), nullptr);
    EXPECT_STREQ(g_ArgumentSlots[0], "123.457");
    EXPECT_STREQ(g_ArgumentSlots[1], "9");
    EXPECT_STREQ(g_ArgumentSlots[2], "120");
}

// The handler gets its text with the braces still in place; the value is worked out while the
// arguments are parsed. The error therefore comes after the first call is logged, and no "G1!"
// follows.
TEST_F(ExpressionsTest, DivisionByZeroEndsTheLine) {
    InstallRecorder<0>("G1", "XYZA", Stage::Request);
    EXPECT_EQ(RunLine("G1 X{(1)/(0)}"), interp::kErrorParameterNotSpecified);
    EXPECT_EQ(CallLog(), "G1(X{(1)/(0)})");
    EXPECT_EQ(ErrorText(interp::kErrorParameterNotSpecified), "Error - Parameter Not Specified");
}

// Register 1 holds 10, so the braces give 1 and the word becomes G1. The number must be known
// before the handler is looked up, and the handler then sees just the arguments behind it.
TEST_F(ExpressionsTest, CommandNumberFromAnExpression) {
    InstallRecorder<0>("G1", "XYZA", Stage::Request);
    EXPECT_EQ(RunLine("G{(PH1/10)} X1"), 0);
    EXPECT_EQ(CallLog(), "G1(X1) G1!");
}

}  // namespace
}  // namespace interptest
