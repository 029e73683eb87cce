// Command arguments by letter list and by count, single numbers, and the value buffer's
// bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "interp/parser.h"
#include "parser_fixture.h"

namespace {

using ArgumentParserTest = ParserTest;

struct Case {
    const char* text;
    const char* spec;
    std::vector<std::string> slots;  // slots 0 .. n-1; every later slot must be null
    const char* rest;                // what the call leaves in the text
};

void ExpectParsed(const Case& c) {
    // The parser writes into the text it is given, so the literal is copied into an array first.
    char text[512];
    std::snprintf(text, sizeof text, "%s", c.text);
    g_LineError = 0;
    // Success returns the global slot array itself. In this helper ASSERT leaves only the helper,
    // so the caller's loop goes on with the next case.
    ASSERT_EQ(ParseArguments(text, c.spec), g_ArgumentSlots) << c.text;
    // Runs over all the slots and not just the listed ones, so a value left from an earlier call
    // would show. The text "<null>" stands for a letter that was not given; an empty string means
    // it was given without a value.
    for (int i = 0; i < interp::kArgumentSlotCount; ++i) {
        const std::string expected = i < static_cast<int>(c.slots.size()) ? c.slots[i] : "<null>";
        EXPECT_EQ(SlotText(i), expected) << c.text << " [" << c.spec << "] slot " << i;
    }
    EXPECT_STREQ(text, c.rest) << c.text << " [" << c.spec << "]";
    EXPECT_EQ(g_LineError, 0) << c.text;
}

// A text of `count` copies of `piece`.
std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

TEST_F(ArgumentParserTest, LetterListSlotsValuesByTheirLetter) {
    // A value goes to its letter's place in the list: with "XYZF", F100 lands in slot 3 and slot 2
    // stays null because no Z is given. Parsing stops at the first character that is not a listed
    // letter and leaves the rest, with the blanks before it already taken: "M3", not " M3".
    const Case cases[] = {
        {"X1 Y2 F100 M3", "XYZF", {"1", "2", "<null>", "100"}, "M3"},
        {"X Y2", "XY", {"", "2"}, ""},  // given, but empty
        {"X1 X2", "XY", {"2"}, ""},     // the later value wins
        {"X1 Q5 Y2", "XY", {"1"}, "Q5 Y2"},
        {"X 1\tY\t-2.5", "XY", {"1", "-2.5"}, ""},
        {" ,\tX1", "X", {"1"}, ""},
        {"X1,Y2", "XY", {"1"}, ",Y2"},     // commas only lead the text
        {"Y1 X3", "XYX", {"3", "1"}, ""},  // a letter listed twice keeps its first place
        {"X1.5ABC", "X", {"1.5"}, "ABC"},
        {"", "XY", {}, ""},
    };
    for (const Case& c : cases) {
        ExpectParsed(c);
    }
}

TEST_F(ArgumentParserTest, QuotedValuesKeepBlanksAndCase) {
    // The closing quote ends the value by itself, so X2 may follow with no blank between. If it is
    // missing, the value runs to the end of the text. Comment characters inside quotes are plain
    // text.
    const Case cases[] = {
        {"N\"My File.tap\"  X1", "NX", {"My File.tap", "1"}, ""},
        {"N \"a\"X2 G0", "NX", {"a", "2"}, "G0"},
        {"N\"open to the end", "NX", {"open to the end"}, ""},
        {"N\"\" X1", "NX", {"", "1"}, ""},
        {"N\"(not a comment)\"", "N", {"(not a comment)"}, ""},
    };
    for (const Case& c : cases) {
        ExpectParsed(c);
    }
}

TEST_F(ArgumentParserTest, UpperCasedLineKeepsTheQuotedCase) {
    char line[] = "n\"My File.tap\" x1 g0";
    // The letters must be upper case to match the list "NX", but the file name must keep its case.
    // Both hold only because this call passes over the quoted part.
    CMorvexApp::UpperCaseOutsideQuotes(line);
    ASSERT_NE(ParseArguments(line, "NX"), nullptr);
    EXPECT_EQ(SlotText(0), "My File.tap");
    EXPECT_EQ(SlotText(1), "1");
    EXPECT_STREQ(line, "G0");
}

TEST_F(ArgumentParserTest, CommentsAndLineEndsEndTheArguments) {
    // A comment or line end empties the remaining text, so a Y2 behind it is neither parsed nor
    // left over. Values read before it are kept.
    const Case cases[] = {
        {"(X1) Y2", "XY", {}, ""},         {" ,\t[X1", "XY", {}, ""},   {"%", "1", {}, ""},
        {"X1 (move) Y2", "XY", {"1"}, ""}, {"X1\nY2", "XY", {"1"}, ""}, {"X1\rY2", "XY", {"1"}, ""},
        {"a b\nc", "5", {"a", "b"}, ""},
    };
    for (const Case& c : cases) {
        ExpectParsed(c);
    }
}

TEST_F(ArgumentParserTest, CommentCharactersComeFromTheSettings) {
    // The format's %% yields one percent sign, so the set becomes [ ( % and the semicolon that the
    // two cases below rely on.
    std::snprintf(g_CommentChars, sizeof g_CommentChars, "[(%%;");
    ExpectParsed({"X1 ;Y2", "XY", {"1"}, ""});
    ExpectParsed({";X1", "XY", {}, ""});
}

TEST_F(ArgumentParserTest, CountSlotsValuesInOrder) {
    // The cases keep only pointers into this string and restAfterThirty, so both must live until
    // the loop is done.
    const std::string thirtyFive = Repeat("v ", 35);
    const std::vector<std::string> thirty(interp::kArgumentSlotCount, "v");
    const std::string restAfterThirty = " " + Repeat("v ", 5);
    // With a count, parsing stops right after the last value and leaves the separator in the text,
    // hence " c.tap" with its blank. A tab is part of the value here, whereas in a letter list it
    // ends the value.
    const Case cases[] = {
        {"a.tap, b.tap c.tap", "2", {"a.tap", "b.tap"}, " c.tap"},
        {"\"my file.tap\" x", "1", {"my file.tap"}, " x"},
        {",,a,,b", "3", {"a", "b"}, ""},
        {"a\tb c", "3", {"a\tb", "c"}, ""},  // only blanks and commas separate
        {"a ", "3", {"a"}, ""},              // trailing blanks give no empty value
        {thirtyFive.c_str(), "40", thirty, restAfterThirty.c_str()},  // at most 30 slots
    };
    for (const Case& c : cases) {
        ExpectParsed(c);
    }
}

TEST_F(ArgumentParserTest, SlotsStopAtThePlaceLimit) {
    // '#' stands at place 30 of the list: it is no argument letter.
    const char spec[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd#";
    // The list holds 26 capitals and four small letters at places 0 to 29, so 'd' fills the last
    // slot and '#' has none. The text "#5" is therefore left unread.
    std::vector<std::string> slots(interp::kArgumentSlotCount, "<null>");
    slots[0] = "1";
    slots[29] = "4";
    ExpectParsed({"A1 d4 #5", spec, slots, "#5"});
}

TEST_F(ArgumentParserTest, NullSpecClearsAndReturnsNull) {
    char first[] = "X1 Y2";
    // Fills the slots and the buffer first, so the call with the null list has something to clear.
    ASSERT_NE(ParseArguments(first, "XY"), nullptr);
    char text[] = "X3";
    EXPECT_EQ(ParseArguments(text, nullptr), nullptr);
    for (char* slot : g_ArgumentSlots) {
        EXPECT_EQ(slot, nullptr);
    }
    for (char byte : g_ArgumentText) {
        EXPECT_EQ(byte, '\0');
    }
}

TEST_F(ArgumentParserTest, BadBracesFailTheCall) {
    // Empty braces, braces that are never closed, and a brace at the very end. In the last line Y2
    // is read before the fault, so the check on slot 1 shows that a failed call also drops the
    // values it already had.
    for (const char* line : {"X{} Y2", "X{1 Y2", "Y2 X{"}) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", line);
        g_LineError = 0;
        EXPECT_EQ(ParseArguments(text, "XY"), nullptr) << line;
        EXPECT_EQ(g_LineError, interp::kErrorSyntax) << line;
        EXPECT_EQ(g_ArgumentSlots[1], nullptr) << line;
    }
}

TEST_F(ArgumentParserTest, BraceValueIsTheExpressionsValue) {
    // The braces are evaluated and the slot gets the result as text: 2 * 3.25 gives "6.5". A name
    // without a value raises no error.
    char text[] = "X{(2*3.25)} Y2 Z{NOSUCHNAME} G0";
    ASSERT_NE(ParseArguments(text, "XYZ"), nullptr);
    EXPECT_EQ(g_LineError, 0);
    EXPECT_EQ(SlotText(0), "6.5");
    EXPECT_EQ(SlotText(1), "2");
    EXPECT_EQ(SlotText(2), "1e+08");  // no value: reads back as the unset value
    EXPECT_STREQ(text, "G0");
}

TEST_F(ArgumentParserTest, ValuesThatOverflowTheBufferAreRefused) {
    // One value and its terminator fill the buffer exactly; one byte more is refused.
    const std::string fits = "X" + std::string(interp::kArgumentTextSize - 1, '1');
    const std::string tooLong = "X" + std::string(interp::kArgumentTextSize, '1');
    // Each expression's "1e+08" and terminator take six bytes: the 51st does not fit.
    const std::string expressions = Repeat("X{A}", 51);
    // Each value takes 11 bytes with its terminator, so 30 of them need 330, more than the buffer
    // holds even though the slots would suffice.
    const std::string counted = Repeat("abcdefghij ", 30);
    struct Overflow {
        std::string text;
        const char* spec;
        bool refused;
    };
    const Overflow cases[] = {
        {fits, "X", false},       {tooLong, "X", true},  {Repeat("X{A}", 50), "X", false},
        {expressions, "X", true}, {counted, "30", true},
    };
    for (const Overflow& c : cases) {
        std::vector<char> text(c.text.begin(), c.text.end());
        text.push_back('\0');
        g_LineError = 0;
        char** slots = ParseArguments(text.data(), c.spec);
        EXPECT_EQ(slots == nullptr, c.refused) << c.text.size() << " [" << c.spec << "]";
        if (c.refused) {
            EXPECT_EQ(g_LineError, interp::kErrorSyntax);
            // Slot 0 had been filled before the space ran out in the repeated cases, so it must be
            // cleared again.
            EXPECT_EQ(g_ArgumentSlots[0], nullptr);
        }
    }
}

TEST_F(ArgumentParserTest, NumberArgumentTakesTheLeadingNumber) {
    struct NumberCase {
        const char* text;
        const char* number;
    };
    // The result is the number's own text, not a converted value, so "+.5" keeps its sign. An
    // exponent is not part of it, and a text without a number gives an empty string and no error.
    const NumberCase cases[] = {
        {"12.5 X1", "12.5"}, {" ,\t-3", "-3"}, {"+.5e3", "+.5"}, {"(5)", ""},
        {"abc", ""},         {"", ""},         {"7\n8", "7"},    {", \t 9", "9"},
    };
    for (const NumberCase& c : cases) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_STREQ(ParseNumberArgument(text), c.number) << c.text;
        EXPECT_EQ(g_LineError, 0) << c.text;
    }
}

