// Shell command buttons: executables start directly, documents open with xdg-open.
#include "ui/core/frame/shell_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include "data/settings/settings.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace uicore {
namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

bool ShellOpenLaunch(const std::string& target, const std::string& folder, ShellLaunch& launch) {
    if (target.empty()) return false;
    launch.folder = folder.empty() ? std::string(g_ProgramFolder) : folder;
    const bool absolute = target.front() == '/';
    const std::string path =
        platform::ResolvePath(absolute ? target : platform::JoinPath(launch.folder, target));
    if (IsExecutableFile(path)) {
        launch.program = path;
        launch.args.clear();
        return true;
    }
    launch.program = "xdg-open";
    // A file of the folder opens by its full name; anything else (an address) as written.
    launch.args = {platform::PathExists(path) ? path : target};
    return true;
}

bool ShellOpen(const std::string& target, const std::string& folder) {
    ShellLaunch launch;
    if (!ShellOpenLaunch(target, folder, launch)) return false;
    return platform::GetLauncher().Start(launch.program, launch.args, launch.folder);
}

}  // namespace uicore
