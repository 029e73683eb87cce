// Macros and constants: the definition rules, the macro file's grammar and reports, and
// macros and constants that run.
#include <string>
#include <vector>

#include "data/app_fixture.h"
#include "interp/macros.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

// Checks macros and constants from definition to running lines. The loaders write a CNC.MAC into
// the temporary program folder and have it read; the two lookups then show what was stored, and
// recorders stand in for command handlers so that the call log shows how a line was expanded.
class MacrosTest : public InterpTest {
protected:
    // The stored text of the macro of `code`, or "<none>".
    static std::string MacroText(const char* code) {
        const CommandTableEntry* entry = FindCommand(WordCode(code, 1));
        if (entry == nullptr || entry->kind != interp::kCommandKindMacro) {
            return "<none>";
        }
        // Macro texts lie end to end in one buffer, each with its own terminator, so the entry
        // needs only an offset.
        return g_MacroText + entry->macroOffset;
    }

    static float Constant(const char* name) {
        // FindConstant turns the name into capitals in place, so it needs a writable copy rather
        // than the literal.
        char text[64];
        std::snprintf(text, sizeof text, "%s", name);
        float value = 0.0f;
        FindConstant(text, &value);
        return value;
    }

    void LoadFixture(const std::string& folder) {
        const std::string source =
            std::string(MORVEX_SOURCE_DIR) + "/" + folder + "/CNC.MAC";
        LoadMacroText(testing_support::ReadAll(source));
    }

    void LoadMacroText(const std::string& text) {
        folder_.Write("CNC.MAC", text);
        // Messages left from set-up are dropped here, so the next drain returns only what this
        // load reported.
        apptest::DrainQueue();
        LoadMacroFile();
    }
};

TEST_F(MacrosTest, MacroNamesAndTexts) {
    struct Case {
        const char* name;
        const char* text;
        int defined;
        const char* stored;
    };
    // Blanks around the text are trimmed, and M98 becomes M98.1 with or without a blank before P,
    // while a text that already says M98.1 stays as it is. M999.9 is still a valid name but M1000
    // is not.
    const Case cases[] = {
        {"M3", "L38 G4 X{THS}", 1, "L38 G4 X{THS}"},
        {"M100", "M11 C1", 1, "M11 C1"},
        {"M999.9", "M11 C1", 1, "M11 C1"},
        {"G0.1", "  G1 X1  ", 1, "G1 X1"},
        {"M40", "M98 P5", 1, "M98.1 P5"},
        {"M41", "M98.1 P5", 1, "M98.1 P5"},
        {"M42", "M98P5", 1, "M98.1P5"},
        {"M1000", "M11 C1", 0, "<none>"},
        {"MX1", "M11 C1", 0, "<none>"},
        {"M", "M11 C1", 0, "<none>"},
        {"M1234567", "M11 C1", 0, "<none>"},
        {"1M", "M11 C1", 0, "<none>"},
        {"G17", "", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefineMacro(c.name, c.text), c.defined) << c.name;
        EXPECT_EQ(MacroText(c.name), c.stored) << c.name;
    }
}

TEST_F(MacrosTest, RedefiningKeepsTheBuiltinHandlerAndTheOldText) {
    CommandTableEntry* g0 = FindCommand(710000);
    const CommandHandler builtin = g0->handler;
    const int count = g_CommandCount;
    ASSERT_EQ(DefineMacro("G0", "G1 X1"), 1);
    ASSERT_EQ(DefineMacro("G0", "G1 X2"), 1);
    EXPECT_EQ(g_CommandCount, count);
    EXPECT_EQ(g0->handler, builtin);
    EXPECT_EQ(MacroText("G0"), "G1 X2");
    // The replaced text stays in the buffer: two texts of 5 characters, each with a terminator,
    // make 12 bytes.
    EXPECT_EQ(g_MacroTextSize, std::string("G1 X1").size() + 1 + std::string("G1 X2").size() + 1);
    ASSERT_EQ(DefineMacro("M3", "M11 C1"), 1);
    // M3 has no built-in entry, so its macro adds one at the end of the table, with no handler to
    // fall back on.
    EXPECT_EQ(g_CommandCount, count + 1);
    EXPECT_EQ(g_CommandTable[count].handler, nullptr);
}

TEST_F(MacrosTest, ConstantsFirstDefinitionWins) {
    EXPECT_EQ(DefineConstant("SAFEZ", 1.5f), 1);
    // A repeated name is accepted and returns 1, yet it neither changes the value nor adds to the
    // count, or takes a place that lookup never reaches.
    EXPECT_EQ(DefineConstant("SAFEZ", 9.0f), 1);
    EXPECT_EQ(DefineConstant("1ABC", 2.0f), 0);
    EXPECT_EQ(g_ConstantCount, 2);
    char lower[] = "safez";
    float value = 0.0f;
    EXPECT_EQ(FindConstant(lower, &value), 1);
    EXPECT_EQ(value, 1.5f);
    EXPECT_STREQ(lower, "SAFEZ");
    char partial[] = "SAFE";
    // Only a full name matches, and a miss overwrites the value with the unset mark, so the 1.5
    // found before does not linger.
    EXPECT_EQ(FindConstant(partial, &value), 0);
    EXPECT_EQ(value, interp::kUnsetValue);
}

