// Reading and printing numbers with a decimal point whatever the process locale.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "comma_locale.h"
#include "platform/c_numbers.h"

namespace {

// Compares the platform's number reading and printing with what the C library does in the "C"
// locale. The rows of one table are checked against strtod itself and, through ExpectReadsAsC,
// against ReadCDouble and ReadCFloat; ExpectPrintsAsC plays the same part for FormatC. Both
// helpers run in the starting locale and again under a decimal comma, where a test holds a
// CommaLocale and skips if it is not active. Random texts and range cases cover rounding and
// overflow, while ReadNumberAnswer is held to a stricter grammar of its own.
struct ReadCase {
    const char* text;
    double value;  // NaN for a NaN
    int taken;     // characters consumed, as std::strtod consumes them in "C"
};

// Every reading the controller relies on, the edges of what strtod takes included.
const ReadCase kReadCases[] = {
    {"1.5", 1.5, 3},
    {"  \t-2.25Y3", -2.25, 8},
    {"+.5", 0.5, 3},
    {"1.", 1.0, 2},
    {".", 0.0, 0},
    {"1e3", 1000.0, 3},
    {"1e", 1.0, 1},
    {"2.5E-1X", 0.25, 6},
    {"1,5", 1.0, 1},
    {"0x1p4", 16.0, 5},
    {"inf", HUGE_VAL, 3},
    {"-Infinity", -HUGE_VAL, 9},
    {"nan", NAN, 3},
    {"X1", 0.0, 0},
    {"", 0.0, 0},
    {"100.5}", 100.5, 5},
};

// The label goes into the failure messages, because the same rows run under two locales.
void ExpectReadsAsC(const char* label) {
    for (const ReadCase& c : kReadCases) {
        char* endD = nullptr;
        char* endF = nullptr;
        const double d = platform::ReadCDouble(c.text, &endD);
        const float f = platform::ReadCFloat(c.text, &endF);
        // A NaN is unequal even to itself, so EXPECT_EQ could not pass for that row.
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(d) && std::isnan(f)) << label << " " << c.text;
        } else {
            EXPECT_EQ(d, c.value) << label << " " << c.text;
            // Every finite value in the table is exact in a float, so this cast adds no rounding
            // of its own.
            EXPECT_EQ(f, static_cast<float>(c.value)) << label << " " << c.text;
        }
        // The end is measured from the start of the text, leading blanks included: "  \t-2.25Y3"
        // gives 3 blanks and 5 characters, 8 in all. Where nothing converts, the end stays at the
        // start and the count is 0.
        EXPECT_EQ(endD - c.text, c.taken) << label << " " << c.text;
        EXPECT_EQ(endF - c.text, c.taken) << label << " " << c.text;
    }
    EXPECT_EQ(platform::ReadCDouble("7.25"), 7.25) << label << ": without an end pointer";
}

TEST(CNumbers, ReadsAsStrtodDoesInTheStartingLocale) {
    // A C program starts in the "C" locale, so strtod can vouch for the table here before the
    // platform functions are measured by it.
    for (const ReadCase& c : kReadCases) {
        char* end = nullptr;
        const double d = std::strtod(c.text, &end);
        EXPECT_EQ(end - c.text, c.taken) << c.text;
        if (!std::isnan(c.value)) {
            EXPECT_EQ(d, c.value) << c.text;
        }
    }
    ExpectReadsAsC("starting locale");
}

TEST(CNumbers, ReadsWithAPointUnderADecimalComma) {
    testing_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    ExpectReadsAsC("comma locale");
}

