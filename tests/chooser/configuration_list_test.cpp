// Which configurations a program folder offers: the real sub-folders of its "Rigsel"
// folder, sorted without regard to case; files, links and a missing or empty folder
// offer none.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "chooser/core/configuration_list.h"
#include "chooser_fixture.h"

namespace choosertest {
namespace {

using rigsel::ConfigurationList;
using Status = ConfigurationList::Status;

TEST(ConfigurationList, OffersTheSubFoldersSortedWithoutRegardToCase) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;  // relative to the program folder
        std::vector<std::string> files;
        Status status;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"folders only, sorted case-blind",
         {"Rigsel/Router", "Rigsel/plasma", "Rigsel/Laser"},
         {"Rigsel/NOTES.TXT"},
         Status::Listed,
         {"Laser", "plasma", "Router"}},
        {"names that differ only in case keep a fixed order",
         {"Rigsel/router", "Rigsel/Router", "Rigsel/ROUTER"},
         {},
         Status::Listed,
         {"ROUTER", "Router", "router"}},
        {"the folder's own name is found case-blind",
         {"RIGSEL/Mill"},
         {},
         Status::Listed,
         {"Mill"}},
        {"files directly in Rigsel are never offered",
         {"Rigsel"},
         {"Rigsel/MORVEX.INI"},
         Status::None,
         {}},
        {"no Rigsel folder", {"LANGUAGE"}, {"MORVEX.INI"}, Status::None, {}},
        {"Rigsel is a file", {}, {"Rigsel"}, Status::None, {}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        for (const std::string& name : c.folders) folder.MakeFolder(name);
        for (const std::string& name : c.files) folder.Write(name, "x");
        const ConfigurationList list = rigsel::ListConfigurations(folder.Path());
        EXPECT_EQ(list.status, c.status) << c.what;
        EXPECT_EQ(list.names, c.names) << c.what;
    }
}

TEST(ConfigurationList, LinksInRigselAreNotConfigurations) {
    ProgramFolder folder;
    folder.MakeFolder("Rigsel/Router");
    folder.MakeFolder("elsewhere");
    ASSERT_EQ(::symlink((folder / "elsewhere").c_str(), (folder / "Rigsel/Linked").c_str()), 0);
    const ConfigurationList list = rigsel::ListConfigurations(folder.Path());
    EXPECT_EQ(list.names, std::vector<std::string>{"Router"});
}

TEST(ConfigurationList, AMissingProgramFolderIsNotAnEmptyOne) {
    ProgramFolder folder;
    EXPECT_EQ(rigsel::ListConfigurations(folder / "no such folder").status,
              Status::NoProgramFolder);
    EXPECT_EQ(rigsel::ListConfigurations("").status, Status::NoProgramFolder);
    folder.Write("a file", "x");
    EXPECT_EQ(rigsel::ListConfigurations(folder / "a file").status, Status::NoProgramFolder);
}

// The listing of `folder` as a user without root's right to read every folder: root
// lists in a child that has become the unprivileged user "nobody" (65534). The child
// reports the status, plus 16 when it listed a name, as its exit code; -1 when it could
// not run.
int ListAsUnprivileged(const std::string& folder) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0)) {
            ::_exit(99);
        }
        const ConfigurationList list = rigsel::ListConfigurations(folder);
        ::_exit(static_cast<int>(list.status) + (list.names.empty() ? 0 : 16));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ConfigurationList, AnUnreadableRigselFolderIsReportedNotTakenAsEmpty) {
    ProgramFolder folder;
    folder.MakeFolder("Rigsel/Router");
    // The unprivileged lister must reach the program folder, only "Rigsel" is shut.
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod((folder / "Rigsel").c_str(), 0);
    const int listed = ListAsUnprivileged(folder.Path());
    ::chmod((folder / "Rigsel").c_str(), 0755);
    EXPECT_EQ(listed, static_cast<int>(Status::Unreadable)) << "status + 16 when names were listed";
}

TEST(ConfigurationList, TheSampleFolderOffersItsTwoRouters) {
    const ConfigurationList list =
        rigsel::ListConfigurations(MORVEX_SOURCE_DIR "/examples/machine");
    EXPECT_EQ(list.status, Status::Listed);
    EXPECT_EQ(list.names, (std::vector<std::string>{"Router 600x400", "Router XL 1200x800"}));
}

}  // namespace
}  // namespace choosertest
