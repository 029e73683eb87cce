// Language texts: the pair files, the toolbar keys, the lookups and the dialog table.
#include <cstring>
#include <string>

#include "data/texts/texts.h"
#include "data/app_fixture.h"

namespace {

using apptest::AppTest;

// Follows language files from disk to lookup: a test writes a file into the fixture's folder,
// loads it, and asks for texts by their original wording. The tables differ in how they match and
// in what a miss returns: misc and dialog lookups hand back the caller's own text, a menu lookup
// returns null, and a toolbar slot keeps its built-in text. Numbered makes files of numbered pairs
// for the capacity test. The exclusion list at the end is separate and keeps numeric ids.
std::string Numbered(const char* prefix, int count) {
    std::string file;
    char line[64];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "%s%04d=T%04d\n", prefix, i, i);
        file += line;
    }
    return file;
}

TEST_F(AppTest, MiscTextTranslatesExactTextsOnly) {
    folder_.Write("MISCTEXT.INI", "Error=Fehler\nNot Found.=Nicht gefunden.\n");
    GetApp().LoadMiscTextFile("MISCTEXT.INI");
    EXPECT_STREQ(TranslateText("Error"), "Fehler");
    EXPECT_STREQ(TranslateText("Not Found."), "Nicht gefunden.");
    for (const char* untouched : {"error", "ERROR", "Error ", "Erro", ""}) {
        // This compares pointers, not characters: a miss returns the very pointer passed in, so
        // the result lives only as long as the caller's text.
        EXPECT_EQ(TranslateText(untouched), untouched) << untouched;
    }
    EXPECT_EQ(TranslateText(nullptr), nullptr);
}

TEST_F(AppTest, MenuTextMatchesTheBeginningInAnyCase) {
    // The bars are stored as TABs, which lets the second pair match a menu text with a TAB before
    // its shortcut.
    folder_.Write("MENU.INI", "&File=&Datei\n&Open|Ctrl+O=&Öffnen|Strg+O\n");
    GetApp().LoadMenuTextFile("MENU.INI");
    EXPECT_STREQ(GetApp().LookupMenuText("&File"), "&Datei");
    // The stored source needs to match only the start of the menu text, and the rest of that text
    // is dropped from the result.
    EXPECT_STREQ(GetApp().LookupMenuText("&file things"), "&Datei");
    EXPECT_STREQ(GetApp().LookupMenuText("&Open\tCTRL+O"), "&Öffnen\tStrg+O");
    EXPECT_EQ(GetApp().LookupMenuText("&Edit"), nullptr);
    // It doesn't work the other way round: a menu text shorter than the stored source finds
    // nothing.
    EXPECT_EQ(GetApp().LookupMenuText("&Fil"), nullptr);
}

struct PairCase {
    const char* what;
    const char* line;
    const char* source;
    const char* translation;
};

TEST_F(AppTest, PairLinesAreSplitAndCleaned) {
    // A line splits at its first equals sign, then each side is cleaned separately. A|B|=C|D|
    // gives A|B| and C|D|, where the inner bars turn into TABs and the final ones stay. Trimming
    // at the end stops at a side's first character, so a side of one TAB survives.
    const PairCase cases[] = {
        {"bars become TABs but a last one stays", "A|B|=C|D|", "A\tB|", "C\tD|"},
        {"the translation may hold '='", "a=b=c", "a", "b=c"},
        {"trailing TAB and CR go", "Src\t\t=Dst\t\r", "Src", "Dst"},
        {"a side's first character stays", "\t=\t", "\t", "\t"},
        {"leading blanks stay", " x = y ", " x ", " y "},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the tables, so the pair of each case is found in slot 0.
        StartClean();
        folder_.Write("MISCTEXT.INI", std::string(c.line) + "\n");
        GetApp().LoadMiscTextFile("MISCTEXT.INI");
        EXPECT_STREQ(GetApp().m_MiscTexts[0].source, c.source);
        EXPECT_STREQ(GetApp().m_MiscTexts[0].translation, c.translation);
    }
}

