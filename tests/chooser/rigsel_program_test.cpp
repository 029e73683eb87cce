// The chooser as a program, started as a child process: whenever there is nothing to
// offer it ends by itself, without a window and so without needing a display at all.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "chooser_fixture.h"

namespace choosertest {
namespace {

using namespace std::chrono_literals;

struct Ended {
    int status = -1;  // exit status; -1 when it did not end in time
    std::string errors;
};

// Starts rigsel with `arguments` and an environment with no display in it, so any attempt
// to open a window ends the child with a failure instead of a status the test expects.
Ended RunRigselProgram(const std::vector<std::string>& arguments, const std::string& errorFile,
                       bool offscreen) {
    static const testing_support::TempFolder runtime;
    ::chmod(runtime.Path().c_str(), 0700);
    const std::string program = std::string(MORVEX_BIN_DIR) + "/rigsel";
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.Path(),
                                         "QT_QPA_PLATFORM=xcb"};
    if (offscreen) settings.back() = "QT_QPA_PLATFORM=offscreen";
    // A sanitizer build's child reports under the same options as the test.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            settings.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> environment;
    for (std::string& setting : settings) environment.push_back(setting.data());
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    Ended ended;
    if (spawned != 0) return ended;
    for (int round = 0; round < 1000; ++round) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ended.errors = ReadAll(errorFile);
            return ended;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return ended;
}

TEST(RigselProgram, EndsByItselfWhenThereIsNothingToOffer) {
    ProgramFolder folder;
    folder.Write("MORVEX.INI", "settings\n");
    folder.Write("Rigsel/NOTES.TXT", "notes\n");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        bool offscreen;  // false: no screen the toolkit could open
        int status;
        const char* error;  // a text stderr must hold, or null for none at all
    };
    const Case cases[] = {
        {"no argument", {}, false, 0, nullptr},
        {"an empty argument", {""}, false, 0, nullptr},
        {"a program folder without configurations", {folder.Path()}, true, 0, nullptr},
        {"a missing program folder", {folder / "missing"}, true, 1, "no program folder"},
    };
    for (const Case& c : cases) {
        const Ended ended = RunRigselProgram(c.arguments, folder / "stderr.txt", c.offscreen);
        EXPECT_EQ(ended.status, c.status) << c.what << "; stderr: " << ended.errors;
        if (c.error == nullptr) {
            EXPECT_EQ(ended.errors, "") << c.what;
        } else {
            EXPECT_NE(ended.errors.find(c.error), std::string::npos)
                << c.what << ": " << ended.errors;
        }
        std::filesystem::remove(folder / "stderr.txt");
    }
    EXPECT_EQ(folder.Tree(),
              (std::vector<std::string>{"MORVEX.INI", "Rigsel/", "Rigsel/NOTES.TXT"}));
    EXPECT_EQ(ReadAll(folder / "MORVEX.INI"), "settings\n");
}

}  // namespace
}  // namespace choosertest
