// The MESSAGES.INI overlay: which lines replace an entry, and where the file is found.
#include <cstring>
#include <string>

#include "data/texts/messages.h"
#include "data/app_fixture.h"

namespace {

using apptest::AppTest;

// Writes small MESSAGES.INI files into the test folder, loads them over the built-in message table
// with LoadMessageFile and reads single entries back from the shared app object. A good line
// carries a number, a quoted text and three colour parts, and replaces one entry; a bad line is
// passed over and the built-in entry stays. Because the table lives in the one object GetApp
// returns, a replaced entry lasts until the state is set up afresh.
std::string EntryText(int number) { return GetApp().m_MessageTable[number].text; }
int32_t EntryColour(int number) { return GetApp().m_MessageTable[number].colour; }

struct OverlayCase {
    const char* what;
    const char* line;
    int number;
    // For a line that must be skipped, text and colour hold the built-in values of the watched
    // entry.
    std::string text;  // what the entry reads afterwards
    int32_t colour;
};

// The colour parts go into the low, middle and high byte: 256,511,257 keeps 0, 255 and 1 and gives
// 0x01FF00. The text ends at its first comma, so "One, two" leaves two as the red part, read as 0,
// and 1 and 2 move to green and blue, giving 0x020100. Lines with an unusable number are checked
// on entry 0, which they must not fall back to.
TEST_F(AppTest, MessageFileLinesReplaceOrAreSkipped) {
    const OverlayCase cases[] = {
        {"a full line", "4,\"Arc radius wrong\",0,128,0", 4, "Arc radius wrong", 0x008000},
        {"colour parts keep their low byte", "5,\"G\",256,511,257", 5, "G", 0x01FF00},
        {"notices by their table number", "508,\"Karte fehlt\",0,0,255", 508, "Karte fehlt",
         0xFF0000},
        {"entry 0 may be replaced", "0,\"Unbekannt\",1,2,3", 0, "Unbekannt", 0x030201},
        {"an empty text shifts the fields", "6,\"\",0,128,0", 6, "Error - Unsupported L Code",
         255},
        {"a fifth field is required", "7,\"Short\",1,2", 7, "Error - Unsupported M Code", 255},
        {"number 1000 is outside", "1000,\"Far\",1,2,3", 0, "Error - Unknown", 255},
        {"a negative number is outside", "-1,\"Neg\",1,2,3", 0, "Error - Unknown", 255},
        {"a number must be a number", "nine,\"Word\",1,2,3", 0, "Error - Unknown", 255},
        {"a text cannot hold a comma", "9,\"One, two\",1,2,3", 9, "One", 0x020100},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for each case, since one case replaces entry 0 and later ones expect its built-in
        // text again.
        StartClean();
        folder_.Write("MESSAGES.INI", std::string(c.line) + "\r\n");
        GetApp().LoadMessageFile("MESSAGES.INI");
        EXPECT_EQ(EntryText(c.number), c.text);
        EXPECT_EQ(EntryColour(c.number), c.colour);
    }
}

TEST_F(AppTest, MessageFileAppliesEveryGoodLineAndTheLastWithoutLineEnd) {
    folder_.Write("MESSAGES.INI",
                  "2,\"Zeile zu lang\",255,0,0\n"
                  "garbage line\n"
                  "\n"
                  "3,\"Syntax\",0,0,255");
    // The garbage and the empty line stand between good ones, so loading has to go on past them.
    GetApp().LoadMessageFile("MESSAGES.INI");
    EXPECT_EQ(EntryText(2), "Zeile zu lang");
    EXPECT_EQ(EntryText(3), "Syntax");
    EXPECT_EQ(EntryColour(3), 0xFF0000);
    EXPECT_EQ(EntryText(4), "Error - Arc Radius");
}

TEST_F(AppTest, MessageFileInLanguageFolderIsPreferred) {
    folder_.Write("MESSAGES.INI", "4,\"From program folder\",0,0,0\n");
    // Folder and file name differ in case from the name asked for, and the file must still be
    // found.
    folder_.Write("Language/messages.ini", "4,\"From language folder\",0,0,0\n");
    GetApp().LoadMessageFile("MESSAGES.INI");
    EXPECT_EQ(EntryText(4), "From language folder");
}

TEST_F(AppTest, MessageFileFromProgramFolderWhenLanguageHasNone) {
    // Makes the language folder exist without a message file, so the search has to go on to the
    // program folder.
    folder_.Write("LANGUAGE/MENU.INI", "A=B\n");
    folder_.Write("MESSAGES.INI", "4,\"From program folder\",0,0,0\n");
    GetApp().LoadMessageFile("MESSAGES.INI");
    EXPECT_EQ(EntryText(4), "From program folder");
}

TEST_F(AppTest, MissingMessageFileKeepsTheBuiltInTable) {
    GetApp().LoadMessageFile("MESSAGES.INI");
    EXPECT_EQ(EntryText(1), "File Not Found - ");
    EXPECT_EQ(EntryText(581), "Probe Stuck - Attempting to Clear");
    EXPECT_EQ(EntryColour(581), 0xFF0000);
}

TEST_F(AppTest, OverlongMessageLineIsReadInPieces) {
    // The rest of a line past 255 characters is read as a line of its own.
    const std::string padding(255 - std::strlen("11,\"Long\",1,2,3"), ' ');
    // The first record has 15 characters and gets 240 blanks, so the second starts exactly at
    // character 256.
    folder_.Write("MESSAGES.INI", "11,\"Long\",1,2,3" + padding + "12,\"Tail\",4,5,6\n");
    GetApp().LoadMessageFile("MESSAGES.INI");
    EXPECT_EQ(EntryText(11), "Long");
    EXPECT_EQ(EntryText(12), "Tail");
    EXPECT_EQ(EntryColour(12), 0x060504);
}

}  // namespace
