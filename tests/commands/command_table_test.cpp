// The built-in part of the command table: every code, in order, with its marks; commands
// not built yet end their line with error 31.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interp_fixture.h"

namespace interptest {
namespace {

// Checks the built-in command table against hand-kept word lists, which Words splits at white
// space. Names become numeric codes through WordCode, so lists and table meet as integers, not as
// text. One list fixes the order of registration, two more fix the marks, and the remaining tests
// cover lookup and what a line does when its command has no handler. The fixture has filled
// g_CommandTable before a test body starts.
std::vector<std::string> Words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Ascending by number within G, M and L, then the spindle and feed words.
const char kRegistrationOrder[] =
    "G0 G0.1 G1 G1.9 G2 G3 G4 G4.1 G5 G5.1 G8 G9 G20 G21 G22 G23 G28 G31 G40 G41 G42 G43 "
    "G49 G50 G51 G52 G52.1 G53 G54 G55 G56 G57 G58 G59 G60 G73 G74 G80 G81 G81.1 G82 G83 "
    "G84 G90 G91 G92 G92.1 G92.2 G92.3 G92.4 G93 G94 G95 "
    "M11 M12 M13 M14 M17 M17.1 M17.2 M17.3 M17.4 M18 M18.1 M18.2 M18.3 M18.4 M28 M29 M37 "
    "M37.1 M37.2 M37.3 M37.5 M98 M98.1 M99 M99.1 "
    "L1 L1.1 L1.2 L2 L3 L3.1 L3.2 L3.3 L4 L4.1 L4.2 L5 L6 L6.1 L6.2 L7 L8 L9 L10 L11 L12 L13 "
    "L20 L21 L22 L22.1 L23 L23.1 L28 L28.1 L29 L29.1 L29.2 L29.3 L29.4 L30 L30.1 L31 L32 L33 "
    "L34 L35 L36 L36.1 L36.2 L37 L37.1 L38 L39 L39.1 L39.2 L40 L40.1 L41 L41.1 L42 L46 L46.1 "
    "L47 L47.1 L48 L51 L53 L55 L56 L57 L58 L59 L60 L61 L70 L82 L82.1 L82.2 L82.3 L83 L90 L91 "
    "L92 L100 L101 L102 L110 L111 L111.1 L112 L113 L120 L201 L202 L203 L203.1 L203.2 L204 "
    "L205 L210 L210.1 L211 L211.1 L212 L213 L214 L215 L249 L249.1 L250 L251 L251.1 L252 "
    "L252.1 L253 L253.1 L254 L254.1 L255 L255.1 L256 L300 L301 L309 L310 L311 L400 L401 "
    "L402 L500 L500.2 L501 L502 L503 L600 L601 L602 L603 L604 L605 L606 L610 L611 L612 L613 "
    "L614 L615 L616 L620 L621 L700 L700.1 L700.2 L700.3 L700.4 L800 L801 L802 L803 L804 "
    "L810 L810.1 L810.2 L811 L820 L821 L822 L900 L901 L910 L911 L920 S0 F0";

// The commands that wait for the machine.
const char kDeferred[] =
    "G5 G5.1 G20 G21 G22 G23 G28 M17.2 M18.2 M37 L13 L20 L21 L22 L22.1 L23 L23.1 L28 L29 "
    "L29.1 L29.2 L29.3 L29.4 L30 L30.1 L31 L32 L33 L34 L35 L36 L36.1 L36.2 L37 L37.1 L38 L39 "
    "L39.1 L39.2 L40 L40.1 L41 L41.1 L42 L46 L46.1 L47 L47.1 L48 L51 L60 L61 L100 L201 L202 "
    "L203 L203.1 L203.2 L204 L205 L309 L402 L500 L501 L502 L503 L600 L601 L610 L611 L612 "
    "L613 L614 L615 L616 L620 L621 L901 L920 L700 L700.1 L700.2 L700.3 L700.4 L800 L801 "
    "L810 L810.2 L811 L820 L821 L822 L249 L250 L251 L251.1 L252 L252.1 L253 L253.1 L254 "
    "L254.1 L255 L255.1 L256 S0";

// Independent of the deferred list: L810 stands in both, so a command can carry both marks.
const char kMultiStep[] = "L82 L82.1 L82.2 L82.3 L83 L802 L803 L810";

using CommandTableTest = InterpTest;

// The name list, g_CommandTable and BuiltinCommands() are walked with one index, so all three must
// keep the same order. A new built-in needs its word at the matching place in the list, both
// counts raised, and the fixed indexes at the end moved if it comes before S0 or F0.
TEST_F(CommandTableTest, BuiltinCodesAreRegisteredInOrder) {
    const std::vector<std::string> order = Words(kRegistrationOrder);
    // Asserted before the loop, because the list's length is what bounds the indexing of the
    // table.
    ASSERT_EQ(order.size(), 248u);
    ASSERT_EQ(g_CommandCount, 248);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const CommandTableEntry& entry = g_CommandTable[i];
        EXPECT_EQ(entry.code, WordCode(order[i].c_str(), 1)) << i << " " << order[i];
        EXPECT_EQ(entry.kind, interp::kCommandKindBuiltin) << order[i];
        // A built command keeps its handler; the others get the stand-in.
        const CommandHandler built = BuiltinCommands()[i].handler;
        EXPECT_EQ(entry.handler, built != nullptr ? built : &CommandNotBuilt) << order[i];
    }
    // The loop takes its expected codes from WordCode, so these literals pin the numbering itself:
    // the letter's character value times 10000 plus ten times the number. G is 71, giving 710000
    // for G0; S is 83 and F is 70.
    EXPECT_EQ(g_CommandTable[0].code, 710000);
    EXPECT_EQ(g_CommandTable[246].code, 830000);
    EXPECT_EQ(g_CommandTable[247].code, 700000);
}

// Each mark is compared as a yes or no with membership in its list, so a mark too many fails just
// as a missing one does.
TEST_F(CommandTableTest, DeferredAndMultiStepMarks) {
    const std::vector<std::string> deferred = Words(kDeferred);
    const std::vector<std::string> steps = Words(kMultiStep);
    // Counts the words before they go into a set, where a repeated name would vanish unnoticed.
    ASSERT_EQ(deferred.size(), 106u);
    std::set<int> deferredCodes;
    std::set<int> stepCodes;
    for (const std::string& name : deferred) deferredCodes.insert(WordCode(name.c_str(), 1));
    for (const std::string& name : steps) stepCodes.insert(WordCode(name.c_str(), 1));
    for (const BuiltinCommand& command : BuiltinCommands()) {
        const int code = WordCode(command.name, 1);
        EXPECT_EQ((command.marks & interp::kCommandDeferred) != 0, deferredCodes.count(code) == 1)
            << command.name;
        EXPECT_EQ((command.marks & interp::kCommandMultiStep) != 0, stepCodes.count(code) == 1)
            << command.name;
    }
}

TEST_F(CommandTableTest, LookupFindsTheFirstEntryOfACode) {
    // A leading zero does not change the code: G08 is G8, the eleventh entry.
    EXPECT_EQ(FindCommand(WordCode("G08", 1)), &g_CommandTable[10]);
    // Only the first decimal digit counts, so the 1 after G92.3 is dropped.
    EXPECT_EQ(FindCommand(WordCode("G92.31", 1)), FindCommand(WordCode("G92.3", 1)));
    EXPECT_EQ(FindCommand(WordCode("G7", 1)), nullptr);
    // A second G1 is accepted and goes in after the built-ins, yet the search still stops at index
    // 2, where the first one stands.
    ASSERT_EQ(RegisterCommand("G1", &CommandNotBuilt), 1);
    EXPECT_EQ(FindCommand(710010), &g_CommandTable[2]);
}

TEST_F(CommandTableTest, CommandsNotBuiltYetEndTheirLineWithError31) {
    // Three different markings: L810 is deferred and multi-step, L1 has neither mark, G28 is only
    // deferred. All end the same way.
    for (const char* line : {"L810 X1", "L1", "G28 X"}) {
        EXPECT_EQ(RunLine(line), interp::kErrorNotImplemented) << line;
        // A refused command must not stay pending, not even one marked multi-step.
        EXPECT_EQ(g_PendingCommand, nullptr) << line;
    }
}

}  // namespace
}  // namespace interptest
