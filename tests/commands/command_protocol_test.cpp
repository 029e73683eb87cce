// The word executor and the two-stage protocol: order of parse stages, the one execute
// stage of a line, modal coordinate words, macro splicing and the errors of a line.
#include <string>

#include "data/settings/settings_program.h"
#include "interp/macros.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

class CommandProtocolTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        InstallRecorder<0>("G0", "XYZAPHT", Stage::Request);
        InstallRecorder<1>("G1", "XYZAPHTL", Stage::Request);
        InstallRecorder<2>("M11", "C", Stage::Cancel);
        InstallRecorder<3>("F0", "XYZAF", Stage::IfFree);
        InstallRecorder<4>("G90", "", Stage::Cancel);
    }

    // Runs `before` (when given) and then `line`; the log and error are those of `line`.
    void Expect(const std::string& before, const std::string& line, const std::string& log,
                int error) {
        if (!before.empty()) {
            ASSERT_EQ(RunLine(before), 0) << before;
        }
        CallLog().clear();
        EXPECT_EQ(RunLine(line), error) << line;
        EXPECT_EQ(CallLog(), log) << line;
    }
};

TEST_F(CommandProtocolTest, ParseStagesRunInOrderAndOneExecuteStageEndsTheLine) {
    struct Case {
        const char* before;
        const char* line;
        const char* log;
        int error;
    };
    const Case cases[] = {
        {"", "G1 X1 Y2 M11 C3", "G1(X1 Y2 M11 C3) M11(C3) G1!", 0},
        {"", "N10 G1 X1", "G1(X1) G1!", 0},
        {"", "5 G1 X1", "G1(X1) G1!", 0},
        {"", "g1 x1 m11 c2", "G1(X1 M11 C2) M11(C2) G1!", 0},
        {"", "G90 G1 X1", "G90(G1 X1) G1(X1) G1!", 0},
        {"", "G1 X1 (a comment G0", "G1(X1 (A COMMENT G0) G1!", 0},
        {"", "(only a comment", "", 0},
        // The F word takes the execute stage only when no command has it.
        {"", "G1 X1 F100", "G1(X1 F100) F0(F100) G1!", 0},
        {"", "F100", "F0(F100) F0!", 0},
        {"", "F100 G1 X1", "F0(F100 G1 X1) G1(X1)", interp::kErrorMultipleCommands},
        {"", "G0 X1 G1 Y2", "G0(X1 G1 Y2) G1(Y2)", interp::kErrorMultipleCommands},
        // A bare coordinate word repeats the modal motion.
        {"G1 X1", "X5", "G1(X5) G1!", 0},
        {"G0 X1", "Y2 Z3", "G0(Y2 Z3) G0!", 0},
        {"G1 X1", "M11 C1 X5", "M11(C1 X5) G1(X5) G1!", 0},
        // A coordinate word the modal handler does not take would never get shorter.
        {"G0 X1", "I5", "G0(I5)", interp::kErrorSyntax},
        {"", "Q5", "", interp::kErrorSyntax},
        {"", "G7 X1", "", interp::kErrorSyntax},
        {"", "G1 X1 G7", "G1(X1 G7)", interp::kErrorSyntax},
    };
    for (const Case& c : cases) {
        SetUp();
        Expect(c.before, c.line, c.log, c.error);
    }
}

TEST_F(CommandProtocolTest, CommandsWhoseHandlersAreNotBuiltEndTheLine) {
    Expect("", "M11 C1 L1 G1 X1", "M11(C1 L1 G1 X1)", interp::kErrorNotImplemented);
    EXPECT_EQ(ErrorText(interp::kErrorNotImplemented), "Error - Command Not Implemented");
}

TEST_F(CommandProtocolTest, ErrorsCarryTheirMessageTexts) {
    EXPECT_EQ(ErrorText(interp::kErrorSyntax), "Error - Syntax - Command or File Not Found");
    EXPECT_EQ(ErrorText(interp::kErrorMultipleCommands), "Error - Multiple Commands");
    EXPECT_EQ(ErrorText(interp::kErrorMacroExpansion), "Error - Macro Expansion Error");
}

TEST_F(CommandProtocolTest, MacroTextIsSplicedInFrontOfTheRestOfTheLine) {
    ASSERT_EQ(DefineMacro("M3", "M11 C1"), 1);
    Expect("", "M3 G1 X1", "M11(C1 G1 X1) G1(X1) G1!", 0);
}

TEST_F(CommandProtocolTest, MacroReplacesABuiltinThatTildeAndDollarStillReach) {
    ASSERT_EQ(DefineMacro("G0", "G1 Z9"), 1);
    Expect("", "G0 X1", "G1(Z9 X1) G1!", 0);
    Expect("", "~G0 X1", "G0(X1) G0!", 0);
    Expect("", "G0$ X1", "G0($ X1) G0!", 0);
}

TEST_F(CommandProtocolTest, SplicedLineMustStayBelow256Characters) {
    const std::string macro = "M11" + std::string(194, ' ') + "C1";  // 199 characters
    ASSERT_EQ(DefineMacro("M3", macro.c_str()), 1);
    // The rest after "M3 " is 55 characters: 199 + 1 + 55 = 255 fits.
    const std::string fits = "M3 (" + std::string(54, 'x');
    Expect("", fits, "M11(C1 (" + std::string(54, 'X') + ")", 0);
    Expect("", fits + "x", "", interp::kErrorMacroExpansion);
}

TEST_F(CommandProtocolTest, MacroThatCallsItselfStopsAtTheLineBound) {
    ASSERT_EQ(DefineMacro("M7", "M7 M11 C1"), 1);
    Expect("", "M7", "", interp::kErrorMacroExpansion);
}

TEST_F(CommandProtocolTest, SpindleLetterSettingMovesTheSpindleWord) {
    InstallRecorder<5>("S0", "S", Stage::Cancel);
    Expect("", "S1000", "S0(S1000)", 0);
    g_SpindleLetter = 'Q';
    Expect("", "Q1000", "", interp::kErrorSyntax);
}

}  // namespace
}  // namespace interptest
