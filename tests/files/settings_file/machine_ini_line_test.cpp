// The settings line grammar: upper-casing, comments, blanks, the number readings and
// the 255-character pieces.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "files/settings_file/machine_ini_line.h"

namespace {

// Exercises the line helpers directly, without a key table or handlers. Cleaned copies raw text
// into a zero-filled buffer, cut so that a closing zero remains, then upper-cases it and cleans it
// in place. The number readings take plain value strings, while Pieces sends its bytes through a
// temporary file because ReadIniPiece reads from a stream.
std::string Cleaned(std::string raw) {
    char line[app::kIniLineSize] = {};
    raw.copy(line, app::kIniLineSize - 1);
    UpperCaseAscii(line);
    CleanIniLine(line);
    return line;
}

TEST(MachineIniLineTest, CleansLikeTheFileGrammar) {
    // Tabs count as blanks: they vanish at both ends and become a space inside. An opening bracket
    // or a carriage return ends the line, so KEY=A\rB keeps just KEY=A.
    struct Case {
        const char* raw;
        const char* cleaned;
    } cases[] = {
        {"buffer=300\n", "BUFFER=300"},
        {"\tAXISSPEC=\tR1000 P0\t\n", "AXISSPEC= R1000 P0"},
        {"ACCEL=5 [the comment\n", "ACCEL=5"},
        {"[whole line comment\n", ""},
        {"   \n", ""},
        {"PATH= c:\\jobs \r\n", "PATH= C:\\JOBS"},
        {"KEY=A\rB\n", "KEY=A"},
        {"mixed=\xe9t\xe9\n", "MIXED=\xe9T\xe9"},  // only ASCII letters change
        {"X=1\n", "X=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cleaned(c.raw), c.cleaned) << c.raw;
    }
}

// Every key line gets both readings: the integer one selects its base, the float one is
// decimal only.
TEST(MachineIniLineTest, NumberReadings) {
    // A leading zero selects octal, so 010 reads as 8 but 08 stops at once and gives 0. Values out
    // of range are held at the limits: 1E39 becomes FLT_MAX, not infinity.
    struct Case {
        const char* value;
        int integer;
        float decimal;
    } cases[] = {
        {"010", 8, 10.0f},
        {"0X1F", 31, 0.0f},
        {"0x1f", 31, 0.0f},
        {"08", 0, 8.0f},
        {" 42 TEXT", 42, 42.0f},
        {" -2.25X", -2, -2.25f},
        {"+3", 3, 3.0f},
        {".5", 0, 0.5f},
        {"5.", 5, 5.0f},
        {"1E3", 1, 1000.0f},
        {"1E", 1, 1.0f},
        {"INF", 0, 0.0f},
        {"NAN", 0, 0.0f},
        {"", 0, 0.0f},
        {".", 0, 0.0f},
        {"R100", 0, 0.0f},
        {"99999999999", INT_MAX, 99999999999.0f},
        {"-99999999999", INT_MIN, -99999999999.0f},
        {"1E400", 1, FLT_MAX},
        {"-1E400", -1, -FLT_MAX},
        {"1E-400", 1, 0.0f},
        {"1E39", 1, FLT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadIniInteger(c.value), c.integer) << c.value;
        EXPECT_EQ(ReadIniFloat(c.value), c.decimal) << c.value;
    }
}

std::vector<std::string> Pieces(const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // A stream that was written must be repositioned before it is read; this also returns to the
    // first byte.
    std::rewind(file);
    std::vector<std::string> pieces;
    char piece[app::kIniLineSize];
    while (ReadIniPiece(file, piece)) {
        pieces.emplace_back(piece);
    }
    std::fclose(file);
    return pieces;
}

TEST(MachineIniLineTest, LongLinesAreReadIn255CharacterPieces) {
    // The first piece takes 255 characters, the second the other 45 and the line feed.
    const std::string longLine = "ACCEL=" + std::string(294, '1');  // 300 characters
    EXPECT_EQ(Pieces(longLine + "\nNEXT=1\n"),
              (std::vector<std::string>{longLine.substr(0, 255), longLine.substr(255) + "\n",
                                        "NEXT=1\n"}));

    // Exactly 255 characters: the line end is read as an empty line of its own.
    const std::string full(255, 'A');
    EXPECT_EQ(Pieces(full + "\n"), (std::vector<std::string>{full, "\n"}));
}

TEST(MachineIniLineTest, LineEndsReadAsLineFeeds) {
    // A carriage return is dropped just before a line feed; alone, it stays in the text and does
    // not end the line.
    EXPECT_EQ(Pieces("A=1\r\nB=2\rC=3\nD=4"),
              (std::vector<std::string>{"A=1\n", "B=2\rC=3\n", "D=4"}));
    EXPECT_TRUE(Pieces("").empty());
}

}  // namespace
