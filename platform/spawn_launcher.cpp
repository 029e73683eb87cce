// Program starts through posix_spawn.
#include "platform/spawn_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <thread>

#include "platform/files.h"

// Turns a program name into a file and starts it as a child process with posix_spawn.
// SpawnLauncher::Start calls SpawnProgram, which has ResolveProgram pick the file, builds the
// argument vector and lets SpawnSetup prepare the child's signals, descriptors and folder. Whether
// the resolved name holds a '/' decides between a direct start and a search along PATH. Start then
// leaves the wait for the child to a detached thread.
extern char** environ;

namespace platform {

namespace {

constexpr std::string_view kWindowsProgramSuffix = ".exe";

// The child changes folder before it starts the program, so a relative path must not
// depend on the folder it is read from.
std::string Absolute(const std::string& path) {
    // A bare name must come back without a '/', since SpawnProgram takes that as the sign to
    // search PATH.
    if (path.empty() || path[0] == '/' || path.find('/') == std::string::npos) {
        return path;
    }
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? JoinPath(cwd, path) : path;
}

bool IsFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsProgramFile(const std::string& path) { return IsFile(path) && ::access(path.c_str(), X_OK) == 0; }

// Settings hold names upper-cased: a bare name that no folder of PATH holds as written is
// the one program a folder holds under that name with case ignored (the first folder
// that does); empty when none does, or when one does as written.
std::string FindOnPathIgnoringCase(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty()) return {};
    std::vector<std::string> folders;
    for (std::string_view rest(path); !rest.empty();) {
        const size_t colon = rest.find(':');
        folders.emplace_back(rest.substr(0, colon));
        // npos + 1 would wrap to 0 and leave the rest as long as before, so the last folder is
        // handled apart to end the loop.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    // Every folder is tried for the exact name first, so an exact file in a later folder wins over
    // a case-blind match in an earlier one.
    for (const std::string& folder : folders) {
        if (!folder.empty() && IsProgramFile(JoinPath(folder, name))) return {};
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const std::string found = ResolvePath(JoinPath(folder, name));
        if (IsProgramFile(found)) return found;
    }
    return {};
}

// Owns the spawn attributes and file actions for the length of one start.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawnattr_init(&attr_);
        ::posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Returns 0 or the first error number: once error is set, the later steps are skipped and the
    // value is carried through.
    int Prepare(const std::string& folder) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        // The action of these two signals cannot be changed, so they are kept out of the set.
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        int error = ::posix_spawnattr_setsigmask(&attr_, &none);
        error = error ? error : ::posix_spawnattr_setsigdefault(&attr_, &all);
        // The mask and the default set take effect in the child only with these flags.
        error = error ? error
                      : ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK |
                                                               POSIX_SPAWN_SETSIGDEF);
        error = error ? error : ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        if (!error && !folder.empty()) {
            error = ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
        }
        return error;
    }

    const posix_spawnattr_t* Attr() const { return &attr_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

std::string ResolveProgram(std::string_view program, std::string_view folder) {
    std::string name(program);
    const std::string_view fileName = FileNamePart(name);
    // Strictly longer, so a name that is just ".exe" keeps its text; "KNOBWELL.EXE" has 12
    // characters and is cut to the 8 of "KNOBWELL".
    if (fileName.size() > kWindowsProgramSuffix.size() &&
        ::strncasecmp(fileName.data() + fileName.size() - kWindowsProgramSuffix.size(),
                      kWindowsProgramSuffix.data(), kWindowsProgramSuffix.size()) == 0) {
        name.resize(name.size() - kWindowsProgramSuffix.size());
    }
    // The file part is taken again because the earlier view still has the length from before the
    // cut.
    const bool hasFolder = FileNamePart(name).size() != name.size();
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    if (hasFolder) {
        return ResolvePath(absolute ? name : JoinPath(folder, name));
    }
    const std::string local = ResolvePath(JoinPath(folder, name));
    if (IsFile(local)) return local;
    const std::string onPath = FindOnPathIgnoringCase(name);
    return onPath.empty() ? name : onPath;
}

pid_t SpawnProgram(std::string_view program, const std::vector<std::string>& args,
                   std::string_view folder) {
    const std::string path = Absolute(ResolveProgram(program, folder));
    const std::string workFolder = folder.empty() ? std::string() : ResolvePath(folder);
    std::string programName(FileNamePart(path));
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(programName.data());
    for (const std::string& arg : args) {
        // The pointers borrow the strings of args, which outlive the spawn call; the cast only
        // meets the parameter type, and posix_spawn does not change the texts.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = -1;
    int error = path.empty() ? ENOENT : setup.Prepare(workFolder);
    if (!error) {
        // A name without a folder was not found in `folder`: look along PATH.
        const bool searchPath = path.find('/') == std::string::npos;
        error = searchPath ? ::posix_spawnp(&pid, path.c_str(), setup.Actions(), setup.Attr(),
                                            argv.data(), environ)
                           : ::posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attr(),
                                           argv.data(), environ);
    }
    if (error) {
        // posix_spawn returns its error number instead of setting errno, so it is copied there for
        // the caller.
        errno = error;
        return -1;
    }
    return pid;
}

bool SpawnLauncher::Start(std::string_view program, const std::vector<std::string>& args,
                          std::string_view folder) {
    const pid_t pid = SpawnProgram(program, args, folder);
    if (pid < 0) {
        return false;
    }
    // The pid is captured by value because Start may have returned by the time the thread runs; a
    // wait interrupted by a signal is repeated.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
