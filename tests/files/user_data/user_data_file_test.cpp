// The user data files' common reader and writer: line cleaning by the file's rules, long
// lines, unit words, and the scale classes of letter values in both directions.
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/units.h"
#include "files/user_data/user_data_file.h"
#include "interp/state.h"
#include "platform/files.h"
#include "user_data_fixture.h"

namespace {

using userdatatest::UserDataTest;

constexpr UserDataLineRules kQuoted = {254, true, false, false};
constexpr UserDataLineRules kWhole = {255, false, true, true};

class UserDataFileTest : public UserDataTest {
protected:
    // The lines that have a key, as the reader cleans them.
    std::vector<std::string> KeyLines(const std::string& content, const UserDataLineRules& rules) {
        Write("F.POS", content);
        FILE* file = OpenFileShared(Path("F.POS").c_str(), "rt");
        UserDataReader reader(file, rules);
        std::vector<std::string> lines;
        while (reader.NextLine()) {
            lines.emplace_back(reader.Line());
        }
        CloseFileShared(file);
        return lines;
    }
};

TEST_F(UserDataFileTest, LinesAreCleanedByTheFileRules) {
    const std::string content = "  key=\"Mixed [x]\" rest\r\nno equals\n\n\tTAB=v\t\nA=\"q\" b\n";
    EXPECT_EQ(KeyLines(content, kQuoted),
              (std::vector<std::string>{"KEY=\"Mixed", "\tTAB=V\t", "A=\"q\" B"}));
    EXPECT_EQ(KeyLines(content, kWhole),
              (std::vector<std::string>{"KEY=\"MIXED", "TAB=V", "A=\"Q\" B"}));
    // A NUL ends a line's text: neither a '[' nor an '=' after it counts.
    const std::string withNul = std::string("n=a \0b=c[\n", 10) + std::string("m\0=x\n", 5);
    EXPECT_EQ(KeyLines(withNul, kQuoted), (std::vector<std::string>{"N=A"}));
}

// A line longer than one read goes on as a line of its own, as a fixed-size read gives.
TEST_F(UserDataFileTest, LongLinesAreReadInPieces) {
    const std::string longValue = "X=" + std::string(252, '1') + "H5=2";
    const auto lines = KeyLines(longValue + "\n", kQuoted);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 254u);
    EXPECT_EQ(lines[1], "H5=2");
}

TEST_F(UserDataFileTest, UnitWords) {
    struct Case {
        const char* word;
        int code;
    };
    for (const Case& c :
         {Case{"IN", 0}, Case{"cm", 1}, Case{"MM ", 2}, Case{"FT", -1}, Case{"", -1}}) {
        EXPECT_EQ(UnitCode(c.word), c.code) << c.word;
    }
    EXPECT_STREQ(UnitWord(2), "MM");
    EXPECT_STREQ(UnitWord(7), "IN");
}

// Each scale class written from millimetres into an inch file, and read back from it.
TEST_F(UserDataFileTest, ScaleClassesBothWays) {
    g_CurrentUnit = app::kUnitMillimetre;
    float length = 25.4f;
    float whole = 50.8f;
    float none = 1.5f;
    int perLength = 100;
    int wholeLength = 100;
    int plain = -3;
    const LetterField fields[] = {
        LengthField('L', &length),
        FloatField('W', &whole, "%.3f", LetterScale::WholeRead),
        FloatField('N', &none, "%.2f", LetterScale::None),
        IntField('P', &perLength, LetterScale::PerLength),
        IntField('S', &wholeLength, LetterScale::WholeLength),
        IntField('I', &plain),
    };
    FILE* out = OpenFileShared(Path("S.POS").c_str(), "wt");
    {
        UserDataWriter writer(out, UnitFactor(g_CurrentUnit, app::kUnitInch));
        writer.Header(app::kUnitInch);
        writer.LetterLine("K=", fields, " ");
        writer.Append("T=");
        writer.AppendText("two\nlines\r");
        writer.EndLine(false);
        EXPECT_TRUE(writer.Ok());
    }
    CloseFileShared(out);
    EXPECT_EQ(
        Read("S.POS"),
        "[Do Not Change This File]\nUNIT=IN\nK=L1.000 W2.000 N1.50 P2540 S3 I-3\nT=two lines ");

    length = whole = none = 0.0f;
    perLength = wholeLength = plain = 0;
    FILE* in = OpenFileShared(Path("S.POS").c_str(), "rt");
    UserDataReader reader(in, kQuoted);
    while (reader.NextLine()) {
        if (reader.KeyIs("UNIT=")) {
            reader.ReadUnit();
        } else if (reader.KeyIs("K=")) {
            reader.SplitLetters("LWNPSI");
            reader.ReadFields(fields);
        }
    }
    CloseFileShared(in);
    EXPECT_NEAR(length, 25.4f, 1e-5);
    EXPECT_NEAR(whole, 50.8f, 1e-5);
    EXPECT_FLOAT_EQ(none, 1.5f);
    EXPECT_EQ(perLength, 100);
    EXPECT_EQ(wholeLength, 76) << "100 mm is 3.937 in, stored as 3; 3 in read back is 76.2 mm";
    EXPECT_EQ(plain, -3);
}

