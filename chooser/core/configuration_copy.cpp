// Copying a configuration over the program folder.
#include "chooser/core/configuration_copy.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "platform/path_resolver.h"

namespace rigsel {

namespace {

constexpr size_t kCopyChunk = 64 * 1024;

// The entry names of a folder in byte order, so a copy (and its report) runs the same
// whatever order the file system gives. False when the folder cannot be read.
bool ReadEntries(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    const bool complete = errno == 0;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return complete;
}

bool CopyBytes(FILE* from, FILE* to) {
    std::vector<char> chunk(kCopyChunk);
    size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), from)) > 0) {
        if (std::fwrite(chunk.data(), 1, got, to) != got) {
            return false;
        }
    }
    return std::ferror(from) == 0;
}

// The copy keeps the source's permission bits: a configuration's script stays runnable.
bool CopyFile(const std::string& source, const std::string& destination) {
    FILE* from = std::fopen(source.c_str(), "rbe");
    if (from == nullptr) {
        return false;
    }
    struct stat info;
    if (::fstat(::fileno(from), &info) != 0) {
        std::fclose(from);
        return false;
    }
    const bool ok = platform::SaveFileAtomic(
        destination, [from](FILE* to) { return CopyBytes(from, to); }, info.st_mode & 07777);
    std::fclose(from);
    return ok;
}

// The program folder's folder for a configuration folder, made when missing. Empty when
// it cannot be had.
std::string DestinationFolder(const std::string& target) {
    switch (GetPathKind(target)) {
        case 2:
            return platform::ResolvePath(target);
        case 0: {
            const std::string made = platform::ResolvePath(target);
            return ::mkdir(made.c_str(), 0755) == 0 ? made : std::string();
        }
        default:
            return {};
    }
}

}  // namespace

int GetPathKind(const std::string& path) {
    const platform::Resolved resolved = platform::ResolvePathDetailed(path);
    if (resolved.ambiguous) {
        return -1;
    }
    struct stat info;
    if (::stat(resolved.path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    }
    return S_ISDIR(info.st_mode) ? 2 : 1;
}

CopyReport CopyConfiguration(const std::string& source, const std::string& destination) {
    CopyReport report;
    CopyFolder(source, destination, "", report);
    return report;
}

void CopyFolder(const std::string& source, const std::string& destination,
                const std::string& relative, CopyReport& report) {
    std::vector<std::string> names;
    if (!ReadEntries(source, names)) {
        report.failed.push_back(relative.empty() ? source : relative + "/");
    }
    for (const std::string& name : names) {
        const std::string from = platform::JoinPath(source, name);
        const std::string shown = relative.empty() ? name : relative + "/" + name;
        // In the program folder a '\' reads as a separator: such a name would land
        // somewhere else than the configuration says, perhaps outside the program folder.
        if (name.find('\\') != std::string::npos) {
            report.failed.push_back(shown);
            continue;
        }
        struct stat info;
        if (::lstat(from.c_str(), &info) != 0) {
            report.failed.push_back(shown);
        } else if (S_ISDIR(info.st_mode)) {
            const std::string into = DestinationFolder(platform::JoinPath(destination, name));
            if (into.empty()) {
                report.failed.push_back(shown + "/");
            } else {
                CopyFolder(from, into, shown, report);
            }
        } else if (S_ISREG(info.st_mode)) {
            if (!CopyFile(from, platform::JoinPath(destination, name))) {
                report.failed.push_back(shown);
            }
        }
    }
}

}  // namespace rigsel
