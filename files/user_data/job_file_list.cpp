// Listing the job files of a folder, sorted for the keypad terminal and the remote
// control.
#include "files/user_data/job_file_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "data/texts/app_object.h"
#include "platform/files.h"

// Builds the shared list of job files in a folder. ListJobFiles empties the old list, gets the
// accepted types from the file dialogs' filter, reads the folder, keeps the names MatchJobFileType
// accepts, has MakeEntry read their details and sorts the result. The list, its count and the
// mutex are global; filled slots run from 0 without gaps. The mutex is recursive because
// ListJobFiles calls ClearJobFileList while already holding it.
std::unique_ptr<JobFileEntry> g_JobFileList[app::kMaxJobFiles];
int g_JobFileCount;
std::recursive_mutex g_JobFileListMutex;

namespace {

int64_t Nanoseconds(const struct statx_timestamp& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::unique_ptr<JobFileEntry> MakeEntry(int folderFd, const char* name) {
    struct statx info {};
    // The name is looked up relative to the open folder, so no path has to be built. With flags 0
    // a symbolic link is followed, and one whose target is gone fails here and is left out of the
    // list.
    if (statx(folderFd, name, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        return nullptr;
    }
    auto entry = std::make_unique<JobFileEntry>();
    entry->attributes =
        S_ISDIR(info.stx_mode) ? app::kAttributeDirectory : app::kAttributeNormal;
    entry->lastWriteTime = Nanoseconds(info.stx_mtime);
    entry->lastAccessTime = Nanoseconds(info.stx_atime);
    entry->creationTime = (info.stx_mask & STATX_BTIME) != 0 ? Nanoseconds(info.stx_btime)
                                                             : entry->lastWriteTime;
    entry->size = static_cast<uint32_t>(std::min<uint64_t>(info.stx_size, UINT32_MAX));
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
    return entry;
}

int CompareNames(const JobFileEntry& a, const JobFileEntry& b) {
    // Compares copies, because CompareLowerCase changes its arguments and the listed names must
    // keep their case.
    std::string first(a.name);
    std::string second(b.name);
    return CompareLowerCase(first.data(), second.data());
}

// Whether `a` belongs before `b` in `order`; false for equal keys, so a stable sort
// keeps the folder's order among them.
bool Precedes(const JobFileEntry& a, const JobFileEntry& b, int order) {
    switch (order) {
        case app::kOrderName: return CompareNames(a, b) < 0;
        case -app::kOrderName: return CompareNames(a, b) > 0;
        case app::kOrderSize: return a.size > b.size;
        case -app::kOrderSize: return a.size < b.size;
        case app::kOrderWriteTime: return a.lastWriteTime > b.lastWriteTime;
        case -app::kOrderWriteTime: return a.lastWriteTime < b.lastWriteTime;
        case app::kOrderCreationTime: return a.creationTime > b.creationTime;
        case -app::kOrderCreationTime: return a.creationTime < b.creationTime;
        default: return false;
    }
}

}  // namespace

void ClearJobFileList() {
    std::lock_guard lock(g_JobFileListMutex);
    for (auto& entry : g_JobFileList) {
        entry.reset();
    }
    g_JobFileCount = 0;
}

void ListJobFiles(const char* folder, int order) {
    std::lock_guard lock(g_JobFileListMutex);
    ClearJobFileList();

    std::string types;
    std::string filter;
    CMorvexApp::BuildJobFileFilter(filter, &types, nullptr, 0);

    DIR* dir = opendir(platform::ResolvePath(folder != nullptr ? folder : "").c_str());
    if (dir == nullptr) {
        return;
    }
    while (g_JobFileCount < app::kMaxJobFiles) {
        const dirent* found = readdir(dir);
        if (found == nullptr) {
            break;
        }
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0 ||
            !MatchJobFileType(found->d_name, types.c_str())) {
            continue;
        }
        // The count grows only for an entry that was made, so the sort below can dereference each
        // slot up to it.
        if (auto entry = MakeEntry(dirfd(dir), found->d_name)) {
            g_JobFileList[g_JobFileCount++] = std::move(entry);
        }
    }
    closedir(dir);

    // Only the pointers move, not the entries. An unknown order makes Precedes false for each
    // pair, and the stable sort then keeps the order of reading.
    std::stable_sort(g_JobFileList, g_JobFileList + g_JobFileCount,
                     [order](const auto& a, const auto& b) { return Precedes(*a, *b, order); });
}

bool MatchJobFileType(const char* name, const char* typeList) {
    if (name == nullptr || typeList == nullptr) {
        return false;
    }
    // The first dot counts, not the last: "part.v2.nc" has the extension "v2.nc" and does not
    // match "*.nc".
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr) {
        return false;
    }
    const std::string_view extension(dot + 1);
    std::string_view rest(typeList);
    while (true) {
        const size_t end = rest.find(';');
        std::string_view type = rest.substr(0, end);
        if (type.starts_with("*.")) {
            type.remove_prefix(2);
        }
        // The sizes are compared first because std::equal takes its length from `type` alone and
        // would run past a shorter extension. Empty entries are refused, so with "*.nc;;*.tap" a
        // name such as "part." does not match.
        if (!type.empty() && type.size() == extension.size() &&
            std::equal(type.begin(), type.end(), extension.begin(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) ==
                       std::tolower(static_cast<unsigned char>(y));
            })) {
            return true;
        }
        if (end == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(end + 1);
    }
}

int CompareLowerCase(char* a, char* b) {
    for (char* c = a; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    for (char* c = b; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return std::strcmp(a, b);
}
