// Letter tables of settings values (word table and letter list) and blank trimming.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interp/parser.h"
#include "parser_fixture.h"

namespace {

using LineWordsTest = ParserTest;

// State 0 means the letter is absent, 1 that it stands alone and 2 that a number or at least a
// sign follows, so "D-" gives state 2 with value 0. The integer reading drops the fraction toward
// zero: 1.5 gives 1 and -0.5 gives 0.
TEST_F(LineWordsTest, WordTableStatesAndReadings) {
    struct Word {
        char letter;
        int state;
        float value;
        int intValue;
    };
    struct Case {
        const char* text;
        std::vector<Word> words;  // every other letter must be absent
    };
    const Case cases[] = {
        {"X1.5 Y -2 Z", {{'X', 2, 1.5f, 1}, {'Y', 2, -2.0f, -2}, {'Z', 1, 0.0f, 0}}},
        {"\n \nA10 B", {{'A', 2, 10.0f, 10}, {'B', 1, 0.0f, 0}}},
        {"P+5 R++ 7", {{'P', 2, 5.0f, 5}, {'R', 2, 7.0f, 7}}},
        {"X-.5", {{'X', 2, -0.5f, 0}}},
        {"P010", {{'P', 2, 10.0f, 10}}},                   // decimal, not octal
        {"T1E5", {{'T', 2, 1.0f, 1}, {'E', 2, 5.0f, 5}}},  // no exponents
        {"x5 #3 C4", {{'C', 2, 4.0f, 4}}},                 // other characters are passed over
        {"D-", {{'D', 2, 0.0f, 0}}},
        {"X1 X2", {{'X', 2, 2.0f, 2}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ParseLineWords(c.text), 0);
        // The fixture resets state once per test, not per case, so checking the whole alphabet
        // also proves that each parse clears the letters left by the case before.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const Word* expected = nullptr;
            for (const Word& w : c.words) {
                expected = w.letter == letter ? &w : expected;
            }
            // The table is indexed by the character itself, not by its distance from 'A'.
            const LineWord& word = g_LineWords[letter];
            EXPECT_EQ(word.state, expected != nullptr ? expected->state : 0)
                << c.text << " " << letter;
            if (expected != nullptr) {
                EXPECT_FLOAT_EQ(word.value, expected->value) << c.text << " " << letter;
                EXPECT_EQ(word.intValue, expected->intValue) << c.text << " " << letter;
            }
        }
    }
}

// A number beyond the int range must stop at the largest int instead of wrapping.
TEST_F(LineWordsTest, WordTableClampsHugeIntegers) {
    ParseLineWords("N99999999999999");
    EXPECT_EQ(g_LineWords['N'].state, 2);
    EXPECT_EQ(g_LineWords['N'].intValue, 2147483647);
}

TEST_F(LineWordsTest, LetterListSlots) {
    // Tells a missing letter from a bare one, which reads as 0.
    constexpr float kUnset = interp::kUnsetValue;
    struct Case {
        const char* text;
        const char* letters;  // the letters expected set, with their values in order
        // Needs one value for each character of letters, since the check below uses a letter's
        // offset there as the index here.
        std::vector<float> values;
    };
    const Case cases[] = {
        {"X1 E5 Y2", "XY", {1.0f, 2.0f}},  // E is no list letter: skipped with its number
        {"X", "X", {0.0f}},
        {"X 1 2", "X", {1.0f}},
        {"P100 S+5 Z -3.5", "PSZ", {100.0f, 5.0f, -3.5f}},
        {"Q7 Z3", "Z", {3.0f}},
        {"X1 X2", "X", {2.0f}},
        {"B1C2H3O4F5R6L7T8D9N10M11J12I13A14V15U16W17",
         "BCHOFRLTDNMJIAVUW",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"   ", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        ParseLetterValues(c.text);
        for (int slot = 0; slot < interp::kLetterValueCount; ++slot) {
            const char letter = interp::kLetterValueLetters[slot];
            const char* at = std::strchr(c.letters, letter);
            // For "PSZ", S is found at offset 1 and so expects values[1], 5.0, whatever slot S has
            // in the parser's own order.
            const float expected = at != nullptr ? c.values[at - c.letters] : kUnset;
            EXPECT_FLOAT_EQ(g_LetterValues[slot], expected) << c.text << " " << letter;
        }
    }
}

// A tab ends the trimming, so " \tx" loses only its leading space, and blanks between characters
// stay.
TEST_F(LineWordsTest, TrimBlanksTrimsOnlySpaces) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    const Case cases[] = {
        {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {"   ", ""}, {"", ""}, {"x", "x"}, {" \tx", "\tx"},
    };
    for (const Case& c : cases) {
        // TrimBlanks edits its argument in place, so each literal is first copied into a writable
        // buffer, which must hold the longest case and its terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(TrimBlanks(text), 0);
        EXPECT_STREQ(text, c.trimmed) << '"' << c.text << '"';
    }
}

}  // namespace
