// The per-user settings store, always on a temporary folder.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/registry.h"
#include "temp_folder.h"

namespace {

using platform::RegistryStore;
using testing_support::ReadAll;
using testing_support::TempFolder;

TEST(Registry, MissingFileGivesDefaultsAndWritesReadBack) {
    TempFolder folder;
    // The nested folder does not exist yet: reads must cope with that, and the first write has to
    // create it.
    RegistryStore store(folder / "config/morvex/");
    EXPECT_EQ(store.GetProfileInt("Settings", "KeyboardJog", 1), 1);
    EXPECT_EQ(store.GetProfileString("Settings", "Editor", "none"), "none");

    ASSERT_TRUE(store.WriteProfileInt("Settings", "KeyboardJog", 0));
    ASSERT_TRUE(store.WriteProfileInt("Settings", "HistoryFilterF", -7));
    ASSERT_TRUE(store.WriteProfileString("Recent", "File1", "C:\\JOBS\\PART 1.TAP"));
    // Writing a name again replaces its line in place, so the file compared below has one
    // KeyboardJog line, still ahead of HistoryFilterF.
    ASSERT_TRUE(store.WriteProfileInt("Settings", "KeyboardJog", 1));

    // A second store has to take its values from the file, not from what the first one may hold.
    // It also finds names written in another case.
    RegistryStore again(folder / "config/morvex/");
    EXPECT_EQ(again.GetProfileInt("Settings", "KeyboardJog", 5), 1);
    EXPECT_EQ(again.GetProfileInt("settings", "historyfilterf", 5), -7);
    EXPECT_EQ(again.GetProfileInt("Settings", "HistoryFilterC", 5), 5);
    EXPECT_EQ(again.GetProfileString("Recent", "File1", ""), "C:\\JOBS\\PART 1.TAP");
    EXPECT_EQ(ReadAll(store.FilePath()),
              "[Settings]\nKeyboardJog=1\nHistoryFilterF=-7\n[Recent]\nFile1=C:\\JOBS\\PART 1.TAP\n");
}

TEST(Registry, DefaultFileIsCncIniInTheFolder) {
    TempFolder folder;
    RegistryStore store(folder.Path());
    ASSERT_TRUE(store.WriteProfileInt("Settings", "HistoryFilterC", 0));
    EXPECT_EQ(ReadAll(folder / "CNC.ini"), "[Settings]\nHistoryFilterC=0\n");
}

TEST(Registry, CorruptFileGivesDefaultsAndIsNotClobbered) {
    TempFolder folder;
    const std::string corrupt =
        "garbage \x01\x02 line\r\n[Settings\r\nX=5\r\n[Settings]\r\nKeyboardJog=12abc\r\n"
        "HistoryFilterF=\r\nHistoryFilterC = +3 \r\nBig=99999999999\r\n; note\r\n\r\n"
        "[Other]\r\nX=5\r\n";
    folder.Write("CNC.ini", corrupt);
    RegistryStore store(folder.Path());
    struct Case {
        const char* name;
        int expected;
    };
    // "12abc" is not wholly a number, an empty value is none, and 99999999999 does not fit an int,
    // so these give the default 1. "+3" with spaces around it reads as 3. X stands under an
    // unclosed header and in [Other], so it is not found in [Settings].
    const Case cases[] = {
        {"KeyboardJog", 1}, {"HistoryFilterF", 1}, {"HistoryFilterC", 3}, {"Big", 1}, {"X", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetProfileInt("Settings", c.name, 1), c.expected) << c.name;
    }
    // Reading must leave the file byte for byte as it was, CR LF included.
    EXPECT_EQ(ReadAll(folder / "CNC.ini"), corrupt);

    ASSERT_TRUE(store.WriteProfileInt("Settings", "KeyboardJog", 0));
    ASSERT_TRUE(store.WriteProfileInt("Settings", "NewValue", 4));
    // A write keeps the lines it cannot parse and changes just its own. NewValue goes after the
    // section's last non-blank line, "; note", so the blank line still separates the sections.
    // Line ends become LF.
    EXPECT_EQ(ReadAll(folder / "CNC.ini"),
              "garbage \x01\x02 line\n[Settings\nX=5\n[Settings]\nKeyboardJog=0\n"
              "HistoryFilterF=\nHistoryFilterC = +3 \nBig=99999999999\n; note\nNewValue=4\n\n"
              "[Other]\nX=5\n");
}

TEST(Registry, UnreadableStoreIsNeverOverwritten) {
    TempFolder folder;
    const std::string path = folder.Write("CNC.ini", "[Settings]\nKeyboardJog=0\n");
    FILE* holder = OpenFileShared(path.c_str(), "w");
    ASSERT_NE(holder, nullptr);
    // Opening for writing emptied the file, so the content is put back and flushed. A store that
    // got past the lock would then read 0, not the default 1.
    std::fputs("[Settings]\nKeyboardJog=0\n", holder);
    std::fflush(holder);
    RegistryStore store(folder.Path());
    EXPECT_EQ(store.GetProfileInt("Settings", "KeyboardJog", 1), 1);
    // The store cannot read the current content, so writing now would lose whatever else the file
    // holds; it refuses instead.
    EXPECT_FALSE(store.WriteProfileInt("Settings", "KeyboardJog", 1));
    CloseFileShared(holder);
    EXPECT_EQ(ReadAll(path), "[Settings]\nKeyboardJog=0\n");
}

// Each of these would be parsed back as something else: a line break splits the entry, "=" moves
// the end of the name, "]" closes the section early, and a leading "[" looks like a header.
TEST(Registry, RefusesNamesAndValuesThatWouldNotReadBack) {
    TempFolder folder;
    RegistryStore store(folder.Path());
    EXPECT_FALSE(store.WriteProfileString("Settings", "Name", "two\nlines"));
    EXPECT_FALSE(store.WriteProfileString("Settings", "A=B", "1"));
    EXPECT_FALSE(store.WriteProfileString("Settings", "", "1"));
    EXPECT_FALSE(store.WriteProfileString("Sec]tion", "Name", "1"));
    EXPECT_FALSE(store.WriteProfileString("Settings", "[Name", "1"));
    EXPECT_FALSE(store.WriteProfileString("Settings", "Name", " padded "));
    // The length is given because construction from the literal alone would stop at the NUL.
    EXPECT_FALSE(store.WriteProfileString("Settings", "Name", std::string("nul\0byte", 8)));
    struct stat info;
    // No file exists, so the refusals came before anything was created.
    EXPECT_NE(::stat(store.FilePath().c_str(), &info), 0);
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The name is kept as a pointer and must outlive the object. The old value is copied, because
    // setenv may invalidate what getenv returned. A null value removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    // Empty means the variable was not set, so the destructor removes it instead of leaving it set
    // to an empty string.
    std::optional<std::string> old_;
};

TEST(Registry, DefaultFolderFollowsXdgThenHome) {
    ScopedEnv home("HOME", "/home/op");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(platform::DefaultRegistryFolder(), "/cfg/morvex/");
    }
    {
        // A relative XDG_CONFIG_HOME is ignored, as if unset, and the folder under HOME is used.
        ScopedEnv config("XDG_CONFIG_HOME", "relative");
        EXPECT_EQ(platform::DefaultRegistryFolder(), "/home/op/.config/morvex/");
    }
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(platform::DefaultRegistryFolder(), "/home/op/.config/morvex/");
}

}  // namespace
