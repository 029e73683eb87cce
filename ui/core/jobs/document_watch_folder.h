// The watched folder: a job file dropped into the source folder is moved to the
// destination folder and put into the command line or run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace uicore {

struct WatchedFile {
    std::string name;
    long long createdNs;
};

// The file the pickup takes among `files` (in name order): with `oldestFirst` the one
// created first (the first listed on a tie), else the first listed.
std::optional<std::string> PickWatchedFile(const std::vector<WatchedFile>& files, bool oldestFirst);

// The name of the file the pickup takes from `folder`: with `oldestFirst` the one created
// first (the first by name on a tie), else the first by name. Folders are skipped.
// Nothing when the folder holds no file or cannot be listed.
std::optional<std::string> ChooseWatchedFile(const std::string& folder, bool oldestFirst);

// Deletes every file of `folder` (folders stay).
void ClearFolderFiles(const std::string& folder);

// Copies `name` from `source` to `destination` (replacing a file of that name there only
// when a plain copy fails) and deletes the source once copied. False, with the source
// kept, when neither copy worked.
bool MoveWatchedFile(const std::string& source, const std::string& destination, const std::string& name);

// What the pickup needs of the screen.
class WatchFolderScreen {
public:
    virtual ~WatchFolderScreen() = default;
    virtual void BringToFront() = 0;
    virtual void SetCommandText(const std::string& text) = 0;
    // SubmitCommand of a job file through the command line, its lines shown.
    virtual void SubmitJobFile(const std::string& path) = 0;
};

// The pickup (command 32852), from the watched-folder settings: nothing unless the mode
// is 1 or 2, no picked file waits for its job and the machine is idle. Returns true when
// a file was taken. Screen thread.
bool WatchFolderPickup(WatchFolderScreen& screen);

}  // namespace uicore
