// The job file list: which names are listed, the sort orders and the 500 cap.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/user_data/job_file_list.h"
#include "data/app_fixture.h"

namespace {

using apptest::AppTest;

class JobFileListTest : public AppTest {
protected:
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (int i = 0; i < g_JobFileCount; ++i) {
            names.emplace_back(g_JobFileList[i]->name);
        }
        return names;
    }
    void List(int order) { ListJobFiles(folder_.Path().c_str(), order); }
    void SetTypes(const char* types) {
        std::snprintf(g_JobFileTypes, sizeof g_JobFileTypes, "%s", types);
    }
};

using Names = std::vector<std::string>;

TEST_F(JobFileListTest, NameOrdersIgnoreCaseAndOtherTypes) {
    SetTypes("*.tap");
    folder_.Write("b.tap", "");
    folder_.Write("C.NC", "");
    folder_.Write("A.TAP", "");
    List(1);
    EXPECT_EQ(Listed(), (Names{"A.TAP", "b.tap"}));
    List(-1);
    EXPECT_EQ(Listed(), (Names{"b.tap", "A.TAP"}));
}

TEST_F(JobFileListTest, SizeOrders) {
    SetTypes("*.tap;*.nc");
    folder_.Write("ten.tap", std::string(10, 'x'));
    folder_.Write("thirty.nc", std::string(30, 'x'));
    folder_.Write("twenty.TAP", std::string(20, 'x'));
    List(2);
    EXPECT_EQ(Listed(), (Names{"thirty.nc", "twenty.TAP", "ten.tap"}));
    EXPECT_EQ(g_JobFileList[0]->size, 30u);
    List(-2);
    EXPECT_EQ(Listed(), (Names{"ten.tap", "twenty.TAP", "thirty.nc"}));
}

TEST_F(JobFileListTest, WriteTimeOrders) {
    SetTypes("*.tap");
    const auto now = std::filesystem::file_time_type::clock::now();
    const struct {
        const char* name;
        int hoursAgo;
    } files[] = {{"mid.tap", 2}, {"new.tap", 1}, {"old.tap", 3}};
    for (const auto& file : files) {
        std::filesystem::last_write_time(folder_.Write(file.name, ""),
                                         now - std::chrono::hours(file.hoursAgo));
    }
    List(3);
    EXPECT_EQ(Listed(), (Names{"new.tap", "mid.tap", "old.tap"}));
    List(-3);
    EXPECT_EQ(Listed(), (Names{"old.tap", "mid.tap", "new.tap"}));
}

TEST_F(JobFileListTest, EqualKeysKeepTheFolderOrder) {
    SetTypes("*.tap");
    for (const char* name : {"a.tap", "b.tap", "c.tap", "d.tap"}) {
        folder_.Write(name, "same");
    }
    List(0);
    const Names folderOrder = Listed();
    List(2);
    EXPECT_EQ(Listed(), folderOrder);
    List(-2);
    EXPECT_EQ(Listed(), folderOrder);
}

TEST_F(JobFileListTest, SubFoldersAreListedLikeFiles) {
    SetTypes("*.tap");
    std::filesystem::create_directory(folder_ / "X.TAP");
    folder_.Write("part.b.tap", "");
    folder_.Write("NOEXT", "");
    folder_.Write("part.tap", "");
    List(1);
    EXPECT_EQ(Listed(), (Names{"part.tap", "X.TAP"}));
    EXPECT_EQ(g_JobFileList[1]->attributes, app::kAttributeDirectory);
    EXPECT_EQ(g_JobFileList[0]->attributes, app::kAttributeNormal);
}

TEST_F(JobFileListTest, ListHoldsTheFirst500) {
    SetTypes("*.tap");
    for (int i = 0; i < 501; ++i) {
        folder_.Write("job" + std::to_string(i) + ".tap", "");
    }
    List(1);
    EXPECT_EQ(g_JobFileCount, 500);
    const Names names = Listed();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(JobFileListTest, MissingFolderGivesAnEmptyList) {
    SetTypes("*.tap");
    folder_.Write("a.tap", "");
    List(1);
    ASSERT_EQ(g_JobFileCount, 1);
    ListJobFiles((folder_ / "missing").c_str(), 1);
    EXPECT_EQ(g_JobFileCount, 0);
    EXPECT_EQ(g_JobFileList[0], nullptr);
}

TEST_F(JobFileListTest, UpperCaseFolderNameFindsTheFolder) {
    SetTypes("*.tap");
    folder_.Write("jobs/a.tap", "");
    std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s\\JOBS", folder_.Path().c_str());
    ListJobFiles(g_WorkFolder, 1);
    EXPECT_EQ(Listed(), (Names{"a.tap"}));
}

TEST(JobFileTypes, MatchAndCompare) {
    struct Case {
        const char* name;
        const char* types;
        bool match;
    };
    const Case cases[] = {
        {"part.tap", "*.tap;*.nc", true},  {"PART.NC", "*.tap;*.nc", true},
        {"part.b.tap", "*.tap;*.nc", false}, {"part", "*.tap", false},
        {"part.tap", "*.TAP", true},       {"part.", "*.tap;", false},
        {"part.nc", "*.tap", false},       {"part.tapx", "*.tap", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchJobFileType(c.name, c.types), c.match) << c.name << " in " << c.types;
    }

    char a[] = "Alpha";
    char b[] = "ALPHA";
    EXPECT_EQ(CompareLowerCase(a, b), 0);
    EXPECT_STREQ(a, "alpha");
    EXPECT_STREQ(b, "alpha");
    char c[] = "B";
    char d[] = "a";
    EXPECT_GT(CompareLowerCase(c, d), 0);
}

}  // namespace
