// Listing the configurations of a program folder.
#include "chooser/core/configuration_list.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

#include "chooser/core/chooser_texts.h"
#include "platform/files.h"

namespace rigsel {

namespace {

// Builds the list of configurations on offer: the program folder is checked, then the
// configuration folder below it is resolved, read, filtered and sorted. The status starts as None
// and is changed only where a step shows another outcome, so an early return already carries the
// right one. This test follows links, so either of those two folders may be a link, while the
// entries inside are tested with lstat.
bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ConfigurationRoot(std::string_view baseFolder) {
    return platform::ResolvePath(platform::JoinPath(baseFolder, kRigselFolder));
}

bool ConfigurationSortsBefore(const std::string& a, const std::string& b) {
    const int blind = ::strcasecmp(a.c_str(), b.c_str());
    // "MILL" and "Mill" compare equal without case, so their bytes decide and "MILL" comes first.
    return blind != 0 ? blind < 0 : a < b;
}

ConfigurationList ListConfigurations(std::string_view baseFolder) {
    ConfigurationList list;
    if (baseFolder.empty() || !IsFolder(platform::ResolvePath(baseFolder))) {
        list.status = ConfigurationList::Status::NoProgramFolder;
        return list;
    }
    // Set before the folder is tested, so a caller told Unreadable can still name it.
    list.root = ConfigurationRoot(baseFolder);
    if (!IsFolder(list.root)) {
        return list;
    }
    DIR* dir = ::opendir(list.root.c_str());
    if (dir == nullptr) {
        list.status = ConfigurationList::Status::Unreadable;
        return list;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info;
        if (::lstat(platform::JoinPath(list.root, name).c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode)) {
            list.names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(list.names.begin(), list.names.end(), ConfigurationSortsBefore);
    if (!list.names.empty()) {
        list.status = ConfigurationList::Status::Listed;
    }
    return list;
}

}  // namespace rigsel
