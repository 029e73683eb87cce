// The first pendant's display encoding and the report lengths read from a descriptor.
#include <gtest/gtest.h>

#include "pendant/core/jogbox_display.h"
#include "pendant/core/report_descriptor.h"

namespace pendant {
namespace {

// The tests build display buffers from colon-separated text and compare them byte by byte, then do
// the same for report lengths parsed from hand-written descriptors. A display buffer is three
// header bytes, little-endian words for the fields, the step code and the unit flag. This helper
// returns just the words: for a length of 37 it reads bytes 3 to 34 and leaves the last two alone.
std::vector<int> Words(const DisplayBuffer& buffer) {
    std::vector<int> words;
    for (int at = 3; at + 2 < buffer.length - 1; at += 2) words.push_back(buffer.bytes[at] | (buffer.bytes[at + 1] << 8));
    return words;
}

// Of the first eight fields the fourth and eighth are dropped. The six left take two words each
// and the four whole numbers one each: 3 + 16 * 2 + 2 = 37 bytes.
TEST(JogboxDisplay, ControllerTextBecomesThirtySevenBytes) {
    const DisplayBuffer buffer = BuildJogboxDisplay(
        "1.500:-0.250:0.000:0.000:11.500:9.750:-5.000:0.000:100:12000:100:12000:0.10:  mm", false, 17);
    ASSERT_EQ(buffer.length, 37);
    EXPECT_EQ(buffer.bytes[0], 0xFE);
    EXPECT_EQ(buffer.bytes[1], 0xFD);
    EXPECT_EQ(buffer.bytes[2], 17);
    EXPECT_EQ(Words(buffer), (std::vector<int>{1, 5000, 0, 0x89C4, 0, 0, 11, 5000, 9, 7500, 5, 0x8000, 100, 12000,
                                               100, 12000}));
    EXPECT_EQ(buffer.bytes[35], 3);
    EXPECT_EQ(buffer.bytes[36], 0);
}

// A field with a point becomes a whole word and a fraction word in ten-thousandths, with the sign
// in the fraction's top bit: -0.25 gives 0 and 2500 | 0x8000. A field without a point gives one
// word, cut to 16 bits, so 70000 becomes 4464. An empty field gives no word.
TEST(JogboxDisplay, FieldsEncodeSignFractionAndPercent) {
    struct Case {
        const char* field;
        std::vector<int> words;
    };
    const Case cases[] = {
        {"1.5", {1, 5000}}, {"-0.25", {0, 2500 | 0x8000}}, {"75%", {75}}, {"-3", {3}},
        {"  2.125", {2, 1250}}, {"2.", {2, 0}}, {"70000", {70000 & 0xFFFF}}, {"", {}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(c.field) + ":0.00:mm";
        EXPECT_EQ(Words(BuildJogboxDisplay(text, false, 1)), c.words) << c.field;
    }
}

TEST(JogboxDisplay, StepFieldGivesStepCode) {
    struct Case {
        const char* field;
        int code;
    };
    const Case cases[] = {{"10.00", 10}, {"1.00", 8}, {"0.10", 3}, {"0.01", 1}, {"0.00", 0}, {"5.5", 9},
                          {"0.05", 2},   {"0.45", 7}, {"0.6", 0},  {"0.2  ", 4}};
    for (const Case& c : cases) EXPECT_EQ(JogStepCode(std::string("1:") + c.field), c.code) << c.field;
    // Without a colon the text has no step field, so the code is 0 although "1:0.10" gives 3.
    EXPECT_EQ(JogStepCode("0.10"), 0);
}

// The single field 1.0 fills bytes 3 to 6 and the step code byte 7, which puts the unit flag at
// byte 8. A text without a colon still gives the header and two zero bytes; an empty text gives no
// bytes at all.
TEST(JogboxDisplay, UnitFlagAndTextsWithoutFields) {
    EXPECT_EQ(BuildJogboxDisplay("1.0:0.10:inch", false, 1).bytes[8], 0x80);
    EXPECT_EQ(BuildJogboxDisplay("1.0:0.10:  mm", false, 1).bytes[8], 0);
    const DisplayBuffer bare = BuildJogboxDisplay("12", false, 1);
    EXPECT_EQ(bare.length, 5);
    EXPECT_EQ(bare.bytes[3], 0);
    EXPECT_EQ(bare.bytes[4], 0);
    EXPECT_EQ(BuildJogboxDisplay("", false, 1).length, 0);
}

TEST(JogboxDisplay, OrderFlagPutsTheFourthSlotFirst) {
    EXPECT_EQ(ReorderDisplayFields("a:b:c:d:e:f:g:h:rest:", false), "a:b:c:e:f:g:rest:");
    EXPECT_EQ(ReorderDisplayFields("a:b:c:d:e:f:g:h:rest:", true), "d:b:c:h:e:f:rest:");
    // Missing slots come out empty, so a short text still has six fields.
    EXPECT_EQ(ReorderDisplayFields("a:b:", false), "a:b:::::");
}

// The longest input is report 4: five 8-bit fields plus the id byte, 6. The pushed three bits of
// report 6 round up to one byte and stay below that. The feature report is 7 + 1 = 8.
TEST(ReportDescriptor, LongestReportOfEachKindCountsItsIdByte) {
    const std::uint8_t withIds[] = {
        0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,  // usage page, usage, collection
        0x85, 0x04, 0x75, 0x08, 0x95, 0x05, 0x81, 0x02,  // id 4: five input bytes
        0x85, 0x06, 0x95, 0x07, 0xB1, 0x02,  // id 6: seven feature bytes
        0xA4, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0xB4,  // pushed: three input bits to id 6
        0x95, 0x01, 0x91, 0x02,  // an output report counts for neither
        0xC0};
    const ReportLengths lengths = ParseReportLengths(withIds, sizeof withIds);
    EXPECT_EQ(lengths.input, 6);
    EXPECT_EQ(lengths.feature, 8);
    // The count here is a two-byte item, 7. The id byte is counted even though the descriptor
    // declares no id.
    const std::uint8_t inputOnly[] = {0x75, 0x08, 0x96, 0x07, 0x00, 0x81, 0x02};
    EXPECT_EQ(ParseReportLengths(inputOnly, sizeof inputOnly).input, 8);
    EXPECT_EQ(ParseReportLengths(inputOnly, sizeof inputOnly).feature, 0);
    // The count item ends one byte early, so nothing is taken from it and the length stays 0.
    const std::uint8_t cut[] = {0x75, 0x08, 0x96, 0x07};
    EXPECT_EQ(ParseReportLengths(cut, sizeof cut).input, 0);
}

}  // namespace
}  // namespace pendant
