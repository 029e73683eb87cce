// The path resolver: names written for a case-blind file system with '\' separators
// find the real files here.
#include "platform/path_resolver.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/files.h"

namespace platform {

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entries of `folder` equal to `component` when case is ignored (ASCII letters
// only). Stops counting at two: callers only tell none, one and several apart.
int FindCaseBlind(const std::string& folder, const std::string& component, std::string& match) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
            match = entry->d_name;
            if (++count == 2) {
                break;
            }
        }
    }
    ::closedir(dir);
    return count;
}

}  // namespace

Resolved ResolvePathDetailed(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    Resolved result;
    std::string& path = result.path;
    size_t pos = 0;
    if (!text.empty() && text[0] == '/') {
        path = "/";
        pos = 1;
    }
    // Once one component is missing, nothing below it can exist: the rest is kept as
    // written, which is also the name a create makes.
    bool searching = true;
    while (pos <= text.size()) {
        size_t end = text.find('/', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string component = text.substr(pos, end - pos);
        pos = end + 1;
        if (component.empty()) {
            continue;
        }
        const std::string folder = path;
        if (!path.empty() && path.back() != '/') {
            path += '/';
        }
        if (searching && component != "." && component != ".." && !Exists(path + component)) {
            std::string match;
            const int count = FindCaseBlind(folder, component, match);
            if (count == 1) {
                component = match;
            } else {
                result.ambiguous = count > 1;
                searching = false;
            }
        }
        path += component;
    }
    if (text.size() > 1 && text.back() == '/' && path.back() != '/') {
        path += '/';
    }
    return result;
}

std::string ResolvePath(std::string_view name) {
    return ResolvePathDetailed(name).path;
}

bool PathExists(std::string_view name) {
    const Resolved resolved = ResolvePathDetailed(name);
    struct stat info;
    return resolved.ambiguous || ::stat(resolved.path.c_str(), &info) == 0;
}

}  // namespace platform
