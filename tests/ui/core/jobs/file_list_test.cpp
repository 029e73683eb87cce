// The file list: LIST.POS read and written on disk (CR LF written, both line ends read),
// list files, and the edits of the dialog's buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/jobs/file_list.h"

namespace uicore {
namespace {

using testing_support::ReadAll;
using Lines = std::vector<std::string>;

// These tests drive a FileList through the real LIST.POS on disk. The fixture points the global
// g_ProgramFolder at a temporary folder, so ListPosPath() names the file that Loaded has just
// written. Loaded then reads it back into a fresh list for the test to edit, mark, save or
// compare. The edits take and return a selection index, with -1 for no selection, and later steps
// in a test rely on the order the earlier ones left behind. TearDown empties the global so that no
// later test inherits a folder that is gone.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override { std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str()); }
    void TearDown() override { g_ProgramFolder[0] = '\0'; }
    FileList Loaded(const std::string& text) {
        folder_.Write("LIST.POS", text);
        FileList list;
        list.LoadListPos(ListPosPath());
        return list;
    }
    testing_support::TempFolder folder_;
};

TEST_F(FileListTest, ListPosLinesAreCleanedSplitAndShownWithTheirRunMarks) {
    // The text before the bar is the path and the digit after it the run mark. A bracket cuts off
    // the rest of its line, so part4 loses its mark 1 and reads as 0. Leading blanks go but those
    // before a bar stay, quoted text keeps its case, and lines with nothing but blanks or bars
    // give no entry. The last line counts without a line end.
    const FileList list = Loaded(
        "C:\\jobs\\part1.tap|1\r\n"
        "  part2.tap  |0\n"
        "part3.tap\n"
        "part4.tap[comment|1\n"
        "\"quoted name\".tap|0\r\n"
        "\n"
        "|||\n"
        "   \n"
        "last.tap|1");
    EXPECT_EQ(list.Entries(), (std::vector<FileListEntry>{{"C:\\JOBS\\PART1.TAP", 1},
                                                          {"PART2.TAP  ", 0},
                                                          {"PART3.TAP", 0},
                                                          {"PART4.TAP", 0},
                                                          {"\"quoted name\".TAP", 0},
                                                          {"LAST.TAP", 1}}));
    EXPECT_EQ(list.ShownLines().front(), "*C:\\JOBS\\PART1.TAP");
    EXPECT_EQ(list.FirstNotRun(), 1);
}

TEST_F(FileListTest, ReadingStopsAtAHundredEntriesAndCutsLongLines) {
    std::string text;
    for (int i = 0; i < 120; ++i) text += "JOB" + std::to_string(i) + ".TAP|0\n";
    EXPECT_EQ(Loaded(text).Count(), kMaxListEntries);
    // The cut at kMaxListLine takes the bar and the mark with it, so the run mark falls back to 0.
    // The rest of the long line is skipped rather than read as another entry, which is why the
    // count is 2.
    const FileList longLine = Loaded(std::string(300, 'A') + "|1\nNEXT.TAP\n");
    ASSERT_EQ(longLine.Count(), 2);
    EXPECT_EQ(longLine.Entries()[0], (FileListEntry{std::string(kMaxListLine, 'A'), 0}));
    EXPECT_EQ(longLine.Entries()[1].path, "NEXT.TAP");
}

TEST_F(FileListTest, AMissingListPosGivesAnEmptyListWithNothingSelected) {
    FileList list = Loaded("A.TAP|0\n");
    // The list still holds A.TAP when the file goes, so loading has to empty it first.
    std::remove(ListPosPath().c_str());
    list.LoadListPos(ListPosPath());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FirstNotRun(), -1);
    EXPECT_EQ(Loaded("A.TAP|1\nB.TAP|1\n").FirstNotRun(), -1) << "all run";
}

TEST_F(FileListTest, RunMarksTheEntryAndSavesEveryEntryWithCrLf) {
    FileList list = Loaded("A.TAP|1\nB.TAP|0\nC.TAP|0\nD.TAP|0\n");
    // The selection stays at index 1, which is now C.TAP. D.TAP has moved to index 2, the entry
    // marked next.
    EXPECT_EQ(list.Remove(1), 1);  // an edit before Run is saved with it
    ASSERT_TRUE(list.MarkRun(2));
    ASSERT_TRUE(list.SaveListPos(ListPosPath()));
    EXPECT_EQ(ReadAll(ListPosPath()), "A.TAP|1\r\nC.TAP|0\r\nD.TAP|1\r\n");
    EXPECT_FALSE(list.MarkRun(3));
}

