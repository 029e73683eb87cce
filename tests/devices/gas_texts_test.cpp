// The gas console's texts without a line: frames and checksums in the three dialects, the
// settings fields that may go on the wire, the error tables, the list parsers and the
// panel's state texts.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/gas_error_texts.h"
#include "devices/gas_frames.h"
#include "devices/gas_lists.h"
#include "devices/gas_status_text.h"

namespace {

// Runs tables of cases through the text functions that stand between a gas console's line and the
// program, comparing their results exactly. Outgoing, a setting becomes a fixed-width field or a
// hex value, which in turn can be the data of a frame with its checksum. Incoming, a reply is
// checked and read as a number, and such numbers are then put into words as errors or states,
// while longer replies are split into lists. The tests share no state, so they can run in any
// order.
TEST(GasFrames, EachDialectFramesAndSumsAsItsConsoleReadsIt) {
    struct Case {
        int dialect;
        int command;
        const char* data;
        const char* frame;
    };
    // Dialect 1 adds the characters after the > and keeps the low byte in hex: "002" is 48+48+50 =
    // 146 = 92, and "058130" is 305 = 0x131, sent as 31. Padding blanks count too. Dialect 3 also
    // adds the blank before the c, but not the c: "603 " is 185 = B9. Dialect 2 adds bytes, not
    // characters, and sends the two's complement: 01+06+20+98+00+01 = C0 gives 40. Dialects 0 and
    // 4 give an empty frame.
    for (const Case& c : std::vector<Case>{{1, 2, "", ">00292<"},
                                           {1, 58, "130", ">05813031<"},
                                           {1, 58, "  5", ">058  512<"},
                                           {2, 8344, "0001", ":01062098000140\r\n"},
                                           {2, 8339, "0001", ":01062093000145\r\n"},
                                           {2, 8340, "2080", ":010620942080A5\r\n"},
                                           {2, 8342, "2D00", ":010620962D0016\r\n"},
                                           {2, 8339, "0000", ":01062093000046\r\n"},
                                           // 01 06 00 F7 00 02 add to 0x100: the LRC is "00".
                                           {2, 247, "0002", ":010600f7000200\r\n"},
                                           {3, 603, "", ">603 cB9<"},
                                           {3, 609, " 130", ">609 130 c73<"},
                                           {4, 2, "", ""},
                                           {0, 2, "", ""}}) {
        // Letter case is part of the comparison: register 247 goes out as lower-case 00f7, while
        // the checksum A5 is upper-case.
        EXPECT_EQ(GasFrame(c.dialect, c.command, c.data), c.frame) << c.dialect << " " << c.command;
    }
}

TEST(GasFrames, Dialect3RepliesPassOnlyWithTheirSumAndValuesNeedTheirLength) {
    struct Case {
        const char* reply;
        bool valid;
        int value;
    };
    // The sum runs up to the blank before the c: "6030008 " adds to 385 = 0x181, so 81 passes and
    // 80 does not. A value sits right behind the three-digit command, and a second number, as in
    // "520 542", is left alone. The bare "00<" passes because nothing adds to zero, whereas "<"
    // has no sum to compare.
    for (const Case& c : std::vector<Case>{{">6030008 c81<", true, 8},
                                           {">6030008 c80<", false, 8},
                                           {">6030057 c85<", true, 57},
                                           {">784520 542 c15<", true, 520},
                                           {">603 cB9<", true, -1},
                                           {"00<", true, -1},
                                           {"01<", false, -1},
                                           {"<", false, -1},
                                           {"", false, -1}}) {
        EXPECT_EQ(GasXprReplyValid(c.reply), c.valid) << c.reply;
        // The two functions work independently: the reply with c80 fails its check and still
        // yields 8, so a value alone does not prove the reply intact. In the other direction,
        // ">603 cB9<" passes but is too short to hold a value and gives -1.
        EXPECT_EQ(GasReplyValue(3, c.reply), c.value) << c.reply;
    }
    EXPECT_EQ(GasReplyValue(1, ">0020008A1<"), 8);
    EXPECT_EQ(GasReplyValue(1, ">0020015"), 15) << "eight characters carry a dialect-1 value";
    EXPECT_EQ(GasReplyValue(1, ">002001"), -1);
    EXPECT_EQ(GasReplyValue(2, ">0020008A1<"), -1) << "dialect 2 replies carry no value";
}

// A setting that is not a plain number of its room would move the fields of the frame or
// carry its end mark: it gives no text at all.
TEST(GasFrames, OnlyPlainNumbersThatFitBecomeSettingsTexts) {
    struct Case {
        const char* text;
        int width;
        const char* field;  // null: none
    };
    // Blanks around the number are dropped first, then it is padded on the left to the width, so "
    // 45 " fits three places as " 45". The width is a hard limit: "1300" is refused at 3 rather
    // than cut, since a shortened number would be a different setting.
    for (const Case& c : std::vector<Case>{{"130", 3, "130"},
                                           {"45", 3, " 45"},
                                           {" 45 ", 3, " 45"},
                                           {"1300", 3, nullptr},
                                           {"1300", 4, "1300"},
                                           {"7", 4, "   7"},
                                           {"", 3, nullptr},
                                           {"   ", 3, nullptr},
                                           {"1<0", 3, nullptr},
                                           {"12.5", 4, nullptr},
                                           {"-5", 3, nullptr}}) {
        const auto field = GasDigitsField(c.text, c.width);
        if (c.field == nullptr) {
            EXPECT_FALSE(field.has_value()) << "'" << c.text << "'";
        } else {
            // With value_or a missing field fails the comparison as "none" instead of reading an
            // empty optional.
            EXPECT_EQ(field.value_or("none"), c.field) << "'" << c.text << "'";
        }
    }
    struct PmaxCase {
        const char* text;
        int scale;
        int maximum;
        const char* value;
    };
    // The number is multiplied by the scale and written as four hex digits: 130 * 64 = 8320 =
    // 2080, and 90 * 128 = 11520 = 2D00. The maximum keeps the product within four digits: 1023 *
    // 64 = 65472 = FFC0, but 1024 * 64 = 65536 would need a fifth. Unlike the digits field, this
    // one reads leading digits and ignores what follows, so "130A" counts as 130, while "A1" has
    // no number to start from.
    for (const PmaxCase& c : std::vector<PmaxCase>{{"130", 64, 1023, "2080"},
                                                   {"90", 128, 511, "2D00"},
                                                   {"130A", 64, 1023, "2080"},
                                                   {"0", 64, 1023, "0000"},
                                                   {"1023", 64, 1023, "FFC0"},
                                                   {"511", 128, 511, "FF80"},
                                                   {"1024", 64, 1023, nullptr},
                                                   {"512", 128, 511, nullptr},
                                                   {"-1", 64, 1023, nullptr},
                                                   {"", 64, 1023, nullptr},
                                                   {"A1", 64, 1023, nullptr},
                                                   {"99999999999999999999", 64, 1023, nullptr}}) {
        const auto value = GasPmaxValue(c.text, c.scale, c.maximum);
        if (c.value == nullptr) {
            EXPECT_FALSE(value.has_value()) << "'" << c.text << "'";
        } else {
            EXPECT_EQ(value.value_or("none"), c.value) << "'" << c.text << "'";
        }
    }
}

TEST(GasErrorTexts, TheTablesTextsAsTheConsolesName) {
    char text[devices::kGasErrorTextChars];
    struct Case {
        int code;
        const char* text;
    };
    // The table has gaps: 1 lies between known codes and is reported like the out-of-range -7 and
    // 384, with its number appended.
    for (const Case& c : std::vector<Case>{{0, "NO ERROR"},
                                           {20, "NO PILOT ARC"},
                                           {383, "SECONDARY POWER SUPPLY TIMEOUT"},
                                           {1, "UNKNOWN ERROR - 1"},
                                           {-7, "UNKNOWN ERROR - -7"},
                                           {384, "UNKNOWN ERROR - 384"}}) {
        GasErrorText1(c.code, text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    struct Case3 {
        int code;
        const char* text;
        int failure;
    };
    // The return value flags failures only; alerts and errors give 0. Codes without a text differ
    // by sign: -5 shows its number, whereas 999 and the gap at 502 do not. The strings are matched
    // to the letter, including the two blanks in the text of 681.
    for (const Case3& c : std::vector<Case3>{{0, "NO ERROR", 0},
                                             {719, "ALERT - MIX PWM 100%", 0},
                                             {542, "FAILURE - LOW FLOW-COOLANT", 1},
                                             {681, "ERROR -  NO THERMISTOR-COOLANT", 0},
                                             {774, "ALERT - P5 >= P2", 0},
                                             {-5, "UNKOWN - -5", 0},
                                             {999, "UNKOWN", 0},
                                             {502, "UNKOWN", 0}}) {
        EXPECT_EQ(GasErrorText3(c.code, text), c.failure) << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

// Sweeps well past both ends of the table, so that a code flagged without the "FAILURE - " prefix,
// or worded so without the flag, shows up wherever it lies. The set then pins which codes these
// are, and a change to the table has to be made in the list as well.
TEST(GasErrorTexts, TheFailuresAreExactlyTheCodesWhoseTextSaysSo) {
    const std::set<int> listed = {500, 501, 503, 504, 505, 507, 510, 511, 513, 514, 515, 542,
                                  544, 555, 556, 588, 610, 611, 612, 613, 621, 622, 631};
    std::set<int> failures;
    int known = 0;
    for (int code = -10; code <= 1100; ++code) {
        char text[devices::kGasErrorTextChars];
        const int failure = GasErrorText3(code, text);
        EXPECT_EQ(failure, std::strncmp(text, "FAILURE - ", 10) == 0 ? 1 : 0) << code;
        if (failure != 0) failures.insert(code);
        // Counts the codes that have a text of their own, 0 among them. The total catches a lost
        // or added entry that is no failure and so would not disturb the set.
        if (std::strncmp(text, "UNKOWN", 6) != 0) ++known;
    }
    EXPECT_EQ(failures, listed);
    EXPECT_EQ(known, 162);
    int knownXd = 0;
    for (int code = 0; code <= 400; ++code) {
        char text[devices::kGasErrorTextChars];
        GasErrorText1(code, text);
        if (std::strncmp(text, "UNKNOWN ERROR - ", 16) != 0) ++knownXd;
    }
    EXPECT_EQ(knownXd, 129);
}

TEST(GasLists, NumbersEndAtBlanksAndAnUnendedLastOneIsNotTaken) {
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    // A blank is what stores a number, so the 7 in "12 0 7" is dropped until one follows. A
    // leading blank therefore ends an empty token, which reads as 0. Reading stops at the first
    // non-digit, making "5x1" a 5. Fifteen digits are still accepted but held at the largest int,
    // 2147483647.
    for (const Case& c : std::vector<Case>{{"12 0 7 ", {12, 0, 7}},
                                           {"12 0 7", {12, 0}},
                                           {" 12 ", {0, 12}},
                                           {"520 542 ", {520, 542}},
                                           {"5x1 ", {5}},
                                           {"", {}},
                                           // A token past its 15 characters is skipped, not cut.
                                           {"1234567890123456 8 ", {8}},
                                           {"123456789012345 8 ", {2147483647, 8}}}) {
        int values[devices::kGasListValues] = {};
        const int count = ParseNumberList(c.text, values);
        EXPECT_EQ(std::vector<int>(values, values + count), c.values) << "'" << c.text << "'";
    }
    std::string many;
    for (int i = 0; i < 130; ++i) many += std::to_string(i) + " ";
    int values[devices::kGasListValues] = {};
    // Of 130 numbers the first 100 are kept and the rest ignored, so the last one stored is 99 at
    // index 99.
    EXPECT_EQ(ParseNumberList(many.c_str(), values), 100);
    EXPECT_EQ(values[99], 99);
}

TEST(GasLists, HistoryRecordsNeedSixFields) {
    int f[6][devices::kGasListValues] = {};
    // A blank ends a record and underscores part its fields, which go to six parallel arrays at
    // the same index. "7_8 " has two fields and is left out of the count.
    EXPECT_EQ(ParseErrorHistory("542_1_2_3_4_5 7_8 ", f[0], f[1], f[2], f[3], f[4], f[5]), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i][0], i == 0 ? 542 : i);
    // The seventh field, 9, is ignored, so f[5] keeps the 5.
    EXPECT_EQ(ParseErrorHistory("__520__1_2_3_4_5_9 622_1_1_1_1_1", f[0], f[1], f[2], f[3], f[4], f[5]), 1)
        << "runs of underscores are one separator; the unended last record is not taken";
    EXPECT_EQ(f[0][0], 520);
    EXPECT_EQ(f[5][0], 5);
    // 102 digits and the ten characters of "_2_3_4_5_6" make 112, one above the limit. The skipped
    // record uses up no index: the next one lands at 0.
    const std::string overlong = std::string(102, '1') + "_2_3_4_5_6 520_1_2_3_4_5 ";
    EXPECT_EQ(ParseErrorHistory(overlong.c_str(), f[0], f[1], f[2], f[3], f[4], f[5]), 1);
    EXPECT_EQ(f[0][0], 520) << "a record past 111 characters is skipped";
    std::string many;
    for (int i = 0; i < 120; ++i) many += std::to_string(i) + "_0_0_0_0_0 ";
    EXPECT_EQ(ParseErrorHistory(many.c_str(), f[0], f[1], f[2], f[3], f[4], f[5]), 100);
}

TEST(GasPanelTexts, StatesInWordsPerDialect) {
    struct Case {
        int dialect;
        int status;
        const char* text;
    };
    // A status of -1 is what GasReplyValue gives for a reply without a value, and each of these
    // two dialects has its own word for it. Dialect 1 answers "Unknown" in its gaps and past its
    // end; dialect 3 shows the bare number past 22, so 57 stays readable. Dialect 2 has no state
    // texts and gives an empty one.
    for (const Case& c : std::vector<Case>{{1, -1, "NoResp."},    {1, 0, "Idle"},        {1, 1, "Unknown"},
                                           {1, 8, "SteadyState"}, {1, 14, "Idle 2"},     {1, 17, "Unknown"},
                                           {1, 25, "BurketChk"},  {1, 26, "Unknown"},    {1, -2, "Unknown"},
                                           {3, -1, "UNKNOWN"},    {3, 0, "STANDBY"},     {3, 8, "IGNITE"},
                                           {3, 22, "AUTOLEAKCHK"}, {3, 23, "23"},        {3, 57, "57"},
                                           {2, 1, ""}}) {
        EXPECT_EQ(GasStatusText(c.dialect, c.status), c.text) << c.dialect << " " << c.status;
    }
    EXPECT_STREQ(GasPanelTitle(1), "XD Status:");
    EXPECT_STREQ(GasPanelTitle(3), "XPR Status:");
}

}  // namespace
