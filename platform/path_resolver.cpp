// The path resolver: names written for a case-blind file system with '\' separators
// find the real files here.
#include "platform/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace platform {

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entries of `folder` equal to `component` when case is ignored (ASCII letters
// only). Stops counting at two: callers only tell none, one and several apart.
//
// The entries come straight from the kernel into a buffer on the stack: every name
// that is new (each file a save creates) is looked for here, and opendir's buffer of
// 32 KB would cost more than the search.
int FindCaseBlind(const std::string& folder, const std::string& component, std::string& match) {
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return 0;
    }
    alignas(dirent64) char entries[8192];
    int count = 0;
    ssize_t bytes = 0;
    while (count < 2 && (bytes = ::getdents64(dir, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < bytes && count < 2;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
                match = entry->d_name;
                ++count;
            }
        }
    }
    ::close(dir);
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
    // A name that exists as written, or whose folder does, needs no look at each component
    // of that part: the system found every one of them as written. Most names are one of
    // the two: a file to read, or a new file beside others.
    size_t known = 0;
    if (Exists(text)) {
        known = text.size();
    } else if (const size_t slash = text.find_last_of('/'); slash != std::string::npos && slash > 0 &&
                                                            Exists(text.substr(0, slash))) {
        known = slash;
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
        if (searching && end > known && component != "." && component != ".." &&
            !Exists(path + component)) {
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