TEST_F(AppTest, PairFilesSkipLinesWithoutPairAndCountTheLastWithoutLineEnd) {
    // A line with no equals sign or with an empty translation takes no slot, so One and Two land
    // in slots 0 and 1 without a gap. An unused slot has an empty source.
    folder_.Write("MISCTEXT.INI", "no equals here\nEmpty=\n\nOne=Eins\r\nTwo=Zwei");
    GetApp().LoadMiscTextFile("MISCTEXT.INI");
    EXPECT_STREQ(GetApp().m_MiscTexts[0].source, "One");
    EXPECT_STREQ(GetApp().m_MiscTexts[1].source, "Two");
    EXPECT_STREQ(TranslateText("Two"), "Zwei");
    EXPECT_EQ(GetApp().m_MiscTexts[2].source[0], '\0');
}

TEST_F(AppTest, PairSidesAreCutTo255) {
    // The line is 501 characters long and still read as one. Each side is cut separately, so the
    // long source costs the translation nothing.
    folder_.Write("MISCTEXT.INI", std::string(300, 's') + "=" + std::string(200, 't') + "\n");
    GetApp().LoadMiscTextFile("MISCTEXT.INI");
    EXPECT_EQ(std::string(GetApp().m_MiscTexts[0].source), std::string(255, 's'));
    EXPECT_EQ(std::string(GetApp().m_MiscTexts[0].translation), std::string(200, 't'));
}

TEST_F(AppTest, TablesStopWhenFull) {
    // The menu table holds 100 pairs and the misc table 1000; the one pair beyond that is dropped
    // and replaces nothing. The fixed four digits matter for the menu, which matches beginnings: a
    // source Item1 would also match Item10.
    folder_.Write("MENU.INI", Numbered("Item", 101));
    folder_.Write("MISCTEXT.INI", Numbered("Text", 1001));
    GetApp().LoadMenuTextFile("MENU.INI");
    GetApp().LoadMiscTextFile("MISCTEXT.INI");
    EXPECT_STREQ(GetApp().LookupMenuText("Item0100"), "T0100");
    EXPECT_EQ(GetApp().LookupMenuText("Item0101"), nullptr);
    EXPECT_STREQ(TranslateText("Text1000"), "T1000");
    EXPECT_STREQ(TranslateText("Text1001"), "Text1001");
}

TEST_F(AppTest, LanguageFolderIsPreferredForPairFiles) {
    folder_.Write("MENU.INI", "&File=Program folder\n");
    folder_.Write("LANGUAGE/MENU.INI", "&File=Language folder\n");
    // Both files hold the same key, so the text found tells which of them was read.
    GetApp().LoadMenuTextFile("MENU.INI");
    EXPECT_STREQ(GetApp().LookupMenuText("&File"), "Language folder");
}

TEST_F(AppTest, ToolbarKeysPickSlotsInTableOrder) {
    folder_.Write("TOOLBAR.INI",
                  "RESTARTX=Neustart\n"
                  "START=Digitalisierte Datei starten\t\r\n"
                  "UNKNOWN=nothing\n"
                  "no equals\n"
                  "run=lower-case keys match nothing\n"
                  "SAVE\t=Speichern");
    // Keys must match in full and in upper case: RESTARTX fills slot 1 and START slot 11. A TAB
    // behind a key is trimmed, so SAVE still fills slot 17, even on a last line without an ending.
    // Slots whose key doesn't appear keep their built-in text.
    GetApp().LoadToolbarTextFile("TOOLBAR.INI");
    EXPECT_STREQ(GetApp().GetToolbarText(0), "Start (Return)");
    EXPECT_STREQ(GetApp().GetToolbarText(1), "Neustart");
    EXPECT_STREQ(GetApp().GetToolbarText(11), "Digitalisierte Datei starten");
    EXPECT_STREQ(GetApp().GetToolbarText(17), "Speichern");
    EXPECT_STREQ(GetApp().GetToolbarText(16), "Undo Last Move (Ctrl+U)");
}

