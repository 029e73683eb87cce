// Tool library files: read into the tool records and written back, reversed signs,
// names, more or fewer tools than the machine has, and units.
#include <cstdio>
#include <string>

#include "data/settings/stored_positions.h"
#include "platform/files.h"
#include "user_data_fixture.h"

namespace {

using userdatatest::UserDataTest;

// Checks the tool library text in both directions: files placed in the test's folder are loaded
// into the global tool records, and records set by hand are saved as text. SetUp fixes the machine
// at three tools and reloads the stored positions, so the record count is settled before a test
// touches a tool. Tool(n) reaches into the same global array that the loading and saving work on.
class ToolLibraryTest : public UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        g_ToolCount = 3;
        g_Positions.LoadPositions();
    }
    PositionRecord& Tool(int number) { return g_PositionRecords[ToolRecordIndex(number)]; }
    void LoadLibrary(const std::string& name) {
        FILE* file = OpenFileShared(Path(name).c_str(), "rt");
        ASSERT_NE(file, nullptr);
        g_Positions.LoadToolLibrary(file);
        CloseFileShared(file);
    }
    std::string SaveLibrary() {
        FILE* file = OpenFileShared(Path("OUT.TLS").c_str(), "wt");
        g_Positions.SaveToolLibrary(file);
        // Closing flushes the buffered text; read back before this, OUT.TLS could come out short
        // or empty.
        CloseFileShared(file);
        return Read("OUT.TLS");
    }
};

TEST_F(ToolLibraryTest, LoadThenSaveReproducesTheFile) {
    const std::string original = Install("SHOP.TLS");
    LoadLibrary("SHOP.TLS");
    EXPECT_STREQ(Tool(1).name, "END MILL");
    EXPECT_FLOAT_EQ(Tool(1).heightOffset, -1.5f) << "the file holds it with its sign reversed";
    EXPECT_FLOAT_EQ(Tool(1).toolHeight, 3.0f);
    EXPECT_FLOAT_EQ(Tool(1).maxCurrent, 4.5f);
    EXPECT_STREQ(Tool(2).name, "DRILL \"5\"");
    EXPECT_FLOAT_EQ(Tool(2).actualDiameter, 1e8f);
    EXPECT_STREQ(Tool(3).name, "");
    EXPECT_EQ(SaveLibrary(), original);
}

TEST_F(ToolLibraryTest, ToolWithOnlyANameAndANominalDiameter) {
    std::strcpy(Tool(1).name, "V BIT");
    Tool(1).nominalDiameter = 0.25f;
    Tool(2).heightOffset = -1.5f;
    const std::string text = SaveLibrary();
    // The match includes the line break right after D0.2500, so a letter written for one of the
    // untouched fields would fail it.
    EXPECT_NE(text.find("\nTOOL=N\"V BIT\" D0.2500\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" O1.5000\n"), std::string::npos);
}

// Five tools into three records fill T1-T3; three into five leave T4 and T5.
TEST_F(ToolLibraryTest, MoreOrFewerToolsThanRecords) {
    std::string five = "[Do Not Change This File]\nUNIT=IN\n";
    for (int tool = 1; tool <= 5; ++tool) {
        five += "TOOL=N\"T" + std::to_string(tool) + "\" S" + std::to_string(tool * 100) + "\n";
    }
    Write("FIVE.TLS", five);
    LoadLibrary("FIVE.TLS");
    EXPECT_EQ(Tool(3).maxSpeed, 300);

    // The count is raised and the positions reloaded before T5 is marked, as a later reload could
    // overwrite the 7. Two tool lines then go into five records.
    g_ToolCount = 5;
    g_Positions.LoadPositions();
    Tool(5).maxSpeed = 7;
    Write("TWO.TLS", "[Do Not Change This File]\nUNIT=IN\nTOOL=N\"A\"\nTOOL=N\"B\"\n");
    LoadLibrary("TWO.TLS");
    EXPECT_STREQ(Tool(2).name, "B");
    EXPECT_EQ(Tool(5).maxSpeed, 7);
}

// The 21-character name is cut to 15 and put in capitals. The line carries only N and D, so the 9
// and 2.0 set beforehand must go; the max current resets to 1e8, not to zero.
TEST_F(ToolLibraryTest, NamesAreCutAndMissingLettersReset) {
    Tool(1).maxSpeed = 9;
    Tool(1).toolHeight = 2.0f;
    Write("CUT.TLS", "[Do Not Change This File]\nTOOL=N\"a very long tool name\" D1\n");
    LoadLibrary("CUT.TLS");
    EXPECT_STREQ(Tool(1).name, "A VERY LONG TOO");
    EXPECT_EQ(Tool(1).maxSpeed, 0);
    EXPECT_FLOAT_EQ(Tool(1).toolHeight, 0.0f);
    EXPECT_FLOAT_EQ(Tool(1).maxCurrent, 1e8f);
}

TEST_F(ToolLibraryTest, MillimetreLibraryReadInInches) {
    Write("MM.TLS", "[Do Not Change This File]\nUNIT=MM\nTOOL=N\"X\" D6.35 A25.4 O-2.54 M10\n");
    LoadLibrary("MM.TLS");
    // 6.35 / 25.4 = 0.25. The offset is both turned and scaled: -2.54 becomes 2.54, then 0.1.
    EXPECT_NEAR(Tool(1).nominalDiameter, 0.25f, 1e-6);
    EXPECT_NEAR(Tool(1).actualDiameter, 1.0f, 1e-6);
    EXPECT_NEAR(Tool(1).heightOffset, 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(Tool(1).maxCurrent, 10.0f) << "the max current is never scaled";
}

}  // namespace
