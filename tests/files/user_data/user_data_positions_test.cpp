// SPOS.POS: the record array, the file read and written back, names, units, the
// configured counts and letters shared with the axes.
#include <cstring>
#include <filesystem>
#include <string>

#include "data/settings/stored_positions.h"
#include "platform/files.h"
#include "user_data_fixture.h"

namespace {

using userdatatest::UserDataTest;

// States inches, so lengths in the lines after it are converted whenever the current unit is
// another one.
constexpr char kPositionsHeader[] = "[Do Not Change This File]\nUNIT=IN\n";
// A fresh name is its label plus this fixed run of blanks, not padding to a common width: P10
// comes out one character longer than P0.
const std::string kBlanks(34, ' ');

// Positions, homes and tools share one record array in that order, so the configured counts decide
// where each kind begins. As the tests set it up, records 0 to 2 are positions, 3 is the home and
// 4 and 5 are tools.
class StoredPositionsTest : public UserDataTest {
protected:
    PositionRecord& Record(int index) { return g_PositionRecords[index]; }
    // Loads `lines` after the header.
    void LoadBody(const std::string& lines) {
        Write("SPOS.POS", kPositionsHeader + lines);
        g_Positions.LoadPositions();
    }
};

TEST_F(StoredPositionsTest, LoadThenSaveReproducesTheFile) {
    const std::string original = Install("SPOS.POS");
    g_Positions.LoadPositions();

    // The record holds real quotation marks, while the file has tildes in their place, because a
    // quotation mark ends the name there.
    EXPECT_STREQ(Record(1).name, "FIXTURE \"A\"");
    EXPECT_EQ(Record(1).kind, 1);
    EXPECT_EQ(Record(1).lift, 0);
    EXPECT_FLOAT_EQ(Record(1).axis[1], -2.0f);
    // 1e8 marks a value that is not set. It must not be treated as a length or written as a
    // coordinate.
    EXPECT_FLOAT_EQ(Record(1).axis[3], 1e8f);
    EXPECT_FLOAT_EQ(Record(3).clearance, 2.5f);
    const PositionRecord& tool = Record(ToolRecordIndex(1));
    EXPECT_STREQ(tool.name, "END MILL");
    EXPECT_FLOAT_EQ(tool.heightOffset, -1.5f);
    EXPECT_EQ(tool.maxSpeed, 24000);
    EXPECT_STREQ(g_LastToolLibrary, "C:\\TOOLS\\SHOP.TLS");

    std::filesystem::remove(Path("SPOS.POS"));
    g_Positions.SavePositions();
    EXPECT_EQ(Read("SPOS.POS"), original);
    EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(StoredPositionsTest, FreshFileHoldsEveryRecordUnset) {
    // The position count leaves out P0, so 10 gives eleven records. With four homes and five tools
    // the array holds 20, numbered 0 to 19.
    g_PositionCount = 10;
    g_HomeCount = 4;
    g_ToolCount = 5;
    g_Positions.LoadPositions();

    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "SPOS.POS file not found.\nCreating new file with default values.");
    const std::string expected = std::string(kPositionsHeader) + "ABS=N\"P0" + kBlanks + "\"\n";
    const std::string text = Read("SPOS.POS");
    EXPECT_EQ(text.rfind(expected, 0), 0u);
    // The last position is followed directly by the first home, which shows that the file has the
    // same order as the array.
    EXPECT_NE(text.find("\nABS=N\"P10" + kBlanks + "\"\nHOME=N\"H1" + kBlanks + "\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nTC=N\"T5" + kBlanks + "\"\n"), std::string::npos);
    size_t lines = 0;
    for (const char c : text) {
        lines += c == '\n';
    }
    EXPECT_EQ(lines, 2u + 20u) << "P0..P10, H1..H4, T1..T5";
    // 11 positions + 4 homes + 4 tools before it make index 19 the last tool, T5, whose kind is 3.
    EXPECT_EQ(Record(19).kind, 3);
    EXPECT_FLOAT_EQ(Record(19).compensation, 1e8f);
}

TEST_F(StoredPositionsTest, LinesBeyondTheCountsAndOtherEdgeCases) {
    // LOC and ABS lines share the three position records, so "d" is one too many and must not
    // spill into the home record. L5 is stored as 1 and L-3 as 0, and a third tool or an unknown
    // keyword is passed over.
    LoadBody("ABS=N\"a\tb\"\nLOC=N\"b\"\nABS=N\"c\"\nABS=N\"d\"\n"
             "HOME=N\"first\"\nHOME=N\"second\"\n"
             "TC=N\"t1\" L5\nTC=N\"t2\" L-3\nTC=N\"t3\"\n"
             "OTHER=N\"x\"\n");
    EXPECT_STREQ(Record(0).name, "A B") << "names read back upper case, a TAB as a blank";
    EXPECT_STREQ(Record(2).name, "C");
    EXPECT_STREQ(Record(3).name, "FIRST") << "the second HOME line is ignored";
    EXPECT_EQ(Record(4).lift, 1);
    EXPECT_EQ(Record(5).lift, 0);
}

TEST_F(StoredPositionsTest, NameWithQuoteAndTildeExchange) {
    g_Positions.LoadPositions();
    // Saving keeps the letter case and only exchanges the quotation marks; it is the load that
    // turns the name into upper case.
    std::strcpy(Record(0).name, "Say \"hi\"");
    g_Positions.SavePositions();
    EXPECT_NE(Read("SPOS.POS").find("ABS=N\"Say ~hi~\"\n"), std::string::npos);
    g_Positions.LoadPositions();
    EXPECT_STREQ(Record(0).name, "SAY \"HI\"");
}

TEST_F(StoredPositionsTest, MillimetreLengthsAndUnscaledMaxCurrent) {
    g_CurrentUnit = app::kUnitMillimetre;
    g_Positions.LoadPositions();
    PositionRecord& tool = Record(ToolRecordIndex(1));
    // 25.4 / 25.4 = 1, 6.35 / 25.4 = 0.25 and the clearance 50.8 / 25.4 = 2. The maximum current
    // is no length and is written as 4.5 unchanged.
    tool.axis[0] = 25.4f;
    tool.nominalDiameter = 6.35f;
    tool.maxCurrent = 4.5f;
    Record(3).clearance = 50.8f;
    g_Positions.SavePositions();
    const std::string text = Read("SPOS.POS");
    EXPECT_NE(text.find("\"T1" + kBlanks + "\" X1.0000 D0.2500 A"), std::string::npos)
        << "an unset actual diameter is written once the nominal one is set\n"
        << text;
    EXPECT_NE(text.find(" M4.5000\n"), std::string::npos);
    EXPECT_NE(text.find(" C2.0000\n"), std::string::npos);

    // tool is a reference, so this empties the record in the array itself and the values checked
    // next must come from the file.
    tool = PositionRecord{};
    g_Positions.LoadPositions();
    EXPECT_NEAR(Record(ToolRecordIndex(1)).nominalDiameter, 6.35f, 1e-5);
    EXPECT_FLOAT_EQ(Record(ToolRecordIndex(1)).maxCurrent, 4.5f);
}

// With eight axes whose seventh letter is A, a tool line's A is the seventh axis, which
// a record does not hold, so the actual diameter stays unset.
TEST_F(StoredPositionsTest, RecordLetterThatIsAlsoAnAxisLetterBelongsToTheAxis) {
    SetAxes(8);
    LoadBody("TC=N\"T\" D0.25 A0.5\n");
    EXPECT_FLOAT_EQ(Record(0).nominalDiameter, 1e8f) << "a position line takes no diameter";
    // Three positions and one home come first, filling the records before the tool. D is no axis
    // letter here and gives the nominal diameter, while A0.5 goes to the seventh axis and is
    // dropped.
    Write("SPOS.POS", std::string(kPositionsHeader) + "ABS=N\"P\"\nABS=N\"P\"\nABS=N\"P\"\n" +
                          "HOME=N\"H\"\nTC=N\"T\" D0.25 A0.5\n");
    g_Positions.LoadPositions();
    const PositionRecord& tool = Record(ToolRecordIndex(1));
    EXPECT_FLOAT_EQ(tool.nominalDiameter, 0.25f);
    EXPECT_FLOAT_EQ(tool.actualDiameter, 1e8f);
}

TEST_F(StoredPositionsTest, UnreadableFileIsReportedAndNeverOverwritten) {
    std::filesystem::create_directory(Path("SPOS.POS"));
    g_Positions.LoadPositions();
    g_Positions.SavePositions();
    // The load reports the problem once. The save adds no second box because the loaded flag is
    // still 0.
    EXPECT_EQ(BoxCount(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(Path("SPOS.POS")));
    EXPECT_EQ(g_Positions.m_PositionsLoaded, 0);
}

}  // namespace
