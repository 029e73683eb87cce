// The line reader: Windows line ends, a last line without one, and the 0x1A end mark.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"

namespace {

std::vector<std::string> ReadAllLines(const std::string& bytes, bool stopAtEof1A) {
    FILE* file = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    std::vector<std::string> lines;
    std::string line;
    while (platform::ReadLine(file, line, stopAtEof1A)) {
        lines.push_back(line);
    }
    // A reader that stopped at the end mark keeps stopping there.
    EXPECT_FALSE(platform::ReadLine(file, line, stopAtEof1A));
    EXPECT_EQ(line, "");
    std::fclose(file);
    return lines;
}

TEST(ReadLine, SplitsLinesTheSameWhateverTheLineEnd) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* label;
        std::string bytes;
        bool stopAtEof1A;
        Lines lines;
    };
    // Longer than the reader gathers at once, and 0x1A or a line end falls anywhere in
    // the last gathering.
    const std::string long1(255, 'X');
    const std::string long2(300, 'Y');
    const Case cases[] = {
        {"LF", "G0 X1\nG1 Y2\n", false, {"G0 X1", "G1 Y2"}},
        {"CR LF", "G0 X1\r\nG1 Y2\r\n", false, {"G0 X1", "G1 Y2"}},
        {"last line without LF", "G0 X1\r\nM30", false, {"G0 X1", "M30"}},
        {"last line ends in CR", "M30\r", false, {"M30"}},
        {"blank lines count", "\r\n\nM30\n", false, {"", "", "M30"}},
        {"CR inside a line stays", "A\rB\n", false, {"A\rB"}},
        {"empty file", "", false, {}},
        {"0x1A ends the file", "G0\r\n\x1A" "G1\n", true, {"G0"}},
        {"0x1A inside a line", "G0 X\x1A" "1\nG1\n", true, {"G0 X"}},
        {"0x1A read as text", "A\x1A\n", false, {"A\x1A"}},
        {"long line with a NUL", long1 + '\0' + long2 + "\r\nM30\n", false, {long1 + '\0' + long2, "M30"}},
        {"long line ends at 0x1A", long1 + long2 + "\x1A" "G1\n", true, {long1 + long2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAllLines(c.bytes, c.stopAtEof1A), c.lines) << c.label;
    }
}

TEST(ReadLine, NullFileReadsNothing) {
    std::string line = "stale";
    EXPECT_FALSE(platform::ReadLine(nullptr, line));
    EXPECT_EQ(line, "");
}

}  // namespace