TEST_F(ArgumentParserTest, NumberArgumentBraces) {
    char good[] = "{(1+2)}rest";
    EXPECT_STREQ(ParseNumberArgument(good), "3");
    EXPECT_EQ(g_LineError, 0);
    EXPECT_STREQ(good, "{(1+2)");  // the closing brace became the end of the text
    // The closing brace stood at index 6, so the text behind it starts at 7 and is unchanged.
    EXPECT_STREQ(good + 7, "rest");
    // Nothing between the braces, no closing brace, and a lone brace after a blank each give an
    // empty string and set the syntax error.
    for (const char* line : {"{}", "{5", " {"}) {
        char text[8];
        std::snprintf(text, sizeof text, "%s", line);
        g_LineError = 0;
        EXPECT_STREQ(ParseNumberArgument(text), "") << line;
        EXPECT_EQ(g_LineError, interp::kErrorSyntax) << line;
    }
}

TEST_F(ArgumentParserTest, NumberArgumentRefusesARunLongerThanTheBuffer) {
    // As many digits as the buffer has bytes, which leaves no room for the terminator.
    std::string text(interp::kArgumentTextSize, '1');
    EXPECT_STREQ(ParseNumberArgument(text.data()), "");
    EXPECT_EQ(g_LineError, interp::kErrorSyntax);
}

TEST_F(ArgumentParserTest, EachCallStartsFromAClearBuffer) {
    char first[] = "X123456";
    ASSERT_NE(ParseArguments(first, "X"), nullptr);
    char second[] = "7";
    EXPECT_STREQ(ParseNumberArgument(second), "7");
    // The first call left "123456" and its terminator in bytes 0 to 6. The second needs only bytes
    // 0 and 1, so the five zeros from byte 2 on show that the old digits were wiped and not merely
    // cut off.
    EXPECT_EQ(std::string(g_ArgumentText + 2, 5), std::string(5, '\0'));
}

}  // namespace