TEST_F(MacrosTest, MacroFileDefinesItsLines) {
    LoadFixture("tests/interp/data/macros");
    EXPECT_TRUE(apptest::DrainQueue().empty());
    EXPECT_EQ(MacroText("M3"), "M11 C{(SAFEZ*2)}");
    EXPECT_EQ(MacroText("M7"), "M11 C7");
    EXPECT_EQ(MacroText("M8"), "[M11 C8]");
    EXPECT_EQ(MacroText("G0"), "G1 X{SAFEZ+1}");
    EXPECT_EQ(MacroText("M120"), "M98.1 P{DEPTH}");
    EXPECT_EQ(MacroText("G17"), "");
    EXPECT_EQ(Constant("SAFEZ"), 1.5f);
    EXPECT_EQ(Constant("DEPTH"), -0.25f);
    EXPECT_EQ(g_ConstantCount, 2);
}

TEST_F(MacrosTest, MacrosAndConstantsOfTheFileRun) {
    LoadFixture("tests/interp/data/macros");
    InstallRecorder<0>("M11", "C", Stage::Cancel);
    InstallRecorder<1>("G1", "XYZA", Stage::Request);
    // M3 becomes "M11 C{(SAFEZ*2)}" in front of the untouched rest of the line. M11 cancels its
    // execute stage, so it logs no "M11!"; G17 then expands to nothing and G1 both parses and
    // executes.
    EXPECT_EQ(CallsOf("M3 G17 G1 X1"), "M11(C{(SAFEZ*2)} G17 G1 X1) G1(X1) G1!");
    // {SAFEZ+1} looks the whole text up as a name: X counts as not given.
    EXPECT_EQ(CallsOf("G0"), "G1(X{SAFEZ+1}) G1!");
    EXPECT_EQ(std::string(g_ArgumentSlots[0]), "1e+08");
    // M8 is still unexpanded when M11 gets the line, and its bracketed text then leads to no
    // second M11 call.
    EXPECT_EQ(CallsOf("M7 M8 X9"), "M11(C7 M8 X9)");
}

// A macro that reaches itself again keeps the line the same length, so only a bound on the
// number of expansions can end it; each later line gets the whole bound afresh.
TEST_F(MacrosTest, MacroExpansionThatNeverSettlesEndsTheLineWithError46) {
    // M100 reaches itself directly, M101 and M102 reach each other, and M103 settles after two
    // expansions, by way of M104.
    LoadMacroText("M100=M100\nM101=M102\nM102=M101\nM103=M104\nM104=M11 C4\n");
    InstallRecorder<0>("M11", "C", Stage::Cancel);
    const char* const cycles[] = {"M100", "M100 M11 C1", "M101", "M102 G1 X1"};
    for (const char* line : cycles) {
        CallLog().clear();
        EXPECT_EQ(RunLine(line), interp::kErrorMacroExpansion) << line;
        EXPECT_EQ(CallLog(), "") << line;
        EXPECT_EQ(CallsOf("M103"), "M11(C4)") << "after " << line;
    }
}

TEST_F(MacrosTest, RefusedLinesAreReportedAndSkipped) {
    LoadFixture("tests/interp/data/bad_macros");
    const std::vector<CCmdDisplayMsg> reports = apptest::DrainQueue();
    const std::string path = folder_ / "CNC.MAC";
    const std::vector<std::string> expected = {
        "Errors Reading " + path, "M1000=M11 C1", "MX1=M11 C2", "M=M11 C3",
        "DEFINE=1ABC,2",          "DEFINE=NOVALUE",
    };
    // The size must match before the loop and the colour check index into the reports.
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(reports[i].text, expected[i]);
    }
    EXPECT_EQ(reports[1].colour, 255u);
    // Refused lines do not end the load: good macros of the same file are defined, while neither
    // bad DEFINE leaves a constant.
    EXPECT_EQ(MacroText("M4"), "M11 C4");
    EXPECT_EQ(MacroText("M5"), "M12 C4");
    EXPECT_EQ(g_ConstantCount, 0);
}

TEST_F(MacrosTest, MissingMacroFileIsReportedAndStartUpGoesOn) {
    // LoadMacroFile is called directly here, without the helper that drains the queue first.
    apptest::DrainQueue();
    LoadMacroFile();
    const std::vector<CCmdDisplayMsg> reports = apptest::DrainQueue();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "File Not Found - " + (folder_ / "CNC.MAC"));
    EXPECT_EQ(g_CommandCount, interp::kBuiltinCommandCount);
}

TEST_F(MacrosTest, SampleMachineMacrosRunOrdinaryJobCodes) {
    const char* const codes[] = {"G17", "G18", "G19", "M2", "M3", "M5", "M8", "M9", "M30"};
    // This has to run before the load, since a macro adds a table entry and the lookup would then
    // succeed.
    for (const char* code : codes) {
        EXPECT_EQ(FindCommand(WordCode(code, 1)), nullptr) << code << " is built in";
    }
    LoadFixture("examples/machine");
    EXPECT_TRUE(apptest::DrainQueue().empty());
    for (const char* code : codes) {
        EXPECT_NE(MacroText(code), "<none>") << code;
    }
    InstallRecorder<0>("M11", "C", Stage::Cancel);
    InstallRecorder<1>("M12", "C", Stage::Cancel);
    InstallRecorder<2>("G1", "XYZA", Stage::Request);
    // Macros expand one at a time as the line is reached: M3's call still shows M8 by name, and
    // only afterwards does M8 become its own M11 call with C2.
    EXPECT_EQ(CallsOf("G17 M3 M8 G1 X1"), "M11(C1 M8 G1 X1) M11(C2 G1 X1) G1(X1) G1!");
    EXPECT_EQ(CallsOf("M30"), "M12(C1 C2)");
}

}  // namespace
}  // namespace interptest
