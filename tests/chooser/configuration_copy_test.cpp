// The copy of a configuration over the program folder: files land on the existing
// file's name whatever its case, folders are made, nothing else is touched, links and
// special files are left behind, and whatever could not be copied is named.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "chooser/core/configuration_copy.h"
#include "chooser_fixture.h"

namespace choosertest {
namespace {

using rigsel::CopyConfiguration;
using rigsel::CopyReport;
using Strings = std::vector<std::string>;

// Copies Rigsel/Router over the program folder that contains it. The configuration is not created
// here, so a test that writes none exercises the missing-folder case.
CopyReport CopyRouter(const ProgramFolder& folder) {
    return CopyConfiguration(folder / "Rigsel/Router", folder.Path());
}

TEST(ConfigurationCopy, ReplacesByNameWithoutRegardToCaseAndKeepsTheRest) {
    ProgramFolder folder;
    folder.WriteConfig("Router", "MORVEX.INI", "router settings\n");
    folder.WriteConfig("Router", "CncScrn.ini", "router screen\n");
    folder.WriteConfig("Router", "LANGUAGE/DE/MISC.INI", "misc\n");
    folder.WriteConfig("Router", "Macros/Sub/Deep/ONE.MAC", "one\n");
    // These spellings differ from the configuration's on purpose: MORVEX.INI has to land in
    // morvex.ini, and Macros/ has to merge into macros/ beside keep.mac.
    folder.Write("morvex.ini", "old settings\n");
    folder.Write("CNC.POS", "position\n");
    folder.Write("macros/keep.mac", "kept\n");

    const CopyReport report = CopyRouter(folder);
    EXPECT_TRUE(report.Ok()) << ::testing::PrintToString(report.failed);

    EXPECT_EQ(ReadAll(folder / "morvex.ini"), "router settings\n");
    EXPECT_EQ(ReadAll(folder / "CncScrn.ini"), "router screen\n");
    EXPECT_EQ(ReadAll(folder / "LANGUAGE/DE/MISC.INI"), "misc\n");
    EXPECT_EQ(ReadAll(folder / "macros/Sub/Deep/ONE.MAC"), "one\n");
    EXPECT_EQ(ReadAll(folder / "CNC.POS"), "position\n");
    EXPECT_EQ(ReadAll(folder / "macros/keep.mac"), "kept\n");
    // One spelling of each name, no temporary files left, the configuration unchanged.
    const Strings outside = {"CNC.POS",
                             "CncScrn.ini",
                             "LANGUAGE/",
                             "LANGUAGE/DE/",
                             "LANGUAGE/DE/MISC.INI",
                             "Rigsel/",
                             "macros/",
                             "macros/Sub/",
                             "macros/Sub/Deep/",
                             "macros/Sub/Deep/ONE.MAC",
                             "macros/keep.mac",
                             "morvex.ini"};
    // Tree sorts by byte value, capitals before small letters, so the expected list must keep that
    // order: "macros/Sub/" comes before "macros/keep.mac".
    Strings tree = folder.Tree();
    // Drops what lies below Rigsel/ but keeps the folder's own entry, so the comparison covers
    // just what the copy could have changed outside the configuration.
    std::erase_if(
        tree, [](const std::string& e) { return e.rfind("Rigsel/", 0) == 0 && e != "Rigsel/"; });
    EXPECT_EQ(tree, outside);
    EXPECT_EQ(ReadAll(folder / "Rigsel/Router/MORVEX.INI"), "router settings\n");
}

TEST(ConfigurationCopy, BinaryAndEmptyFilesKeepTheirBytes) {
    ProgramFolder folder;
    std::string bytes;
    // Since 7 and 256 share no factor, the pattern runs through all 256 byte values before it
    // repeats, zero bytes and line ends included. A copy made as text or cut at a zero byte would
    // show.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    folder.WriteConfig("Router", "bitmaps/splash.bmp", bytes);
    folder.WriteConfig("Router", "EMPTY.TXT", "");
    // Writing a file makes its folder; removing the file again leaves an empty folder, which the
    // copy must still create.
    folder.WriteConfig("Router", "EMPTYDIR/.keep", "");
    std::filesystem::remove(folder / "Rigsel/Router/EMPTYDIR/.keep");
    // The old content is longer than the new, so a copy that did not shorten the file would leave
    // old bytes behind.
    folder.Write("EMPTY.TXT", "was not empty");

    EXPECT_TRUE(CopyRouter(folder).Ok());
    EXPECT_EQ(ReadAll(folder / "bitmaps/splash.bmp"), bytes);
    EXPECT_EQ(ReadAll(folder / "EMPTY.TXT"), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "EMPTYDIR"));
}

TEST(ConfigurationCopy, LinksAndSpecialFilesAreNeitherFollowedNorCopied) {
    ProgramFolder folder;
    folder.WriteConfig("Router", "MORVEX.INI", "router\n");
    // The link targets exist and are readable, so a copy that followed the links would have
    // something to bring over.
    folder.Write("secret/KEY.TXT", "secret\n");
    const std::string config = folder / "Rigsel/Router";
    ASSERT_EQ(::symlink((folder / "secret/KEY.TXT").c_str(), (config + "/LINKED.INI").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "secret").c_str(), (config + "/LINKEDDIR").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (config + "/DANGLING").c_str()), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here: a copy that
    // tried to read it would hang rather than fail.
    ASSERT_EQ(::mkfifo((config + "/PIPE").c_str(), 0644), 0);

    // Entries left behind for being links or pipes do not count as failures, so the report stays
    // Ok.
    EXPECT_TRUE(CopyRouter(folder).Ok());
    EXPECT_EQ(ReadAll(folder / "MORVEX.INI"), "router\n");
    for (const char* name : {"LINKED.INI", "LINKEDDIR", "DANGLING", "PIPE"}) {
        // symlink_status looks at the entry itself. Following the link instead would report a
        // copied DANGLING as absent and hide the mistake.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / name)))
            << name;
    }
}

// A copied file carries its source's permission bits, whether it is new or replaces a
// file of other bits: a script stays runnable, a private file stays private.
TEST(ConfigurationCopy, ACopiedFileKeepsItsSourcesPermissionBits) {
    struct Case {
        const char* name;
        mode_t source;
        int replaced;  // the program folder's file before the copy; -1: none
    };
    const Case cases[] = {
        {"START.SH", 0755, -1},
        {"OLD.SH", 0755, 0644},
        {"PRIVATE.INI", 0600, 0644},
        {"PLAIN.INI", 0644, 0755},
    };
    ProgramFolder folder;
    for (const Case& c : cases) {
        // The bits are set by chmod after the file is written, so the process's umask cannot alter
        // what the test expects.
        ASSERT_EQ(::chmod(folder.WriteConfig("Router", c.name, "x\n").c_str(), c.source), 0);
        if (c.replaced >= 0) {
            ASSERT_EQ(::chmod(folder.Write(c.name, "old\n").c_str(), static_cast<mode_t>(c.replaced)), 0);
        }
    }
    ASSERT_TRUE(CopyRouter(folder).Ok());
    for (const Case& c : cases) {
        struct stat info {};
        ASSERT_EQ(::stat((folder / c.name).c_str(), &info), 0) << c.name;
        // The mask removes the file type from st_mode and keeps the permission bits along with
        // set-user-ID, set-group-ID and sticky, so an extra special bit would fail too.
        EXPECT_EQ(info.st_mode & 07777, c.source) << c.name;
        EXPECT_EQ(ReadAll(folder / c.name), "x\n") << c.name;
    }
}

// The destination's own links are the program folder's business: a file lands on what
// its link points at, and the link stays.
TEST(ConfigurationCopy, ALinkInTheProgramFolderStaysALink) {
    ProgramFolder folder;
    folder.WriteConfig("Router", "MORVEX.INI", "router\n");
    folder.Write("shared/MORVEX.INI", "old\n");
    // The target is relative and is resolved from the link's own folder, so it names
    // shared/MORVEX.INI inside the program folder.
    ASSERT_EQ(::symlink("shared/MORVEX.INI", (folder / "MORVEX.INI").c_str()), 0);
    EXPECT_TRUE(CopyRouter(folder).Ok());
    // Renaming a finished file onto the link's name would turn it into a plain file and leave the
    // shared one old; both checks together rule that out.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "MORVEX.INI"));
    EXPECT_EQ(ReadAll(folder / "shared/MORVEX.INI"), "router\n");
}

// Clashes with what the program folder holds: each is named in the report, skipped with
// its contents, and the rest of its level is still copied. These hold for root as well.
TEST(ConfigurationCopy, WhatCannotBeCopiedIsNamedAndTheRestIsCopied) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> config;  // name, bytes ("/" = folder)
        std::vector<std::pair<std::string, std::string>> program;
        Strings failed;
        std::vector<std::pair<std::string, std::string>> after;  // program folder file, bytes
        const char* readOnly = nullptr;  // a program folder file stripped of its write bits
    };
    // Failed names are relative to the configuration and use its spelling, not the program
    // folder's: "LANGUAGE/" is reported although the file in the way is called "language". A
    // folder carries a closing slash. A nested clash names just the folder concerned, so
    // LANGUAGE/EN is still copied when LANGUAGE/DE/ fails.
    const Case cases[] = {
        {"a file whose name is a folder there",
         {{"macros", "file"}, {"ZZ.INI", "zz"}},
         {{"MACROS/keep.mac", "kept"}},
         {"macros"},
         {{"MACROS/keep.mac", "kept"}, {"ZZ.INI", "zz"}}},
        {"a folder whose name is a file there",
         {{"LANGUAGE/DE/MISC.INI", "misc"}, {"A.INI", "a"}, {"Z.INI", "z"}},
         {{"language", "a file"}},
         {"LANGUAGE/"},
         {{"language", "a file"}, {"A.INI", "a"}, {"Z.INI", "z"}}},
        {"a nested folder whose name is a file there",
         {{"LANGUAGE/DE/MISC.INI", "misc"}, {"LANGUAGE/EN/MISC.INI", "en"}},
         {{"LANGUAGE/DE", "a file"}},
         {"LANGUAGE/DE/"},
         {{"LANGUAGE/DE", "a file"}, {"LANGUAGE/EN/MISC.INI", "en"}}},
        {"a file without any write permission",
         {{"CNC.POS", "new"}, {"MORVEX.INI", "router"}},
         {{"CNC.POS", "read-only"}},
         {"CNC.POS"},
         {{"CNC.POS", "read-only"}, {"MORVEX.INI", "router"}},
         "CNC.POS"},
        {"a name with a backslash would land elsewhere",
         {{"..\\..\\ESCAPE.INI", "out"}, {"MORVEX.INI", "router"}},
         {},
         {"..\\..\\ESCAPE.INI"},
         {{"MORVEX.INI", "router"}}},
        {"a name two files answer to case-blind",
         {{"MORVEX.INI", "router"}},
         {{"morvex.ini", "one"}, {"Morvex.Ini", "two"}},
         {"MORVEX.INI"},
         {{"morvex.ini", "one"}, {"Morvex.Ini", "two"}}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        for (const auto& [name, bytes] : c.config) folder.WriteConfig("Router", name, bytes);
        // The case with morvex.ini and Morvex.Ini needs a file system that tells case apart;
        // otherwise the second write would replace the first.
        for (const auto& [name, bytes] : c.program) folder.Write(name, bytes);
        // The write bits go after the content is written. Root can open such a file for writing
        // anyway, so under root this case depends on the copy looking at the bits itself.
        if (c.readOnly != nullptr) {
            ::chmod((folder / c.readOnly).c_str(), 0444);
        }
        // Tree records names, not contents, so the later comparison finds entries added to or
        // removed from the configuration.
        const Strings before = folder.Tree("Rigsel");
        const CopyReport report = CopyRouter(folder);
        // The whole list is compared, so an extra, missing or differently spelled name fails as
        // well.
        EXPECT_EQ(report.failed, c.failed) << c.what;
        for (const auto& [name, bytes] : c.after) {
            EXPECT_EQ(ReadAll(folder / name), bytes) << c.what << ": " << name;
        }
        EXPECT_EQ(folder.Tree("Rigsel"), before) << c.what << ": the configuration is untouched";
        // No case puts a name with a leading dot into the program folder, so one found outside
        // Rigsel/ was left by the copy.
        for (const std::string& entry : folder.Tree()) {
            const std::string name = std::filesystem::path(entry).filename().string();
            if (entry.rfind("Rigsel/", 0) == 0) continue;
            EXPECT_NE(name.rfind('.', 0), 0u) << c.what << ": a temporary file was left: " << entry;
        }
        // This is where the name would land if its backslashes were read as folder separators.
        EXPECT_FALSE(std::filesystem::exists(folder / "../../ESCAPE.INI")) << c.what;
    }
}

