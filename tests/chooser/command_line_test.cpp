// The program folder from the command line: the first argument, taken whole.
#include <gtest/gtest.h>

#include "chooser/core/command_line.h"

namespace {

TEST(ChooserCommandLine, TheFirstArgumentIsTheProgramFolderWhole) {
    struct Case {
        std::vector<const char*> arguments;  // after the program's name
        const char* folder;
    };
    // An empty first argument still counts as the first: {"", "/b"} gives "" and does not fall
    // through to "/b". Leading blanks and tabs stay part of the path.
    const Case cases[] = {
        {{}, ""},
        {{""}, ""},
        {{"/home/cnc"}, "/home/cnc"},
        {{"relative/machine"}, "relative/machine"},
        {{" \t/lead blank"}, " \t/lead blank"},
        {{"/a", "/b"}, "/a"},
        {{"", "/b"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"rigsel"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // The count is taken before the closing null is added, as main receives it: for {"/a",
        // "/b"} argc is 3 while the vector ends up with four entries.
        const int argc = static_cast<int>(argv.size());
        argv.push_back(nullptr);
        EXPECT_EQ(rigsel::BaseFolderFromArguments(argc, argv.data()), c.folder)
            << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
