// Which configurations a program folder offers: the real sub-folders of its "Rigsel"
// folder, sorted without regard to case; files, links and a missing or empty folder
// offer none.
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

// Permission bits do not stop root, so the test needs another user to mean anything.
TEST(ConfigurationList, AnUnreadableRigselFolderIsReportedNotTakenAsEmpty) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    ProgramFolder folder;
    folder.MakeFolder("Rigsel/Router");
    ::chmod((folder / "Rigsel").c_str(), 0);
    const ConfigurationList list = rigsel::ListConfigurations(folder.Path());
    ::chmod((folder / "Rigsel").c_str(), 0755);
    EXPECT_EQ(list.status, Status::Unreadable);
    EXPECT_TRUE(list.names.empty());
}

TEST(ConfigurationList, TheSampleFolderOffersItsTwoRouters) {
    const ConfigurationList list =
        rigsel::ListConfigurations(MORVEX_SOURCE_DIR "/examples/machine");
    EXPECT_EQ(list.status, Status::Listed);
    EXPECT_EQ(list.names, (std::vector<std::string>{"Router 600x400", "Router XL 1200x800"}));
}

}  // namespace
}  // namespace choosertest
