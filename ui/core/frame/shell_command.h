// The "open" action of a shell command button, without a shell: a program starts as it
// stands, anything else opens with the desktop's opener.
#pragma once

#include <string>
#include <vector>

namespace uicore {

struct ShellLaunch {
    std::string program;
    std::vector<std::string> args;
    std::string folder;
};

// What opening `target` in `folder` (empty: the program folder) starts: an executable
// file (found in the folder when the name has no path) starts without arguments; any
// other name is handed to xdg-open. Nothing for an empty target.
bool ShellOpenLaunch(const std::string& target, const std::string& folder, ShellLaunch& launch);

// Opens `target` through the platform's launcher; false when nothing started.
bool ShellOpen(const std::string& target, const std::string& folder);

}  // namespace uicore