TEST_F(FileListTest, EditsMoveTheSelectionAndLeaveTheEdgesAlone) {
    FileList list = Loaded("A|0\nB|0\nC|1\n");
    // A move that has nowhere to go returns the index it was given, and the order stays as it was.
    EXPECT_EQ(list.MoveUp(0), 0);
    EXPECT_EQ(list.MoveDown(2), 2);
    EXPECT_EQ(list.MoveUp(-1), -1);
    EXPECT_EQ(list.ShownLines(), (Lines{"A", "B", "*C"}));
    EXPECT_EQ(list.MoveDown(0), 1);
    EXPECT_EQ(list.ShownLines(), (Lines{"B", "A", "*C"}));
    // The run mark travels with its path: C moves up from index 2 to 1 and is still shown with the
    // star.
    EXPECT_EQ(list.MoveUp(2), 1);
    EXPECT_EQ(list.ShownLines(), (Lines{"B", "*C", "A"}));
    EXPECT_EQ(list.ToggleRun(1), 1);
    EXPECT_EQ(list.ToggleRun(0), 0);
    EXPECT_EQ(list.ShownLines(), (Lines{"*B", "C", "A"}));
    EXPECT_EQ(list.Remove(2), -1) << "the last line: no selection";
    EXPECT_EQ(list.Remove(0), 0);
    EXPECT_EQ(list.ShownLines(), (Lines{"C"}));
    EXPECT_EQ(list.Remove(5), -1);
}

TEST_F(FileListTest, AddUpperCasesAndStopsAtAHundred) {
    FileList list;
    ASSERT_TRUE(list.Add("/tmp/jobs/Part1.tap"));
    EXPECT_EQ(list.Entries().back(), (FileListEntry{"/TMP/JOBS/PART1.TAP", 0}));
    while (list.Count() < kMaxListEntries) ASSERT_TRUE(list.Add("x.tap"));
    // A full list refuses the path and keeps its count, so the caller learns of it by the result
    // alone.
    EXPECT_FALSE(list.Add("one-too-many.tap"));
    EXPECT_EQ(list.Count(), kMaxListEntries);
}

TEST_F(FileListTest, ListFilesHoldPathsOnlyAndAnUnreadableOneChangesNothing) {
    FileList list = Loaded("A.TAP|1\nB.TAP|0\n");
    const std::string saved = ListFileSaveName(folder_ / "batch");
    EXPECT_EQ(saved, ListFileSaveName(folder_ / "BATCH.LST"));
    ASSERT_TRUE(list.SaveListFile(saved));
    // List files drop the run marks and end lines with a line feed alone, unlike LIST.POS.
    EXPECT_EQ(ReadAll(folder_ / "BATCH.LST"), "A.TAP\nB.TAP\n");

    folder_.Write("more.lst", "c.tap|1\r\n\r\nd.tap [x]\n");
    ASSERT_TRUE(list.LoadListFile(folder_ / "more.lst"));
    // Here a bar is part of the path and an empty line is an entry of its own, while the bracket
    // and the blank before it are still cut. The loaded entries replace the old ones, all with
    // mark 0.
    EXPECT_EQ(list.Entries(), (std::vector<FileListEntry>{{"C.TAP|1", 0}, {"", 0}, {"D.TAP", 0}}));
    EXPECT_FALSE(list.LoadListFile(folder_ / "missing.lst"));
    EXPECT_EQ(list.Count(), 3);
}

TEST(ListFileSaveNameTest, LstIsAddedUnlessTheNameEndsWithIt) {
    EXPECT_EQ(ListFileSaveName("/work/batch"), "/WORK/BATCH.LST");
    EXPECT_EQ(ListFileSaveName("/work/batch.lst"), "/WORK/BATCH.LST");
    EXPECT_EQ(ListFileSaveName("/work/batch.tap"), "/WORK/BATCH.TAP.LST");
    // The name is shorter than the extension it is tested for.
    EXPECT_EQ(ListFileSaveName("ST"), "ST.LST");
}

}  // namespace
}  // namespace uicore
