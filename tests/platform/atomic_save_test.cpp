// Saves through a temporary file: the old file survives every failure, and the new
// content lands on the existing file's real name.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "temp_folder.h"

namespace {

using platform::SaveFileAtomic;
using testing_support::ReadAll;
using testing_support::TempFolder;

// Runs SaveFileAtomic on real folders and checks what is left on disk: contents, number of
// entries, links and permission bits. A test hands over a writer callback that fills the FILE* it
// is given, then reads the folder back. WriteText is the usual body of that callback, and its
// result becomes the callback's answer, so a failed fputs reports a failed write. Counting entries
// finds a leftover temporary file that a look at the contents alone would miss.
bool WriteText(FILE* file, const char* text) {
    return std::fputs(text, file) >= 0;
}

// Counts direct entries only: directory_iterator skips "." and ".." and does not descend. A link
// counts as an entry of its own.
size_t EntryCount(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(AtomicSave, CreatesAndReplaces) {
    TempFolder folder;
    const std::string name = folder / "SPOS.POS";
    ASSERT_TRUE(SaveFileAtomic(name, [](FILE* f) { return WriteText(f, "first\n"); }));
    EXPECT_EQ(ReadAll(name), "first\n");
    // The first save had nothing to replace; this one meets an existing file, and the count of 1
    // below covers both saves.
    ASSERT_TRUE(SaveFileAtomic(name, [](FILE* f) { return WriteText(f, "second\n"); }));
    EXPECT_EQ(ReadAll(name), "second\n");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicSave, FailedWriterLeavesOldFileAndNoTemporary) {
    TempFolder folder;
    const std::string name = folder.Write("CNC.POS", "old content\n");
    // The writer puts out text before it reports failure, so the save has to give up with part of
    // the new content already written.
    const bool saved = SaveFileAtomic(name, [](FILE* f) {
        WriteText(f, "half of the new");
        return false;
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(name), "old content\n");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(AtomicSave, LandsOnTheExistingRealName) {
    TempFolder folder;
    folder.Write("Data/Cnc.Pos", "old\n");
    // The name asked for differs from the one on disk in letter case and uses backslashes.
    ASSERT_TRUE(SaveFileAtomic(folder.Path() + "\\DATA\\CNC.POS",
                               [](FILE* f) { return WriteText(f, "new\n"); }));
    EXPECT_EQ(ReadAll(folder / "Data/Cnc.Pos"), "new\n");
    // A second file CNC.POS beside Cnc.Pos would make this 2.
    EXPECT_EQ(EntryCount(folder / "Data"), 1u);
}

TEST(AtomicSave, KeepsPermissionsAndLinks) {
    TempFolder folder;
    const std::string real = folder.Write("real.pos", "old\n");
    ::chmod(real.c_str(), 0640);
    // The target is relative, so it resolves inside the temporary folder that holds the link.
    ASSERT_EQ(::symlink("real.pos", (folder / "link.pos").c_str()), 0);
    ASSERT_TRUE(SaveFileAtomic(folder / "link.pos", [](FILE* f) { return WriteText(f, "new\n"); }));
    // A rename straight onto link.pos would turn the link into a plain file; is_symlink does not
    // follow the link, so it would notice.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.pos"));
    EXPECT_EQ(ReadAll(real), "new\n");
    struct stat info;
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits, including
    // setuid, setgid and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file without write permission is kept as it is, also through a link and also for
// root, whom the permission bits do not stop.
TEST(AtomicSave, ReadOnlyFileIsLeftAsItWas) {
    struct Case {
        const char* name;
        mode_t mode;
        bool throughLink;
    } cases[] = {
        {"r--r--r--", 0444, false},
        {"r--------", 0400, false},
        {"r-xr-xr-x through a link", 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string real = folder.Write("CNC.POS", "old content\n");
        ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
        std::string name = real;
        if (c.throughLink) {
            name = folder / "link.pos";
            ASSERT_EQ(::symlink("CNC.POS", name.c_str()), 0);
        }
        // Shows that the refusal comes before the writer is called, not after its output is thrown
        // away.
        bool written = false;
        EXPECT_FALSE(SaveFileAtomic(name, [&written](FILE* f) {
            written = true;
            return WriteText(f, "new\n");
        }));
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(real), "old content\n");
        struct stat info;
        ASSERT_EQ(::stat(real.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        // The linked case holds two entries, the file and the link to it; one more would be a
        // leftover temporary.
        EXPECT_EQ(EntryCount(folder.Path()), c.throughLink ? 2u : 1u);
    }
}

TEST(AtomicSave, ReaderOfTheOldFileKeepsReadingIt) {
    TempFolder folder;
    const std::string name = folder.Write("CNC.TMP", "old line\n");
    // The reader opens the file before the save, so its stream must stay on the old content while
    // the name moves on to the new.
    FILE* reader = OpenFileShared(name.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(SaveFileAtomic(name, [](FILE* f) { return WriteText(f, "new line\n"); }));
    std::string line;
    EXPECT_TRUE(platform::ReadLine(reader, line));
    // ReadLine hands the line back without its newline.
    EXPECT_EQ(line, "old line");
    CloseFileShared(reader);
    EXPECT_EQ(ReadAll(name), "new line\n");
}

TEST(AtomicSave, RefusesWhatItCannotReplace) {
    TempFolder folder;
    folder.Write("pos.a", "a");
    folder.Write("POS.A", "b");
    ::mkdir((folder / "taken").c_str(), 0755);
    const auto write = [](FILE* f) { return WriteText(f, "x"); };
    EXPECT_FALSE(SaveFileAtomic(folder / "no/such/folder/CNC.POS", write));
    EXPECT_FALSE(SaveFileAtomic(folder / "taken", write));
    // Pos.A matches neither file exactly and both when case is ignored, so there is no single real
    // name to land on.
    EXPECT_FALSE(SaveFileAtomic(folder / "Pos.A", write));
    EXPECT_FALSE(SaveFileAtomic(folder / "empty", nullptr));
    EXPECT_EQ(ReadAll(folder / "pos.a"), "a");
    EXPECT_EQ(ReadAll(folder / "POS.A"), "b");
    // The three entries are pos.a, POS.A and the folder "taken"; a refused save adds nothing, not
    // even for the free name "empty".
    EXPECT_EQ(EntryCount(folder.Path()), 3u);
}

}  // namespace