// Plain decimals, the numbers of job lines, are read without the C library: every one
// must be the very double strtod (and float strtof) gives, with the same end, across lengths, signs, leading
// zeros and the mantissas at and past 2^53.
TEST(CNumbers, PlainDecimalsReadAsStrtodToTheBit) {
    // 9007199254740993 is 2^53 + 1, which no double holds; it lies halfway between two doubles and
    // rounds to the even one, 9007199254740992.
    std::vector<std::string> texts = {"0", "-0", "+0.", "007.50", "9007199254740992", "9007199254740993",
                                      "900719925474099.3", "0.1", "0.3", "-123.4567X", "1.7976931348623157",
                                      "12345678901234567890", "1234567890123456789", ".0000000000000000000001",
                                      "0.00000000000000000000001", "5e-324", "4.9e", "1.5E2"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(29);
    for (int i = 0; i < 200'000; ++i) {
        // Up to 11 whole and 13 fraction digits make as many as 24, more than a double can hold
        // exactly. Both counts may be 0, which leaves texts such as "-.X" where nothing converts
        // and the end must stay at the start.
        const int whole = static_cast<int>(random() % 12);
        const int fraction = static_cast<int>(random() % 14);
        std::string text = random() % 3 == 0 ? "-" : "";
        for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
        if (fraction > 0 || random() % 2 == 0) text += '.';
        for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + random() % 10);
        // The letter gives the reader a place to stop. A lone 0 before X looks like a hex prefix,
        // yet with no hex digit after it only the 0 is read.
        text += "XY"[random() % 2];
        texts.push_back(text);
    }
    // The same edge for floats: 16777217 is 2^24 + 1 and rounds to 16777216.
    for (const char* text : {"16777216", "16777217", "1677721.7", "0.0000000001", "0.00000000001", "3.4028236"}) {
        texts.emplace_back(text);
    }
    int wrong = 0;
    for (const std::string& text : texts) {
        char* expectedEnd = nullptr;
        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &expectedEnd);
        const double value = platform::ReadCDouble(text.c_str(), &end);
        // Comparing bytes tells -0 from 0, which == would not.
        const bool same = std::memcmp(&expected, &value, sizeof value) == 0 && end == expectedEnd;
        // Only the first ten mismatches are printed, but the count goes on. A text can count
        // twice, once as a double and once as a float.
        if (!same && ++wrong <= 10) ADD_FAILURE() << text << ": " << value << " where strtod reads " << expected;
        const float expectedFloat = std::strtof(text.c_str(), &expectedEnd);
        const float floatValue = platform::ReadCFloat(text.c_str(), &end);
        const bool sameFloat = std::memcmp(&expectedFloat, &floatValue, sizeof floatValue) == 0 && end == expectedEnd;
        if (!sameFloat && ++wrong <= 10) ADD_FAILURE() << text << ": " << floatValue << " where strtof reads " << expectedFloat;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CNumbers, FloatReadingRoundsOnceAndReportsRange) {
    // strtof rounds the decimal text once; going through double would round twice.
    const char* twice = "1.000000059604644775390625000001";
    // The text lies just above 1 + 2^-24, the midpoint between 1 and the next float. A double
    // would lose the final digit and land on the midpoint, which then rounds to the even 1.0;
    // rounding once gives the next float up.
    EXPECT_EQ(platform::ReadCFloat(twice), std::strtof(twice, nullptr));
    // Successful calls do not clear errno, so it is reset before each reading to tie ERANGE to
    // that call.
    errno = 0;
    // 1e39 is too large for a float but not for a double, so the double check below needs 1e309.
    EXPECT_EQ(platform::ReadCFloat("1e39"), HUGE_VALF);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(platform::ReadCDouble("1e309"), HUGE_VAL);
    EXPECT_EQ(errno, ERANGE);
}

// Checks the returned length against the text each time, which holds only while the output fits in
// 64 bytes.
std::string Format(const char* format, double value) {
    char text[64];
    const int length = platform::FormatC(text, sizeof text, format, value);
    EXPECT_EQ(length, static_cast<int>(std::strlen(text))) << format;
    return text;
}

void ExpectPrintsAsC(const char* label) {
    EXPECT_EQ(Format("%f", 12.5), "12.500000") << label;
    EXPECT_EQ(Format("%.4f", -0.25), "-0.2500") << label;
    EXPECT_EQ(Format("%g", 3.0), "3") << label;
    EXPECT_EQ(Format("%g", 1234567.0), "1.23457e+06") << label;
    EXPECT_EQ(Format("%7.3f", 1.5), "  1.500") << label;
    EXPECT_EQ(Format("X%.6f", 1234567.125), "X1234567.125000") << label;
    char small[4];
    // As with snprintf, the result is the full length of "12.50", 5, though only "12." and the
    // terminating zero fit.
    EXPECT_EQ(platform::FormatC(small, sizeof small, "%.2f", 12.5), 5) << label << ": length when cut";
    EXPECT_STREQ(small, "12.") << label;
}

TEST(CNumbers, PrintsAPointInTheStartingLocale) { ExpectPrintsAsC("starting locale"); }

TEST(CNumbers, PrintsAPointUnderADecimalCommaAndLeavesTheLocale) {
    testing_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    ExpectPrintsAsC("comma locale");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2,5") << "the thread's own locale is back after printing";
}

}  // namespace

namespace {

// Empty and blank answers count as the number 0. Exponents, a plus sign and blanks between digits
// are refused, though strtod would read a number from each.
TEST(NumberAnswers, OnlyWholeDecimalNumbersOrNothing) {
    struct Case {
        const char* text;
        bool number;
        float value;
    };
    const Case cases[] = {
        {"2.5", true, 2.5f},  {"-3", true, -3.0f},  {" 12 ", true, 12.0f}, {".5", true, 0.5f},
        {"7.", true, 7.0f},   {"", true, 0.0f},     {"   ", true, 0.0f},   {"1.2.3", false, 0},
        {"abc", false, 0},    {"1-2", false, 0},    {"-", false, 0},      {".", false, 0},
        {"1e3", false, 0},    {"+4", false, 0},     {"1 2", false, 0},    {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // 99 appears in no row, so finding it afterwards shows that a refused answer leaves the
        // value untouched.
        float value = 99.0f;
        EXPECT_EQ(platform::ReadNumberAnswer(c.text, value), c.number) << '"' << c.text << '"';
        EXPECT_EQ(value, c.number ? c.value : 99.0f) << '"' << c.text << '"';
    }
}

TEST(NumberAnswers, ReadWithAPointUnderADecimalComma) {
    testing_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    float value = 0.0f;
    ASSERT_TRUE(platform::ReadNumberAnswer("2.5", value));
    EXPECT_EQ(value, 2.5f);
}

}  // namespace
