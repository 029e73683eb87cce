// Program starts: names as the settings write them, argument vectors that no shell
// reads, and the child's current folder.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/spawn_launcher.h"
#include "temp_folder.h"

namespace {

using platform::ResolveProgram;
using platform::SpawnProgram;
using testing_support::ReadAll;
using testing_support::TempFolder;

// Gives the body a shell header and makes the file executable. An empty body is enough where a
// test just resolves the name.
std::string WriteScript(const TempFolder& folder, const std::string& name, const char* body) {
    const std::string path = folder.Write(name, std::string("#!/bin/sh\n") + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

// The temporary folder may be reached through a link, while the child's pwd can print the resolved
// path. When resolving fails, the path is returned as given.
std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) != nullptr ? real : path;
}

TEST(ResolveProgram, DropsExeAndLooksInTheFolder) {
    TempFolder folder;
    WriteScript(folder, "Knobwell", "");
    WriteScript(folder, "Tools/Curvemend", "");
    struct Case {
        std::string program;
        std::string expected;
    };
    // ".exe" is dropped in whatever case before the folder is searched with case ignored. A name
    // not found there comes back without it, so "notepad.exe" gives "notepad".
    const Case cases[] = {
        {"Knobwell.exe", folder / "Knobwell"},
        {"KNOBWELL.EXE", folder / "Knobwell"},
        {"Knobwell", folder / "Knobwell"},
        {"TOOLS\\CURVEMEND.exe", folder / "Tools/Curvemend"},
        {folder.Path() + "\\TOOLS\\Curvemend.Exe", folder / "Tools/Curvemend"},
        {"notepad.exe", "notepad"},
        {"/bin/true", "/bin/true"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveProgram(c.program, folder.Path()), c.expected) << c.program;
    }
}

// Settings upper-case program names: a bare name along PATH is found with case ignored,
// while a name PATH holds as written stays bare for the usual search.
TEST(ResolveProgram, AnUpperCasedBareNameIsFoundAlongPathWithCaseIgnored) {
    TempFolder tools;
    TempFolder elsewhere;
    WriteScript(tools, "Recorder", "");
    tools.Write("Plain", "not a program");
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (":" + tools.Path() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_EQ(ResolveProgram("RECORDER", elsewhere.Path()), tools / "Recorder");
    EXPECT_EQ(ResolveProgram("recorder.exe", elsewhere.Path()), tools / "Recorder");
    EXPECT_EQ(ResolveProgram("sh", elsewhere.Path()), "sh");
    // Plain matches with case ignored but has no execute permission, so it is passed over and the
    // name stays as written.
    EXPECT_EQ(ResolveProgram("PLAIN", elsewhere.Path()), "PLAIN") << "not executable";
    EXPECT_EQ(ResolveProgram("NOWHERE", elsewhere.Path()), "NOWHERE");
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST(SpawnProgram, ArgumentsReachTheProgramUntouched) {
    TempFolder folder;
    // The output name is relative, so the file lands in the child's current folder and proves
    // which one it is. Brackets around each argument make empty ones and inner spaces visible.
    WriteScript(folder, "Echo", "pwd > out.txt\nprintf '<%s>\\n' \"$@\" >> out.txt\n");
    // If a shell read these, several would create a file called "hacked" and "*" would expand to
    // file names.
    const std::vector<std::string> args = {
        "-wCNC", "two words", "; touch hacked", "$(touch hacked)", "`touch hacked`",
        "a'b\"c", "*", "x > hacked", "",
    };
    const pid_t pid = SpawnProgram("ECHO.EXE", args, folder.Path());
    ASSERT_GT(pid, 0);
    int status = 0;
    // The script has ended once this returns, so out.txt is complete when it is compared.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::string expected = RealPath(folder.Path()) + "\n";
    for (const std::string& arg : args) {
        expected += "<" + arg + ">\n";
    }
    EXPECT_EQ(ReadAll(folder / "out.txt"), expected);
    struct stat info;
    EXPECT_NE(::stat((folder / "hacked").c_str(), &info), 0);
}

TEST(SpawnProgram, FailureIsReported) {
    TempFolder folder;
    folder.Write("Plain", "#!/bin/sh\n");
    struct Case {
        const char* program;
        int error;
    };
    // A start that fails in the child must still reach the caller as -1 with the cause in errno:
    // no such file for an absent or empty name, no permission for a file that is not executable.
    const Case cases[] = {
        {"Absent.exe", ENOENT},
        {"Plain.exe", EACCES},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        // Cleared so that a value left by the previous case cannot pass for this one.
        errno = 0;
        EXPECT_EQ(SpawnProgram(c.program, {}, folder.Path()), -1) << c.program;
        EXPECT_EQ(errno, c.error) << c.program;
    }
}

// The started program writes into a pipe; the test waits for that, not for a time.
TEST(SpawnLauncher, StartsWithoutWaiting) {
    TempFolder folder;
    WriteScript(folder, "Notify", "printf '%s\\n' \"$1\" > pipe\n");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // Opened before the start and without blocking, since a blocking open would wait here for a
    // writer that is not yet running. With a reader in place the script's own open succeeds at
    // once. O_CLOEXEC keeps this end out of the child.
    const int fd = ::open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    platform::SpawnLauncher launcher;
    ASSERT_TRUE(launcher.Start("notify.exe", {"-wCNC"}, folder.Path()));
    std::string received;
    // The text may arrive in pieces, so reading goes on until the line end.
    while (received.find('\n') == std::string::npos) {
        pollfd ready = {fd, POLLIN, 0};
        // The 30 seconds are a limit for a broken start, not a delay: poll returns as soon as the
        // pipe has data or the writer closes.
        ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "the program never wrote";
        char buffer[64];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // Zero means the writer has closed its end, and EAGAIN that nothing is there yet, so the
        // loop polls again. Another error ends it, and the comparison below then fails.
        if (count > 0) {
            received.append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EAGAIN) {
            break;
        }
    }
    ::close(fd);
    EXPECT_EQ(received, "-wCNC\n");
    // Starting without waiting does not hide a failed start: an absent program still gives false.
    EXPECT_FALSE(launcher.Start("Absent.exe", {}, folder.Path()));
}

}  // namespace