TEST(ConfigurationCopy, AMissingConfigurationIsNamedWhole) {
    ProgramFolder folder;
    folder.Write("MORVEX.INI", "kept");
    const CopyReport report = CopyRouter(folder);
    // With no configuration to be relative to, the report holds the full source path as it was
    // passed in.
    EXPECT_EQ(report.failed, Strings{folder / "Rigsel/Router"});
    EXPECT_EQ(ReadAll(folder / "MORVEX.INI"), "kept");
}

TEST(ConfigurationCopy, PathKinds) {
    ProgramFolder folder;
    folder.Write("File.txt", "x");
    folder.MakeFolder("Folder");
    // Neither spelling equals "Twice", so looking it up finds two equally good matches.
    folder.Write("twice", "1");
    folder.Write("TWICE", "2");
    ASSERT_EQ(::symlink("Folder", (folder / "LinkToFolder").c_str()), 0);
    struct Case {
        const char* name;
        int kind;
    };
    // Kinds are 1 for a file, 2 for a folder, 0 for nothing there and -1 for a name that two
    // entries match. A link to a folder counts as a folder, a closing slash is accepted, and a
    // path that continues below a file is 0, not an error.
    const Case cases[] = {
        {"File.txt", 1},       {"FILE.TXT", 1},      {"Folder", 2},
        {"FOLDER/", 2},        {"LinkToFolder", 2},  {"missing", 0},
        {"File.txt/below", 0}, {"missing/below", 0}, {"Twice", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rigsel::GetPathKind(folder / c.name), c.kind) << c.name;
    }
}

}  // namespace
}  // namespace choosertest
