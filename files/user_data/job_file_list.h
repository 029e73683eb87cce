// The list of job files in a folder that the keypad terminal and the serial remote
// control offer the operator.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace app {
constexpr int kMaxJobFiles = 500;
constexpr int kJobFileNameSize = 260;
// Attribute bits of an entry.
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;

// Sort orders of ListJobFiles; the negative of each is the reverse order.
constexpr int kOrderName = 1;            // A to Z, case ignored
constexpr int kOrderSize = 2;            // largest first
constexpr int kOrderWriteTime = 3;       // newest first
constexpr int kOrderCreationTime = 4;    // newest first
}  // namespace app

// One found file or sub-folder. Times are nanoseconds since 1970. The creation time is
// the file system's birth time where it records one, else the last write time.
struct JobFileEntry {
    uint32_t attributes;
    int64_t creationTime;
    int64_t lastAccessTime;
    int64_t lastWriteTime;
    uint32_t size;  // bytes, held at 0xFFFFFFFF for larger files
    char name[app::kJobFileNameSize];
};

// The current list, entries 0 to g_JobFileCount - 1. Two devices may list from their
// own threads: hold g_JobFileListMutex while calling ListJobFiles and while reading the
// entries it made.
extern std::unique_ptr<JobFileEntry> g_JobFileList[app::kMaxJobFiles];
extern int g_JobFileCount;
extern std::recursive_mutex g_JobFileListMutex;

// Rebuilds the list from `folder`: every file and sub-folder whose extension is one of
// the job file types, the first 500 found, in `order` (any other order keeps the
// folder's own). A folder that cannot be read gives an empty list.
void ListJobFiles(const char* folder, int order);
// Frees the list.
void ClearJobFileList();

// Whether the extension of `name` (everything after its first '.') is one of the list's
// "*.ext" entries, case ignored.
bool MatchJobFileType(const char* name, const char* typeList);
// Lower-cases both texts in place, then compares them byte by byte (<0, 0, >0).
int CompareLowerCase(char* a, char* b);
