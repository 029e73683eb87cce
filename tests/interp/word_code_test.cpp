// Word codes of command words, malformed words, brace numbers, and word texts.
#include <gtest/gtest.h>

#include <string>

#include "interp/parser.h"
#include "parser_fixture.h"

namespace {

using WordCodeTest = ParserTest;

TEST_F(WordCodeTest, CodesOfWellFormedWords) {
    struct Case {
        const char* word;
        int code;
    };
    const Case cases[] = {
        {"G1", 710010},       {"G01", 710010},
        {"G0", 710000},       {"G92.3", 710923},
        {"G92.31", 710923},  // one decimal place is kept
        {"M98.1", 770981},    {"L810.2", 768102},
        {"G1.25", 710013},  // 12.5 + 0.5 truncates to 13
        {"L1000", 770000},  // runs into M0's range
        {"X1.5", 880015},   // an axis letter with a number
        {"X-1.5", 879986},  // -15 + 0.5 truncates toward zero
        {"X", 880000},      // axis letter alone
        {"I", 730000},        {"J", 740000},
        {"B", 660000},  // the last default axis letter
        {"G1 X2 Y3", 710010}, {"M3(spindle on)", 770030},
        {"G2\nG3", 710020},
    };
    for (const Case& c : cases) {
        g_LineError = 0;
        EXPECT_EQ(WordCode(c.word, 0), c.code) << c.word;
        EXPECT_EQ(g_LineError, 0) << c.word;
    }
}

TEST_F(WordCodeTest, MalformedWordsGiveZeroAndErrorThreeUnlessQuiet) {
    const char* const words[] = {
        "Q",             // Q is no axis letter
        "G.5",           // neither a digit nor a brace after the letter
        "G",             // a command letter alone
        "G X1",          //
        "G-1",           //
        "",              // no word at all
        "G99999999999",  // a code beyond the int range
    };
    for (const char* word : words) {
        for (int quiet : {0, 1}) {
            g_LineError = 0;
            EXPECT_EQ(WordCode(word, quiet), 0) << word;
            EXPECT_EQ(g_LineError, quiet != 0 ? 0 : interp::kErrorSyntax)
                << word << " quiet " << quiet;
        }
    }
}

TEST_F(WordCodeTest, StandaloneLettersFollowTheAxisLetters) {
    SetAxisLetters("XYZ");
    EXPECT_EQ(WordCode("A", 1), 0);
    EXPECT_EQ(WordCode(" ", 1), 0);  // the padding blanks are no letters
    EXPECT_EQ(WordCode("Z", 1), 900000);
    EXPECT_EQ(WordCode("I", 1), 730000);
    EXPECT_EQ(WordCode("A1", 1), 650010);
    EXPECT_EQ(g_LineError, 0);
}

TEST_F(WordCodeTest, BadBracesSetErrorThreeEvenWhenQuiet) {
    const char* const words[] = {"G{", "G{1", "G{}", "X{}", "M{PH1\n}"};
    for (const char* word : words) {
        for (int quiet : {0, 1}) {
            g_LineError = 0;
            EXPECT_EQ(WordCode(word, quiet), 0) << word;
            EXPECT_EQ(g_LineError, interp::kErrorSyntax) << word << " quiet " << quiet;
        }
    }
}

TEST_F(WordCodeTest, BraceNumberIsTheExpressionsValue) {
    char line[] = "G{(0.5*2)} X1";
    EXPECT_EQ(WordCode(line, 0), 710010);
    EXPECT_EQ(g_LineError, 0);
    EXPECT_STREQ(line, "G{(0.5*2)} X1");  // the closing brace stays for the word executor
}

TEST_F(WordCodeTest, WordTextShowsLetterAndWholeNumber) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {710923, "G92"},  {710000, "G00"}, {710010, "G01"},  {770981, "M98"},
        {768102, "L810"}, {830000, "S00"}, {761000, "L100"},
    };
    for (const Case& c : cases) {
        char out[12] = "garbage";
        WordText(c.code, out);
        EXPECT_STREQ(out, c.text) << c.code;
    }
}

TEST_F(WordCodeTest, WordTextReadsBackToTheWholeCode) {
    for (const char* word : {"G0", "G81", "M30", "L810"}) {
        char out[12];
        WordText(WordCode(word, 0), out);
        EXPECT_EQ(WordCode(out, 0), WordCode(word, 0)) << word;
    }
}

}  // namespace