TEST_F(AppTest, MissingLanguageFilesLeaveBuiltInTexts) {
    GetApp().LoadMenuTextFile("MENU.INI");
    GetApp().LoadToolbarTextFile("TOOLBAR.INI");
    GetApp().LoadMiscTextFile("MISCTEXT.INI");
    EXPECT_EQ(GetApp().LookupMenuText("&File"), nullptr);
    const char* text = "Error";
    EXPECT_EQ(TranslateText(text), text);
    EXPECT_STREQ(GetApp().GetToolbarText(0), "Start (Return)");
    EXPECT_STREQ(GetApp().GetToolbarText(17), "Save Manually Digitzed File (Ctrl+W)");
    // Slots 18 and 19 exist but have empty built-in texts. Only a number outside 0 to 19 gives
    // null, so callers must tell the two apart.
    EXPECT_STREQ(GetApp().GetToolbarText(18), "");
    EXPECT_STREQ(GetApp().GetToolbarText(19), "");
    EXPECT_EQ(GetApp().GetToolbarText(20), nullptr);
    EXPECT_EQ(GetApp().GetToolbarText(-1), nullptr);
}

TEST_F(AppTest, DialogTableIsReadEachTimeADialogOpens) {
    const std::string folder = folder_.Path();
    folder_.Write("LANGUAGE/POSDLG.INI", "Positions=Positionen\nOK=Gut\n");
    ASSERT_TRUE(LoadDialogTextFile(folder.c_str(), "POSDLG.INI"));
    EXPECT_STREQ(LookupDialogText("Positions"), "Positionen");

    folder_.Write("LANGUAGE/POSDLG.INI", "Positions=Lagen\n");
    // A successful load replaces the whole table and doesn't merge, so the pair for OK is lost
    // although the new file never mentions it.
    ASSERT_TRUE(LoadDialogTextFile(folder.c_str(), "POSDLG.INI"));
    EXPECT_STREQ(LookupDialogText("Positions"), "Lagen");
    const char* ok = "OK";
    EXPECT_EQ(LookupDialogText(ok), ok) << "the earlier file's pairs are gone";

    // A dialog without a file keeps its own texts: nothing is read, nothing is emptied.
    EXPECT_FALSE(LoadDialogTextFile(folder.c_str(), "TOOLDLG.INI"));
    EXPECT_STREQ(LookupDialogText("Positions"), "Lagen");
}

TEST_F(AppTest, DialogLinesAreReadIn255CharacterPieces) {
    const std::string folder = folder_.Path();
    // The first piece takes 250 letters, the equals sign and bcde, which makes 255. The rest,
    // fgh=ij, is then read as a line of its own and becomes a second pair.
    folder_.Write("HOMEDLG.INI", std::string(250, 'a') + "=bcdefgh=ij\n");
    ASSERT_TRUE(LoadDialogTextFile(folder.c_str(), "HOMEDLG.INI"));
    EXPECT_STREQ(GetApp().m_DialogTexts[0].translation, "bcde");
    EXPECT_STREQ(GetApp().m_DialogTexts[1].source, "fgh");
    EXPECT_STREQ(GetApp().m_DialogTexts[1].translation, "ij");
}

TEST_F(AppTest, ExclusionListHoldsAtMost100Ids) {
    // These are 101 ids, 1000 to 1100. The list is full after 1099, and the last one is ignored.
    for (int id = 1000; id < 1101; ++id) {
        ExcludeFromTranslation(id, 0);
    }
    EXPECT_EQ(GetApp().m_Excluded.count, 100);
    EXPECT_TRUE(IsExcludedFromTranslation(1099));
    EXPECT_FALSE(IsExcludedFromTranslation(1100));
    // A second argument of 1 empties the list, and the id given with it is not added.
    ExcludeFromTranslation(0, 1);
    EXPECT_EQ(GetApp().m_Excluded.count, 0);
    EXPECT_FALSE(IsExcludedFromTranslation(1000));
}

}  // namespace
