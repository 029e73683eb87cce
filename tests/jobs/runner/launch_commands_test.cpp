// Programs and documents opened from a job (L41, L41.1) through the real spawning
// launcher: what starts, with which arguments, in which folder; documents reach the
// desktop's opener, here a recording xdg-open put first on the PATH.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/launch_commands.h"
#include "machine_job_fixture.h"
#include "platform/spawn_launcher.h"

namespace runnertest {
namespace {

// Each row pins one splitting rule. Blanks and tabs separate, and runs of them count once. Quotes
// group without separating, so a"b c"d stays the single argument ab cd. An empty pair of quotes
// still yields one empty argument, and an unclosed quote takes the rest of the text. Shell
// characters such as $, * and ; pass through as plain text.
TEST(LaunchParameters, SplitAtBlanksWithDoubleQuotesGrouping) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"one", {"one"}},
        {"one two\tthree", {"one", "two", "three"}},
        {"  one   two  ", {"one", "two"}},
        {"\"two words\" three", {"two words", "three"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"$HOME *.txt ; rm", {"$HOME", "*.txt", ";", "rm"}},
        {"\"open to the end", {"open to the end"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLaunchParameters(c.text), c.args) << c.text;
}

// Resolves symbolic links, because the folder printed by the recorder's pwd can be the physical
// path while the test holds the path as it was created. If realpath fails, the path comes back
// unchanged.
std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) != nullptr ? real : path;
}

class LaunchJobTest : public MachineJobTest {
protected:
    void SetUp() override {
        MachineJobTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked for here.
        if (HasFatalFailure()) return;
        platform::SetLauncher(&launcher_);
        ASSERT_EQ(::mkfifo(Pipe().c_str(), 0600), 0);
        // Opened before anything writes, so a writer never blocks.
        pipe_ = ::open(Pipe().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(pipe_, 0);
    }
    void TearDown() override {
        // The descriptor is still -1 when SetUp stopped before opening the pipe.
        if (pipe_ >= 0) ::close(pipe_);
        platform::SetLauncher(nullptr);
        // Only InstallOpener fills savedPath_, so a test that never changed the PATH leaves it
        // alone here.
        if (!savedPath_.empty()) ::setenv("PATH", savedPath_.c_str(), 1);
        MachineJobTest::TearDown();
    }

    std::string Pipe() const { return bin_.Path() + "/pipe"; }

    // A script that writes its folder and its arguments, one per line in brackets, into
    // the pipe.
    void WriteRecorder(const std::string& path) const {
        // The braces put all output behind one redirection, so the pipe is opened and closed once.
        // With one redirection per command, Received could take the gap after pwd for the end. The
        // quoted $@ keeps an argument with blanks in one piece.
        std::ofstream(path) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > "
                            << Pipe() << "\n";
        ::chmod(path.c_str(), 0755);
    }

    // A recording xdg-open first on the PATH.
    void InstallOpener() {
        WriteRecorder(bin_.Path() + "/xdg-open");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin_.Path() + ":" + savedPath_).c_str(), 1);
    }

    // What the started program wrote, once it has closed the pipe.
    std::string Received() {
        std::string received;
        for (;;) {
            pollfd ready = {pipe_, POLLIN, 0};
            // Waits up to 30 seconds for data or a writer's hang-up, so a program that never
            // starts fails the test instead of hanging it.
            if (::poll(&ready, 1, 30000) != 1) {
                ADD_FAILURE() << "the program never wrote";
                return received;
            }
            char buffer[256];
            const ssize_t count = ::read(pipe_, buffer, sizeof buffer);
            if (count > 0) {
                received.append(buffer, static_cast<size_t>(count));
            } else if (count == 0 && !received.empty()) {
                // A count of zero means no writer has the pipe open. Before the first byte that
                // only says the program has not written yet, and the loop polls again.
                return received;
            } else if (count < 0 && errno != EAGAIN) {
                return received;
            }
        }
    }

    platform::SpawnLauncher launcher_;
    // Kept apart from the job's program folder, so the pipe and the opener are never among the
    // files a job finds there.
    testing_support::TempFolder bin_;
    int pipe_ = -1;
    std::string savedPath_;
};

TEST_F(LaunchJobTest, WhatAFileStartsIsFoundAsTheLauncherFindsPrograms) {
    WriteRecorder(folder_.Path() + "/RUN.SH");
    WriteFile("NOTES.TXT", "notes\n");
    struct Case {
        std::string file;
        std::string parameters;
        std::string folder;
        std::string program;
        std::vector<std::string> args;
        std::string startFolder;
    };
    const std::string program = folder_.Path();
    // The files are upper case on disk, so run.sh and notes.txt also prove the lookup ignores
    // case. The executable script starts itself, while the plain document goes to xdg-open and
    // loses its parameters. A name not in the folder, like sh, stays bare. An empty folder means
    // the program folder.
    const Case cases[] = {
        {"run.sh", "a \"b c\"", "", program + "/RUN.SH", {"a", "b c"}, program},
        {"RUN.SH", "", "/tmp", program + "/RUN.SH", {}, "/tmp"},
        {"notes.txt", "ignored", "", "xdg-open", {program + "/NOTES.TXT"}, program},
        {"sh", "-c true", "", "sh", {"-c", "true"}, program},
        {"https://example.com/help", "", "", "xdg-open", {"https://example.com/help"}, program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ProgramLaunch launch;
        ASSERT_TRUE(ProgramLaunchFor(c.file, c.parameters, c.folder, launch));
        EXPECT_EQ(launch.program, c.program);
        EXPECT_EQ(launch.args, c.args);
        EXPECT_EQ(launch.folder, c.startFolder);
    }
    ProgramLaunch launch;
    EXPECT_FALSE(ProgramLaunchFor("", "", "", launch));
}

TEST_F(LaunchJobTest, L41_1StartsAScriptOfTheProgramFolderWithItsArgumentsInTheStartFolder) {
    WriteRecorder(folder_.Path() + "/RUN.SH");
    const std::string work = folder_.Path() + "/Work";
    ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
    // The quotes after P belong to the job line and do not group, so the text one two is split
    // into two arguments.
    ASSERT_EQ(RunLines("L41.1 C\"run.sh\" P\"one two\" D\"" + work + "\"\n"), 0);
    EXPECT_EQ(Received(), RealPath(work) + "\n[one]\n[two]\n");
}

TEST_F(LaunchJobTest, L41OfADocumentReachesTheDesktopsOpener) {
    InstallOpener();
    WriteFile("NOTES.TXT", "notes\n");
    // The second L41 names no file, and the job must still end without a line error.
    ASSERT_EQ(RunLines("L41 NOTES.TXT\nL41\n"), 0);
    // Only the first line is resolved, since it comes from pwd. The argument is the program
    // folder's path as the test holds it, joined with the name found on disk.
    EXPECT_EQ(Received(), RealPath(folder_.Path()) + "\n[" + folder_.Path() + "/NOTES.TXT]\n");
}

}  // namespace
}  // namespace runnertest
