// Open's command line and work folder, where Edit finds the command line's file, and the
// editor's start through the launcher (recorded) with the question for a missing file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "platform/files.h"
#include "platform/recording_services.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/jobs/file_dialog_filters.h"
#include "ui/core/jobs/job_file_commands.h"

namespace uicore {
namespace {

using Args = std::vector<std::string>;

// The tests follow a job file name from the open dialog to the editor. The first ones check plain
// text rules: the command text and work folder of a chosen file, the dialog's filter strings, the
// words of a program setting and the test for bitmap names. The EditCommandTest fixture then runs
// EditCommandLineFile on real folders, with a prompt and a launcher that record calls in place of
// showing boxes or starting programs. Those tests depend on the folder and editor globals that the
// fixture fills before each one.
TEST(OpenedJobFileTest, ThePathKeepsItsCaseTheFolderFollowsAndAutoPreviewViewsJobTypes) {
    struct Case {
        const char* chosen;
        bool autoPreview;
        const char* commandText;
        const char* workFolder;
        bool runView;
    };
    const Case cases[] = {
        {"/home/op/jobs/Part1.tap", true, "/home/op/jobs/Part1.tap", "/home/op/jobs", true},
        {"/home/op/jobs/Part1.tap", false, "/home/op/jobs/Part1.tap", "/home/op/jobs", false},
        {"/home/op/jobs/notes.txt", true, "/home/op/jobs/notes.txt", "/home/op/jobs", false},
        {"/home/op/jobs/noext", true, "/home/op/jobs/noext", "/home/op/jobs", false},
        {"/home/op/Jobs/PART2.Tap", true, "/home/op/Jobs/PART2.Tap", "/home/op/Jobs", true},
        {"/shape.nc", true, "/shape.nc", "/", true},
    };
    for (const Case& c : cases) {
        // The patterns mix cases on purpose: Part1.tap, PART2.Tap and shape.nc must all match with
        // case ignored.
        const OpenedJob opened = OpenedJobFile(c.chosen, "*.tap;*.NC", c.autoPreview);
        EXPECT_EQ(opened.commandText, c.commandText) << c.chosen;
        EXPECT_EQ(opened.workFolder, c.workFolder) << c.chosen;
        EXPECT_EQ(opened.runView, c.runView) << c.chosen << c.autoPreview;
    }
}

TEST(NameFiltersTest, PairsBecomeDialogFiltersWithBlankSeparatedPatterns) {
    // The input is label, bar, patterns, repeated and closed by a double bar. Each filter keeps
    // the label's words and gets its patterns from the second half, with blanks in place of
    // semicolons.
    EXPECT_EQ(NameFilters("Cnc Files (*.tap;*.nc)|*.tap;*.nc|All Files (*.*)|*.*||"),
              (Args{"Cnc Files (*.tap *.nc)", "All Files (*.*)"}));
    // The commas in the label show where the patterns come from: the result follows the second
    // half, not the label's own brackets.
    EXPECT_EQ(NameFilters("List Files (*.LST, *.TAP)|*.LST;*.TAP|All Files (*.*)|*.*||"),
              (Args{"List Files (*.LST *.TAP)", "All Files (*.*)"}));
    // An entry without patterns is dropped, and the pairs after it must still line up.
    EXPECT_EQ(NameFilters("Cnc Files ()||All Files (*.*)|*.*||"), (Args{"All Files (*.*)"}));
    EXPECT_TRUE(NameFilters("").empty());
}

// Manual digitizing's save box keeps its G-code entry without job file types, and tells
// the entries apart by their patterns.
TEST(NameFiltersTest, ManualDigitizingKeepsItsGcodeEntryAndKnowsDxfByItsPattern) {
    // NameFilters would drop the empty Cnc entry, so ManualDigitizeFilterPairs gives it *.tap
    // first.
    EXPECT_EQ(NameFilters(ManualDigitizeFilterPairs("Cnc Files ()||DXF Files (*.dxf)|*.dxf||", "")),
              (Args{"Cnc Files (*.tap)", "DXF Files (*.dxf)"}));
    const std::string named = "Cnc Files (*.nc;*.tap)|*.nc;*.tap|DXF Files (*.dxf)|*.dxf||";
    EXPECT_EQ(ManualDigitizeFilterPairs(named, "*.nc;*.tap"), named);
    // A filter counts as DXF when *.dxf is its whole pattern list, in either case. The words of
    // the label do not matter, and without brackets there is no pattern to find.
    EXPECT_TRUE(IsDxfNameFilter("DXF Files (*.dxf)"));
    EXPECT_TRUE(IsDxfNameFilter("DXF Files (*.DXF)"));
    EXPECT_FALSE(IsDxfNameFilter("Cnc Files (*.tap)"));
    EXPECT_FALSE(IsDxfNameFilter("Cnc Files (*.tap *.dxf)")) << "job files that may be DXF are still G-code";
    EXPECT_FALSE(IsDxfNameFilter("DXF Files"));
    EXPECT_EQ(NameFilterPatterns("Cnc Files (*.tap *.nc)"), "*.tap *.nc");
}

TEST(ProgramWordsTest, BlanksSplitAndQuotesGroup) {
    EXPECT_EQ(ProgramWords("XDG-OPEN"), (Args{"XDG-OPEN"}));
    EXPECT_EQ(ProgramWords("  gedit   --new-window "), (Args{"gedit", "--new-window"}));
    // Blanks inside quotes stay in the word, the quotes themselves go, and an empty pair still
    // makes an empty argument.
    EXPECT_EQ(ProgramWords("\"/opt/My Editor/ed\" -x \"\""), (Args{"/opt/My Editor/ed", "-x", ""}));
    EXPECT_TRUE(ProgramWords("   ").empty());
}

TEST(IsBitmapNameTest, TheLastDotsExtensionWithCaseIgnored) {
    EXPECT_TRUE(IsBitmapName("LOGO.BMP"));
    EXPECT_TRUE(IsBitmapName("/a.b/logo.bmp"));
    EXPECT_FALSE(IsBitmapName("LOGO.BMP.TAP"));
    // The dot belongs to the folder, so the search for the extension must stop at the last slash.
    EXPECT_FALSE(IsBitmapName("/JOBS.BMP/PART"));
    EXPECT_FALSE(IsBitmapName("BMP"));
}

// Gives each test a work and a program folder on disk, two editor settings and recording services.
// No box is shown and no program started; the tests read what was asked and launched.
class EditCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings name the folders in upper case while those on disk are lower case, so the
        // tests pass only if lookups ignore case.
        std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", (folder_ / "WORK").c_str());
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", (folder_ / "PROGRAM").c_str());
        // Writing a file into each folder is what makes the folder exist.
        folder_.Write("work/.keep", "");
        folder_.Write("program/.keep", "");
        std::snprintf(g_EditorProgram, sizeof g_EditorProgram, "%s", "ED --wait");
        std::snprintf(g_BitmapEditorProgram, sizeof g_BitmapEditorProgram, "%s", "PAINT");
    }
    void TearDown() override {
        g_WorkFolder[0] = g_ProgramFolder[0] = g_EditorProgram[0] = g_BitmapEditorProgram[0] = '\0';
    }
    std::vector<platform::RecordingLauncher::Launch> Launches() const { return launcher_.Launches(); }

