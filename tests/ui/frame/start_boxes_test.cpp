// Starts that cannot go on, on the offscreen screen with the real boxes: each ends on its
// one box, before any question that would only lead to it, and startup.log names the step.
#include <filesystem>
#include <fstream>

#include "ui/application_fixture.h"
#include "ui/box_recorder.h"

namespace uitest {
namespace {

class StartBoxesTest : public ApplicationTest {
protected:
    std::string LastStartLogLine() {
        std::ifstream log(folder_ / "machine/startup.log");
        std::string line;
        std::string last;
        while (std::getline(log, line)) last = line;
        return last;
    }
};

TEST_F(StartBoxesTest, AStartThatCannotGoOnEndsOnItsOneBox) {
    const struct {
        const char* what;
        const char* missingFile;  // taken away from the program folder
        bool temporaryIsFolder;   // CNC.TMP cannot be opened as a file
        const char* box;
        const char* lastLogLine;
    } cases[] = {
        // No card either: the question of demo mode would come first and lead nowhere.
        {"settings file missing", "MORVEX.INI", false,
         "Could not find configuration file Morvex.ini.\nThe program will not run without this file.",
         "Checking for demo mode and valid timer card setup..."},
        {"temporary program that cannot be opened", nullptr, true,
         "Could not open the temporary program file CNC.TMP.\n"
         "Check that the program folder can be written and that no other program uses it.",
         "Opening temporary files..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.missingFile != nullptr) std::filesystem::remove(folder_ / "machine/" + c.missingFile);
        if (c.temporaryIsFolder) std::filesystem::create_directory(folder_ / "machine/CNC.TMP");
        BoxRecorder boxes;
        MorvexApplication application(options_);
        EXPECT_FALSE(application.Start());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.box});
        EXPECT_EQ(LastStartLogLine(), c.lastLogLine);
        application.Exit();
    }
}

}  // namespace
}  // namespace uitest
