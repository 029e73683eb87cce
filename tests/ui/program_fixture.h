// The controller program itself, run as child processes on the offscreen screen: each
// child starts in a program folder of its own choosing with its own runtime folder and
// environment, and what it says on stderr is kept. The child runs on wall time, so every
// wait here is bounded in seconds.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "ui/application_fixture.h"

extern char** environ;

namespace uitest {

inline constexpr char kProgramLastStartLine[] = "Initializing operation log file...";

// How one child is started.
struct ProgramChild {
    std::string programFolder{};  // empty: the fixture's machine folder
    std::string runtimeFolder{};  // empty: the fixture's runtime folder
    std::vector<std::string> environment{};  // further NAME=value settings
    std::string job{};  // the job named on the command line, if any
};

class ProgramTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // A first start in this folder makes the position files, so the program's own
        // start asks nothing.
        MorvexApplication first(options_);
        ASSERT_TRUE(first.Start());
        first.Frame()->close();
        first.Exit();
        ResetController();
        ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
        std::filesystem::remove(folder_ / "machine/startup.log");
        std::filesystem::permissions(options_.startup.runtimeFolder, std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        for (pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        ApplicationTest::TearDown();
    }

    std::string MachineFolder() const { return folder_ / "machine"; }
    // A file of the fixture's machine folder, empty when there is none.
    std::string ReadFile(const char* name) const { return testing_support::ReadAll(MachineFolder() + "/" + name); }

    // Starts the program in the child's program folder; its stderr goes to
    // "<folder>/stderr.txt" of the test's folder, named by the child's pid.
    pid_t StartProgram(const ProgramChild& how = {}) {
        const std::string program = std::string(MORVEX_BIN_DIR) + "/morvex";
        const std::string folder = how.programFolder.empty() ? MachineFolder() : how.programFolder;
        const std::string runtime = how.runtimeFolder.empty() ? options_.startup.runtimeFolder : how.runtimeFolder;
        std::vector<std::string> settings = {
            "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime, "XDG_CONFIG_HOME=" + (folder_ / "config"),
            "HOME=" + folder_.Path(), "PATH=/usr/bin:/bin"};
        // A sanitizer build's child reports under the same options as the test.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name)) settings.push_back(std::string(name) + "=" + value);
        }
        settings.insert(settings.end(), how.environment.begin(), how.environment.end());
        std::vector<char*> environment;
        for (std::string& setting : settings) environment.push_back(setting.data());
        environment.push_back(nullptr);
        std::string job = how.job;
        char* argv[] = {const_cast<char*>(program.c_str()), job.empty() ? nullptr : job.data(), nullptr};
        const std::string errors = folder_ / ("stderr-" + std::to_string(children_.size()) + ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = -1;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        children_.push_back(child);
        errorFiles_.push_back(errors);
        return child;
    }

    // What the child said on stderr so far.
    std::string Errors(pid_t child) const {
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (children_[i] == child) return testing_support::ReadAll(errorFiles_[i]);
        }
        for (const auto& [pid, file] : endedErrorFiles_) {
            if (pid == child) return testing_support::ReadAll(file);
        }
        return {};
    }

    static std::string LastLogLine(const std::string& programFolder) {
        std::ifstream log(programFolder + "/startup.log");
        std::string line;
        std::string last;
        while (std::getline(log, line)) {
            last = line;
        }
        return last;
    }
    std::string LastLogLine() const { return LastLogLine(MachineFolder()); }

    // Waits for the program's start in `programFolder` (bounded; the child runs on wall
    // time).
    bool WaitForStart(const std::string& programFolder = {}) const {
        const std::string folder = programFolder.empty() ? MachineFolder() : programFolder;
        for (int round = 0; round < 2000; ++round) {
            if (LastLogLine(folder) == kProgramLastStartLine) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The child's exit status, or -1 when it has not ended in time.
    int WaitForEnd(pid_t child) {
        for (int round = 0; round < 2000; ++round) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                for (std::size_t i = 0; i < children_.size(); ++i) {
                    if (children_[i] != child) continue;
                    endedErrorFiles_.emplace_back(child, errorFiles_[i]);
                    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
                    errorFiles_.erase(errorFiles_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    std::vector<pid_t> children_;
    std::vector<std::string> errorFiles_;
    std::vector<std::pair<pid_t, std::string>> endedErrorFiles_;
};

}  // namespace uitest
