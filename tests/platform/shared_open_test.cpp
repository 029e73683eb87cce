// Shared opens: deny-write locking inside one process, and missing told from unreadable.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

using platform::OpenResult;
using testing_support::ReadAll;
using testing_support::TempFolder;

// Handles from OpenFileShared are closed through CloseFileShared, which also ends their lock.
// unique_ptr does not call this for a null handle.
struct ClosesFile {
    void operator()(FILE* file) const { CloseFileShared(file); }
};
using SharedFile = std::unique_ptr<FILE, ClosesFile>;

// A refused open gives an empty pointer. The lock lasts as long as the returned handle, so a call
// used directly inside an EXPECT releases it at the end of that statement.
SharedFile Open(const std::string& name, const char* mode, OpenResult* result = nullptr) {
    return SharedFile(OpenFileShared(name.c_str(), mode, result));
}

TEST(SharedOpen, SecondOpenFollowsDenyWriteRules) {
    struct Case {
        const char* first;
        const char* second;
        bool secondOpens;
    };
    // Readers share with readers. A mode that can write, including append and "r+", must be alone,
    // whether it comes first or second.
    const Case cases[] = {
        {"r", "rt", true},   {"rb", "r", true},   {"r", "w", false},   {"r", "at", false},
        {"r", "r+b", false}, {"wt", "r", false},  {"w", "w", false},   {"a", "r", false},
        {"r+b", "r", false}, {"a", "a", false},
    };
    TempFolder folder;
    const std::string name = folder.Write("job.tap", "G0 X1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        // Both handles close at the end of each round, so the next case starts with the file
        // unlocked.
        SharedFile first = Open(name, c.first);
        ASSERT_NE(first, nullptr);
        // Starts as Ok so that a refusal has to change it.
        OpenResult result = OpenResult::Ok;
        SharedFile second = Open(name, c.second, &result);
        EXPECT_EQ(second != nullptr, c.secondOpens);
        EXPECT_EQ(result, c.secondOpens ? OpenResult::Ok : OpenResult::Unreadable);
    }
}

TEST(SharedOpen, LockEndsWithClose) {
    TempFolder folder;
    const std::string name = folder.Write("CNC.POS", "1\n");
    SharedFile writer = Open(name, "w");
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(Open(name, "r"), nullptr);
    writer.reset();
    // The same open that was refused above works once the writer is closed, so the refusal came
    // from the lock.
    EXPECT_NE(Open(name, "r"), nullptr);
}

TEST(SharedOpen, RefusedWriterLeavesContentUntouched) {
    TempFolder folder;
    const std::string name = folder.Write("CNC.POS", "kept\n");
    SharedFile reader = Open(name, "rt");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(Open(name, "wt"), nullptr);
    // Mode "w" empties a file as it opens, so the lock must be checked before truncation;
    // otherwise a refused writer would already have destroyed the content.
    EXPECT_EQ(ReadAll(name), "kept\n");
}

TEST(SharedOpen, WriteTruncatesAndAppendKeeps) {
    TempFolder folder;
    const std::string name = folder.Write("startup.log", "old line\n");
    {
        // The inner scope closes the file, which writes out the buffered text before ReadAll
        // looks.
        SharedFile file = Open(name, "at");
        ASSERT_NE(file, nullptr);
        std::fputs("next\n", file.get());
    }
    EXPECT_EQ(ReadAll(name), "old line\nnext\n");
    {
        SharedFile file = Open(name, "wt");
        ASSERT_NE(file, nullptr);
        std::fputs("first\n", file.get());
    }
    EXPECT_EQ(ReadAll(name), "first\n");
}

TEST(SharedOpen, MissingOnlyWhenNothingIsThere) {
    TempFolder folder;
    folder.Write("plain.txt", "x");
    ::mkdir((folder / "folder.ini").c_str(), 0755);
    const std::string locked = folder.Write("locked.ini", "x");
    // Held until the end of the test, so the last checks also run against a locked file.
    SharedFile holder = Open(locked, "w");
    ASSERT_NE(holder, nullptr);
    struct Case {
        std::string name;
        const char* mode;
        OpenResult expected;
    };
    // Missing covers an absent file, an absent parent folder even when writing, and a path that
    // goes through a plain file. A folder, a locked file and an unknown mode give Unreadable,
    // because something is there.
    const Case cases[] = {
        {folder / "absent.ini", "r", OpenResult::Missing},
        {folder / "no/such/folder.ini", "r", OpenResult::Missing},
        {folder / "no/such/folder.ini", "w", OpenResult::Missing},
        {folder / "plain.txt/below", "r", OpenResult::Missing},
        {folder / "folder.ini", "r", OpenResult::Unreadable},
        {folder / "folder.ini", "w", OpenResult::Unreadable},
        {locked, "r", OpenResult::Unreadable},
        {folder / "plain.txt", "q", OpenResult::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.mode);
        OpenResult result = OpenResult::Ok;
        EXPECT_EQ(Open(c.name, c.mode, &result), nullptr);
        EXPECT_EQ(result, c.expected);
    }
    // Existence is told without opening, so a folder and a locked file both count although neither
    // could be opened above.
    EXPECT_TRUE(platform::PathExists(folder / "folder.ini"));
    EXPECT_TRUE(platform::PathExists(locked));
}

TEST(SharedOpen, UpperCaseNameFindsMixedCaseFile) {
    TempFolder folder;
    folder.Write("Macros/Sub/Probe.Tap", "G31\n");
    // The name goes through the same case-ignoring resolution as ResolvePath, here with an
    // absolute path and backslashes.
    SharedFile file = Open(folder.Path() + "\\MACROS\\SUB\\PROBE.TAP", "r");
    ASSERT_NE(file, nullptr);
    std::string line;
    ASSERT_TRUE(platform::ReadLine(file.get(), line));
    EXPECT_EQ(line, "G31");
}

TEST(SharedOpen, AmbiguousNameIsNeitherOpenedNorCreated) {
    TempFolder folder;
    folder.Write("cnc.mac", "a");
    folder.Write("CNC.mac", "b");
    // Two files fit "Cnc.Mac" and neither is exact. Reading must not pick one, and writing must
    // not add a third spelling beside them.
    for (const char* mode : {"r", "w"}) {
        OpenResult result = OpenResult::Ok;
        EXPECT_EQ(Open(folder / "Cnc.Mac", mode, &result), nullptr) << mode;
        EXPECT_EQ(result, OpenResult::Unreadable) << mode;
    }
    struct stat info;
    // stat takes the exact spelling, so it shows whether a new file appeared; a shared open would
    // match the other two.
    EXPECT_NE(::stat((folder / "Cnc.Mac").c_str(), &info), 0);
    EXPECT_EQ(ReadAll(folder / "cnc.mac"), "a");
    EXPECT_EQ(ReadAll(folder / "CNC.mac"), "b");
}

TEST(SharedOpen, NewFileTakesTheNameAsGiven) {
    TempFolder folder;
    SharedFile file = Open(folder / "NEW.POS", "w");
    ASSERT_NE(file, nullptr);
    file.reset();
    struct stat info;
    // Checked with stat because a shared open would also find the file under another case.
    EXPECT_EQ(::stat((folder / "NEW.POS").c_str(), &info), 0);
}

}  // namespace
