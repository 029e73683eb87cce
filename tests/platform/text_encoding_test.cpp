// Display conversion of file texts.
#include <string>

#include <gtest/gtest.h>

#include "platform/text_encoding.h"

namespace {

// Runs a table of byte strings through IsValidUtf8 and ToDisplayUtf8 and checks both answers for
// each row. Valid text must come back byte for byte; one bad sequence makes the whole text count
// as Latin-1, so each byte from 0x80 up becomes two. In the mixed row C3 A4 E4, the valid pair C3
// A4 still turns into C3 83 C2 A4, and E4 becomes C3 A4.
TEST(TextEncoding, ValidUtf8StaysElseLatin1) {
    struct Case {
        const char* label;
        std::string bytes;
        bool valid;
        std::string display;
    };
    const Case cases[] = {
        {"ASCII", "G0 X1", true, "G0 X1"},
        {"UTF-8 umlaut", "Fr\xC3\xA4sen", true, "Fr\xC3\xA4sen"},
        {"UTF-8 four bytes", "\xF0\x9F\x94\xA7", true, "\xF0\x9F\x94\xA7"},
        {"Latin-1 umlaut", "Fr\xE4sen", false, "Fr\xC3\xA4sen"},
        {"Latin-1 degree and micro", "90\xB0 5\xB5m", false, "90\xC2\xB0 5\xC2\xB5m"},
        {"truncated sequence", "A\xC3", false, "A\xC3\x83"},
        {"overlong slash", "\xC0\xAF", false, "\xC3\x80\xC2\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF", false, "\xC3\xA0\xC2\x80\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"mixed valid and not", "\xC3\xA4\xE4", false, "\xC3\x83\xC2\xA4\xC3\xA4"},
        {"empty", "", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid) << c.label;
        EXPECT_EQ(platform::ToDisplayUtf8(c.bytes), c.display) << c.label;
    }
}

}  // namespace