    testing_support::TempFolder folder_;
    platform::RecordingOperatorPrompt prompt_;
    platform::RecordingLauncher launcher_;
    // Declared after the prompt and the launcher it points to, so it is destroyed before them and
    // they are never left registered once gone.
    platform::ScopedOperatorServices services_{&prompt_, nullptr, &launcher_};
};

TEST_F(EditCommandTest, TheFileIsLookedForAsWrittenThenInTheWorkThenInTheProgramFolder) {
    folder_.Write("program/both.tap", "");
    folder_.Write("work/both.tap", "");
    folder_.Write("program/only.tap", "");
    // The work folder wins when both hold the file. The result keeps the spelling of the setting
    // and of the typed name, not the one on disk.
    EXPECT_EQ(FindCommandLineFile("BOTH.TAP"), std::string(g_WorkFolder) + "/BOTH.TAP");
    EXPECT_EQ(FindCommandLineFile("ONLY.TAP"), std::string(g_ProgramFolder) + "/ONLY.TAP");
    EXPECT_EQ(FindCommandLineFile(folder_ / "PROGRAM/ONLY.TAP"), folder_ / "PROGRAM/ONLY.TAP");
    EXPECT_FALSE(FindCommandLineFile("NONE.TAP"));
    EXPECT_FALSE(FindCommandLineFile(""));
}

