// Saves that replace a file in one step: a reader sees the old content or the new,
// never half of it, and a failed save leaves the old file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/files.h"
#include "platform/path_resolver.h"

namespace platform {

namespace {

// The name the new content lands on: the existing file's real name, case included, and
// through a link the file it points at, so the link stays a link. Empty when several
// files answer to the name.
std::string TargetPath(std::string_view name) {
    Resolved resolved = ResolvePathDetailed(name);
    if (resolved.ambiguous) {
        return {};
    }
    std::string target = std::move(resolved.path);
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(target.c_str(), real) != nullptr) {
            target = real;
        }
    }
    return target;
}

// Whether an existing file may be replaced. Renaming needs only the folder's permission,
// so a file the operator made read-only would be replaced regardless. access() alone
// grants root everything, so a file without any write bit counts as read-only too.
bool MayReplace(const std::string& target, const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(target.c_str(), W_OK) == 0;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool SaveFileAtomic(std::string_view name, const std::function<bool(FILE*)>& write,
                    std::optional<unsigned> permissions) {
    const std::string target = TargetPath(name);
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? target : target.substr(slash + 1);
    if (fileName.empty()) {
        return false;
    }
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !MayReplace(target, old)) {
        return false;
    }
    std::string temp = (slash == std::string::npos ? std::string() : folder) + "." + fileName +
                       ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // Unless told otherwise, the new file keeps the old one's permissions; a new file
    // gets rw-r--r--.
    const mode_t kept = exists ? (old.st_mode & 07777) : 0644;
    const mode_t mode = permissions ? static_cast<mode_t>(*permissions & 07777) : kept;
    FILE* file = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "w") : nullptr;
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = write && write(file);
    ok = ok && std::fflush(file) == 0 && !std::ferror(file) && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is done; a failed folder sync only weakens durability after a crash.
    SyncFolder(folder);
    return true;
}

}  // namespace platform
