// The watched folder: which file is taken, how it moves, and what the screen is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "motion/state.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/jobs/document_watch_folder.h"

namespace uicore {
namespace {

namespace fs = std::filesystem;

// Logs the calls as text in a single list, so a test can check their order as well as their
// arguments.
class RecordingScreen : public WatchFolderScreen {
public:
    void BringToFront() override { calls.push_back("front"); }
    void SetCommandText(const std::string& text) override { calls.push_back("line " + text); }
    void SubmitJobFile(const std::string& path) override { calls.push_back("submit " + path); }
    std::vector<std::string> calls;
};

// Works on real folders in a temporary place. They are created in lower case while the settings
// name them in upper case, so the pickups also depend on the path lookup finding a folder whatever
// its case.
class WatchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "in");
        fs::create_directories(folder_ / "done");
        // Settings are upper-cased as the settings file is read.
        g_WatchFolder = folder_ / "IN";
        g_WatchFileFolder = folder_ / "DONE";
        g_WatchMode = 2;
        g_WatchOptionF = g_WatchOptionD = 0;
        // A flag left at 1 would make the first pickup of the next test return false.
        g_WatchPicked = 0;
    }
    void TearDown() override {
        g_WatchFolder.clear();
        g_WatchFileFolder.clear();
        g_WatchMode = 0;
        g_WatchPicked = 0;
    }
    void Write(const std::string& name, const std::string& text) { folder_.Write(name, text); }

    testing_support::TempFolder folder_;
    RecordingScreen screen_;
};

TEST(WatchedFileTest, TheFirstListedOrTheOldestFirstListedOnATie) {
    // The numbers are file times and the smallest is the oldest. By list order a.tap wins; by age
    // b.tap and c.tap tie at 10, and b.tap is listed first.
    const std::vector<WatchedFile> files = {{"a.tap", 30}, {"b.tap", 10}, {"c.tap", 10}, {"d.tap", 20}};
    EXPECT_EQ(PickWatchedFile(files, false), "a.tap");
    EXPECT_EQ(PickWatchedFile(files, true), "b.tap");
    EXPECT_FALSE(PickWatchedFile({}, true));
}

TEST_F(WatchFolderTest, TheFolderIsListedByNameThroughTheResolverWithoutItsFolders) {
    EXPECT_FALSE(ChooseWatchedFile(g_WatchFolder, false)) << "empty";
    fs::create_directories(folder_ / "in/AAA");
    EXPECT_FALSE(ChooseWatchedFile(g_WatchFolder, false)) << "a folder is no job";
    Write("in/b.tap", "G0 X1\n");
    Write("in/c.tap", "G0 X2\n");
    Write("in/a.tap", "G0 X3\n");
    // The files were written in the order b, c, a, so this result comes from sorting by name and
    // not from the order of creation.
    EXPECT_EQ(ChooseWatchedFile(g_WatchFolder, false), "a.tap");
    // A folder that does not exist gives no file, the same as an empty one.
    EXPECT_FALSE(ChooseWatchedFile(folder_ / "missing", false));
}

TEST_F(WatchFolderTest, ModeTwoMovesTheFileAndSubmitsItsDestinationPath) {
    Write("in/job.tap", "G0 X1\n");
    Write("done/job.tap", "old\n");
    ASSERT_TRUE(WatchFolderPickup(screen_));
    // The path handed on is the setting's own text plus a backslash and the name, so it keeps the
    // upper case and not the folder's spelling on disk.
    const std::string path = g_WatchFileFolder + "\\job.tap";
    EXPECT_EQ(screen_.calls, (std::vector<std::string>{"front", "submit " + path}));
    EXPECT_FALSE(fs::exists(folder_ / "in/job.tap"));
    EXPECT_EQ(testing_support::ReadAll(folder_ / "done/job.tap"), "G0 X1\n") << "an older copy is replaced";
    // A pickup raises this flag, and further pickups are refused while it is up. Clearing it by
    // hand below plays the part of the job's end; next.tap has waited in the folder and is then
    // taken.
    EXPECT_EQ(g_WatchPicked.load(), 1);
    screen_.calls.clear();
    Write("in/next.tap", "G0 X2\n");
    EXPECT_FALSE(WatchFolderPickup(screen_)) << "nothing more until the job has ended";
    g_WatchPicked = 0;
    EXPECT_TRUE(WatchFolderPickup(screen_));
}

TEST_F(WatchFolderTest, ModeOneLoadsTheCommandLineAndModeZeroDoesNothing) {
    Write("in/job.tap", "G0 X1\n");
    // The file is already waiting, so the refusal is due to mode 0 and not to an empty folder. The
    // same file is then taken in mode 1.
    g_WatchMode = 0;
    EXPECT_FALSE(WatchFolderPickup(screen_));
    EXPECT_TRUE(screen_.calls.empty());
    g_WatchMode = 1;
    ASSERT_TRUE(WatchFolderPickup(screen_));
    // The command line is the last call logged, so in mode 1 the job is loaded but no submit
    // follows it.
    EXPECT_EQ(screen_.calls.back(), "line " + g_WatchFileFolder + "\\job.tap");
}

TEST_F(WatchFolderTest, ClearDestinationEmptiesItsFilesFirst) {
    // Clearing has to come before the copy: done afterwards it would delete the new job.tap as
    // well, which is checked at the end.
    g_WatchOptionD = 1;
    Write("done/a.tap", "1");
    Write("done/b.tap", "2");
    // Only files are cleared, so a folder inside the destination survives.
    fs::create_directories(folder_ / "done/keep");
    Write("in/job.tap", "G0 X1\n");
    ASSERT_TRUE(WatchFolderPickup(screen_));
    EXPECT_FALSE(fs::exists(folder_ / "done/a.tap"));
    EXPECT_FALSE(fs::exists(folder_ / "done/b.tap"));
    EXPECT_TRUE(fs::exists(folder_ / "done/keep"));
    EXPECT_TRUE(fs::exists(folder_ / "done/job.tap"));
}

TEST_F(WatchFolderTest, AFileThatCannotBeCopiedStaysAndNothingRuns) {
    Write("in/job.tap", "G0 X1\n");
    // The destination does not exist, so the copy fails, and the source must stay because it is
    // the only copy of the job.
    g_WatchFileFolder = folder_ / "NOWHERE";
    EXPECT_FALSE(WatchFolderPickup(screen_));
    EXPECT_TRUE(fs::exists(folder_ / "in/job.tap"));
    // The flag stays down after a failure, so it does not block a later attempt.
    EXPECT_EQ(g_WatchPicked.load(), 0);
    // The window is brought forward before the copy is tried, so that call is logged even though
    // nothing is loaded or submitted.
    EXPECT_EQ(screen_.calls, std::vector<std::string>{"front"});
}

}  // namespace
}  // namespace uicore
