// The path resolver and the file-name helpers.
#include <unistd.h>

#include <cctype>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

using platform::ResolvePath;
using testing_support::TempFolder;

// Runs a test from inside a temporary folder, for relative names.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The current folder belongs to the whole process, so it is saved before the move to be
        // put back for later tests.
        ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(::chdir(folder_.Path().c_str()), 0);
    }
    // TearDown runs before the members are destroyed, so the process has left folder_ by the time
    // that object goes.
    void TearDown() override { ASSERT_EQ(::chdir(previous_), 0); }

    TempFolder folder_;

private:
    char previous_[PATH_MAX] = {};
};

TEST_F(InFolder, ResolvesComponentByComponent) {
    folder_.Write("Jobs/Parts/Bracket.tap", "");
    folder_.Write("Jobs/README", "");
    // These two differ only in case: "Twin" fits both and stays as written, while "TWIN" has an
    // exact match.
    folder_.Write("twin", "");
    folder_.Write("TWIN", "");
    struct Case {
        const char* written;
        const char* resolved;
    };
    // For each component an exact name wins, then a single match with case ignored; otherwise it
    // stays as written. In JOBS\NEW\PART.TAP the first part becomes Jobs, but NEW does not exist,
    // so it and what follows keep their case. Backslashes become slashes, doubled slashes
    // collapse, and ".." is kept instead of being folded away.
    const Case cases[] = {
        {"JOBS\\PARTS\\BRACKET.TAP", "Jobs/Parts/Bracket.tap"},
        {"jobs/parts/bracket.tap", "Jobs/Parts/Bracket.tap"},
        {"Jobs/Parts/Bracket.tap", "Jobs/Parts/Bracket.tap"},
        {".\\JOBS\\readme", "./Jobs/README"},
        {"JOBS\\NEW\\PART.TAP", "Jobs/NEW/PART.TAP"},
        {"Jobs/Parts/bracket.tap", "Jobs/Parts/Bracket.tap"},
        {"Jobs/Parts/New.tap", "Jobs/Parts/New.tap"},
        {"Jobs//Parts/../Parts/Bracket.tap", "Jobs/Parts/../Parts/Bracket.tap"},
        {"jobs/../JOBS/parts/BRACKET.TAP", "Jobs/../Jobs/Parts/Bracket.tap"},
        {"Jobs/README/below", "Jobs/README/below"},
        {"JOBS\\", "Jobs/"},
        {"Twin", "Twin"},
        {"TWIN", "TWIN"},
        {"TWIN\\BELOW", "TWIN/BELOW"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePath(c.written), c.resolved) << c.written;
    }
}

// A folder too large to be listed in one read: every file is still found by its name in
// other case, and a name two files answer to is still left as written, wherever the
// listing puts them.
TEST_F(InFolder, FindsNamesAnywhereInALargeFolder) {
    constexpr int kPairs = 400;
    // With 400 singles and 400 pairs the folder holds 1,200 names of 50 to 54 characters.
    const auto name = [](const char* kind, int index) {
        return std::string(kind) + "_" + std::to_string(index) + "_with_a_name_long_enough_to_fill_the_listing";
    };
    for (int index = 0; index < kPairs; ++index) {
        folder_.Write(name("Single", index), "");
        folder_.Write(name("pair", index), "");
        folder_.Write(name("PAIR", index), "");
    }
    for (int index = 0; index < kPairs; ++index) {
        std::string upper = name("SINGLE", index);
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(ResolvePath(upper), name("Single", index));
        // "Pair" is neither of the spellings on disk, so both "pair" and "PAIR" answer to it and
        // it must come back unchanged.
        ASSERT_EQ(ResolvePath(name("Pair", index)), name("Pair", index));
    }
}

TEST(PathResolver, AbsoluteNamesKeepTheirRoot) {
    TempFolder folder;
    folder.Write("Program/CncScrn.ini", "");
    std::string upper = folder.Path() + "\\PROGRAM\\CNCSCRN.INI";
    EXPECT_EQ(ResolvePath(upper), folder / "Program/CncScrn.ini");
    EXPECT_EQ(ResolvePath("/"), "/");
}

TEST(FileNames, SplitOnBothSeparators) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    // A path without a separator is returned whole by FolderPart too, so an empty folder part
    // cannot be used to detect a bare name. A trailing separator gives an empty name.
    const Case cases[] = {
        {"C:\\CNC\\JOBS\\PART.TAP", "PART.TAP", "C:\\CNC\\JOBS"},
        {"/home/cnc/part.tap", "part.tap", "/home/cnc"},
        {"MIXED\\dir/part.nc", "part.nc", "MIXED\\dir"},
        {"PART.TAP", "PART.TAP", "PART.TAP"},
        {"FOLDER\\", "", "FOLDER"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(platform::FolderPart(c.path), c.folder) << c.path;
    }
}

// A slash is added unless the folder already ends in either kind of separator. An empty folder
// adds none, since "/CNC.POS" would point at the root.
TEST(FileNames, JoinPutsOneSeparator) {
    EXPECT_EQ(platform::JoinPath("/cnc", "CNC.POS"), "/cnc/CNC.POS");
    EXPECT_EQ(platform::JoinPath("/cnc/", "CNC.POS"), "/cnc/CNC.POS");
    EXPECT_EQ(platform::JoinPath("C:\\CNC\\", "CNC.POS"), "C:\\CNC\\CNC.POS");
    EXPECT_EQ(platform::JoinPath("", "CNC.POS"), "CNC.POS");
}

}  // namespace