TEST_F(EditCommandTest, AnExistingFileStartsTheEditorWithItsRealPathAsOneArgument) {
    folder_.Write("work/my part.tap", "G0 X1\n");
    EXPECT_EQ(EditCommandLineFile("MY PART.TAP"), EditOutcome::Started);
    ASSERT_EQ(Launches().size(), 1u);
    EXPECT_EQ(Launches()[0].program, "ED");
    // The words of the setting come first, then the file. Its blank does not split it, and its
    // name has the spelling found on disk, not the typed MY PART.TAP.
    EXPECT_EQ(Launches()[0].args, (Args{"--wait", folder_ / "work/my part.tap"}));
    EXPECT_EQ(Launches()[0].folder, g_WorkFolder);
    EXPECT_TRUE(prompt_.Boxes().empty());
}

TEST_F(EditCommandTest, AMissingFileAsksAndYesCreatesItEmptyInTheWorkFolder) {
    // The answer must be queued before the call, because the question is asked and answered inside
    // it.
    prompt_.QueueAnswer(platform::BoxAnswer::Yes);
    EXPECT_EQ(EditCommandLineFile("NEW.TAP"), EditOutcome::Started);
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(prompt_.Boxes()[0].text, "The specified file was not found. Would you like to create a new file?\n");
    EXPECT_EQ(prompt_.Boxes()[0].caption, "");
    EXPECT_EQ(prompt_.Boxes()[0].style.buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(prompt_.Boxes()[0].style.icon, platform::BoxIcon::Question);
    EXPECT_TRUE(platform::PathExists(folder_ / "work/NEW.TAP"));
    EXPECT_EQ(testing_support::ReadAll(folder_ / "work/NEW.TAP"), "");
    ASSERT_EQ(Launches().size(), 1u);
    // The folder takes its spelling from the disk; the new name has none there yet and stays as
    // typed.
    EXPECT_EQ(Launches()[0].args, (Args{"--wait", folder_ / "work/NEW.TAP"}));

    prompt_.QueueAnswer(platform::BoxAnswer::No);
    EXPECT_EQ(EditCommandLineFile("OTHER.TAP"), EditOutcome::Declined);
    EXPECT_FALSE(platform::PathExists(folder_ / "work/OTHER.TAP"));
    // Still the one launch from the first half: a No neither creates the file nor starts the
    // editor.
    EXPECT_EQ(Launches().size(), 1u);
}

TEST_F(EditCommandTest, AMissingBitmapStartsTheBitmapEditorWithoutAsking) {
    EXPECT_EQ(EditCommandLineFile("LOGO.BMP"), EditOutcome::Started);
    EXPECT_TRUE(prompt_.Boxes().empty());
    ASSERT_EQ(Launches().size(), 1u);
    EXPECT_EQ(Launches()[0].program, "PAINT");
    ASSERT_EQ(Launches()[0].args.size(), 1u);
    // Just the file name is compared, which leaves the folder of a missing bitmap open.
    EXPECT_EQ(std::filesystem::path(Launches()[0].args[0]).filename(), "LOGO.BMP");
    EXPECT_FALSE(platform::PathExists(folder_ / "work/LOGO.BMP"));
}

TEST_F(EditCommandTest, AnEmptyLineStartsTheEditorAloneAndAFailedStartIsNotReported) {
    EXPECT_EQ(EditCommandLineFile(""), EditOutcome::Started);
    ASSERT_EQ(Launches().size(), 1u);
    EXPECT_EQ(Launches()[0].args, Args{"--wait"});
    launcher_.SetResult(false);
    folder_.Write("work/a.tap", "");
    EXPECT_EQ(EditCommandLineFile("A.TAP"), EditOutcome::NotStarted);
    g_EditorProgram[0] = '\0';
    EXPECT_EQ(EditCommandLineFile("A.TAP"), EditOutcome::NotStarted);
    // The empty line made the first launch and the refused start the second, as the launcher
    // records failures too. With no editor set, the launcher is not called at all.
    EXPECT_EQ(Launches().size(), 2u);
    EXPECT_TRUE(prompt_.Boxes().empty());
}

}  // namespace
}  // namespace uicore
