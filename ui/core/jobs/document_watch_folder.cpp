// The watched folder's scan, move and hand-over.
//
// Names are taken in name order, so "the first file listed" does not depend on the file
// system's listing order. A creation time the file system does not keep reads as the
// last change.
#include "ui/core/jobs/document_watch_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/state/machine_busy.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "platform/files.h"

namespace uicore {
namespace {

namespace fs = std::filesystem;

// Moves one file at a time out of the watched folder and passes its new path to the screen.
// WatchFolderPickup checks the settings and the machine, picks a file from a sorted listing, moves
// it and then loads or submits it. g_WatchPicked goes up before the move and is lowered here only
// if the move fails; after a success it stays up and holds off further pickups until it is cleared
// elsewhere.
constexpr int kWatchLoad = 1;
constexpr int kWatchRun = 2;

// A file that cannot be queried gets 0 and so counts as the oldest.
long long CreationTimeNs(const fs::path& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return 0;
    const statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_mtime;
    return stamp.tv_sec * 1'000'000'000LL + stamp.tv_nsec;
}

std::vector<WatchedFile> ListFiles(const std::string& folder) {
    std::vector<WatchedFile> files;
    std::error_code error;
    // With the error code a folder that cannot be opened does not throw; the loop is skipped and
    // the list stays empty.
    fs::directory_iterator it(platform::ResolvePath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->is_directory(error)) continue;
        files.push_back({it->path().filename().string(), CreationTimeNs(it->path())});
    }
    std::sort(files.begin(), files.end(), [](const WatchedFile& a, const WatchedFile& b) { return a.name < b.name; });
    return files;
}

}  // namespace

std::optional<std::string> PickWatchedFile(const std::vector<WatchedFile>& files, bool oldestFirst) {
    if (files.empty()) return std::nullopt;
    if (!oldestFirst) return files.front().name;
    // min_element returns the first of equal minima, so the name order settles ties: A created at
    // 5, B at 3 and C at 3 gives B.
    return std::min_element(files.begin(), files.end(),
                            [](const WatchedFile& a, const WatchedFile& b) { return a.createdNs < b.createdNs; })
        ->name;
}

std::optional<std::string> ChooseWatchedFile(const std::string& folder, bool oldestFirst) {
    return PickWatchedFile(ListFiles(folder), oldestFirst);
}

void ClearFolderFiles(const std::string& folder) {
    const std::string real = platform::ResolvePath(folder);
    for (const WatchedFile& file : ListFiles(folder)) {
        std::error_code error;
        // The error is dropped on purpose of the loop: a file that cannot be deleted stays, and
        // the remaining ones are still tried.
        fs::remove(fs::path(real) / file.name, error);
    }
}

bool MoveWatchedFile(const std::string& source, const std::string& destination, const std::string& name) {
    const fs::path from = fs::path(platform::ResolvePath(source)) / name;
    const fs::path to = fs::path(platform::ResolvePath(destination)) / name;
    std::error_code error;
    // Copying and then removing also works across file systems, where a plain rename fails.
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) {
        error.clear();
        if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) return false;
    }
    fs::remove(from, error);
    return true;
}

bool WatchFolderPickup(WatchFolderScreen& screen) {
    if ((g_WatchMode != kWatchLoad && g_WatchMode != kWatchRun) || g_WatchPicked.load() != 0 ||
        IsMachineBusy()) {
        return false;
    }
    // Has to stay ahead of the move, or it would delete the file just brought in.
    if (g_WatchOptionD != 0) ClearFolderFiles(g_WatchFileFolder);
    const std::optional<std::string> name = ChooseWatchedFile(g_WatchFolder, g_WatchOptionF != 0);
    if (!name) return false;
    // Raised before the screen is called, so a pickup entered from within that call would return
    // at the first check.
    g_WatchPicked.store(1);
    screen.BringToFront();
    if (!MoveWatchedFile(g_WatchFolder, g_WatchFileFolder, *name)) {
        // Nothing to run; a later pass tries again.
        g_WatchPicked.store(0);
        return false;
    }
    const std::string path = g_WatchFileFolder + "\\" + *name;
    // The check at the top let only two modes through, so the else branch is always the run mode.
    if (g_WatchMode == kWatchLoad) {
        screen.SetCommandText(path);
    } else {
        screen.SubmitJobFile(path);
    }
    return true;
}

}  // namespace uicore
