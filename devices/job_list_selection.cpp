// The job file list's selection.
#include "devices/job_list_selection.h"

#include <mutex>

#include "files/user_data/job_file_list.h"

// Keeps the selected index beside the shared job file list. The list is read and changed under
// g_JobFileListMutex, and filling or clearing it sets the index inside the same lock.
std::atomic<int> g_JobListIndex{-1};

void FillJobList(const std::string& folder, int order) {
    const std::lock_guard hold(g_JobFileListMutex);
    ListJobFiles(folder.c_str(), order);
    g_JobListIndex = g_JobFileCount > 0 ? 0 : -1;
}

int JobListCount() {
    const std::lock_guard hold(g_JobFileListMutex);
    return g_JobFileCount;
}

std::string JobListName(int index) {
    const std::lock_guard hold(g_JobFileListMutex);
    // The index may be stale or -1 by the time the lock is held, so it is checked against the
    // present list.
    if (index < 0 || index >= g_JobFileCount || g_JobFileList[index] == nullptr) return {};
    return g_JobFileList[index]->name;
}

std::string SelectedJobName() { return JobListName(g_JobListIndex.load()); }

std::string SelectedJobPath(const std::string& folder) {
    const std::string name = SelectedJobName();
    if (name.empty()) return {};
    return folder + "/" + name;
}

void ClearJobList() {
    const std::lock_guard hold(g_JobFileListMutex);
    ClearJobFileList();
    g_JobListIndex = -1;
}