// Appended texts come out whole at any length, short pieces and long ones on one line.
TEST_F(UserDataFileTest, AppendedTextsOfEveryLengthComeOutWhole) {
    std::string expected;
    FILE* out = OpenFileShared(Path("A.POS").c_str(), "wt");
    {
        UserDataWriter writer(out, 1.0f);
        for (const size_t length : {0, 1, 126, 127, 128, 129, 300}) {
            const std::string text(length, static_cast<char>('a' + length % 26));
            writer.Append("%s", text.c_str());
            writer.Append("|%d=%.2f", static_cast<int>(length), 1e30);
            expected += text + "|" + std::to_string(length) + "=1000000000000000019884624838656.00";
        }
        writer.EndLine();
        EXPECT_TRUE(writer.Ok());
    }
    CloseFileShared(out);
    EXPECT_EQ(Read("A.POS"), expected + "\n");
}

// Whole-number lengths and counts per length whose exact conversion is a whole number
// keep it both ways: a factor's float error must not drop them a unit below.
TEST_F(UserDataFileTest, WholeNumbersThatConvertExactlyKeepEveryUnit) {
    struct Case {
        int current;    // g_CurrentUnit
        int fileUnit;   // the unit the file holds
        LetterScale scale;
        int held;       // the value in the current unit
        int stored;     // the value in the file
    } cases[] = {
        {app::kUnitMillimetre, app::kUnitInch, LetterScale::WholeLength, 254, 10},
        {app::kUnitMillimetre, app::kUnitInch, LetterScale::WholeLength, 127, 5},
        {app::kUnitCentimetre, app::kUnitInch, LetterScale::WholeLength, 127, 50},
        {app::kUnitMillimetre, app::kUnitCentimetre, LetterScale::PerLength, 1, 10},
        {app::kUnitMillimetre, app::kUnitCentimetre, LetterScale::PerLength, 254, 2540},
        {app::kUnitCentimetre, app::kUnitMillimetre, LetterScale::PerLength, 2540, 254},
        {app::kUnitInch, app::kUnitMillimetre, LetterScale::PerLength, 254, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " in unit " << c.current << ", "
                                        << c.stored << " in unit " << c.fileUnit);
        g_CurrentUnit = c.current;
        int value = c.held;
        const LetterField fields[] = {IntField('S', &value, c.scale)};
        FILE* out = OpenFileShared(Path("W.POS").c_str(), "wt");
        {
            UserDataWriter writer(out, UnitFactor(c.current, c.fileUnit));
            writer.LetterLine("K=", fields, "");
        }
        CloseFileShared(out);
        EXPECT_EQ(Read("W.POS"), "K=S" + std::to_string(c.stored) + "\n");

        value = 0;
        Write("R.POS", std::string("UNIT=") + UnitWord(c.fileUnit) + "\nK=S" +
                           std::to_string(c.stored) + "\n");
        FILE* in = OpenFileShared(Path("R.POS").c_str(), "rt");
        UserDataReader reader(in, kQuoted);
        while (reader.NextLine()) {
            if (reader.KeyIs("UNIT=")) {
                reader.ReadUnit();
            } else if (reader.SplitLetters("S")) {
                reader.ReadFields(fields);
            }
        }
        CloseFileShared(in);
        EXPECT_EQ(value, c.held);
    }
}

TEST_F(UserDataFileTest, ValueThatCannotBeSplitReadsAsNoLetters) {
    Write("B.POS", "K=A{1+\n");
    FILE* in = OpenFileShared(Path("B.POS").c_str(), "rt");
    UserDataReader reader(in, kQuoted);
    ASSERT_TRUE(reader.NextLine());
    g_LineError = 0;
    EXPECT_FALSE(reader.SplitLetters("A"));
    EXPECT_FALSE(reader.Has('A'));
    EXPECT_EQ(g_LineError, 0) << "a bad file value is not the current line's error";
    CloseFileShared(in);
}

}  // namespace
