// Files and paths of the program's own data: shared opens, the path resolver, line
// reading and saves that never leave a half-written file.
//
// Every path that reaches the system goes through ResolvePath: a '\' reads as '/', and a
// name that does not exist as written is matched case-insensitively, component by
// component, so upper-cased names from settings find the real files on a case-sensitive
// file system.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The real path for a name: '\' becomes '/'; each component that does not exist as
// written is matched case-insensitively (exactly one match, else the component stays as
// written so a create makes it with the name given). Relative names stay relative.
std::string ResolvePath(std::string_view name);

// Whether the resolved name exists (file or folder). A file that exists but cannot be
// read still exists: callers must not treat it as missing.
bool PathExists(std::string_view name);

enum class OpenResult { Ok, Missing, Unreadable };

}  // namespace platform

// Opens one of the program's own files in a stdio mode ("r", "rt", "w", "wt", "a", "at",
// "rb", "wb", "r+b" ...). Readers take a shared lock, writers an exclusive one, both
// non-blocking: while one writer holds a file no reader or other writer opens it, inside
// this process too. A writer truncates only after it holds the lock. Returns null when
// the file cannot be opened; `result`, when given, tells a missing file from one that
// exists but could not be opened (locked, no permission, a folder, or a name that
// several files match when case is ignored, which is neither opened nor created).
FILE* OpenFileShared(const char* name, const char* mode, platform::OpenResult* result = nullptr);

// Closes a file opened by OpenFileShared and releases its lock.
int CloseFileShared(FILE* file);

namespace platform {

// Reads one line into `line` without its line end: a trailing LF and CR are dropped, so
// files written on Windows read the same. With `stopAtEof1A`, a 0x1A byte ends the file.
// Returns false at end of file with nothing read. A last line without a line end counts.
bool ReadLine(FILE* file, std::string& line, bool stopAtEof1A = false);

// Saves through a temporary file in the same folder, renamed onto the target's real name
// once fully written and flushed. `write` returns false to abandon the save; the old
// file is then left untouched. A new file gets rw-r--r--, a replaced one keeps its
// permissions, unless `permissions` names the bits the file is to have (a copy that
// keeps its source's). An existing file that may not be written (no write permission
// for this process, or no write bit at all, which holds for root too) is refused and
// left as it is, and so is a name that several files match when case is ignored.
// Returns false when anything failed.
bool SaveFileAtomic(std::string_view name, const std::function<bool(FILE*)>& write,
                    std::optional<unsigned> permissions = std::nullopt);

// File-name helpers that split on both '\' and '/'. FileNamePart is the text after the
// last separator, FolderPart the text before it (without it); with no separator both
// give the whole text. JoinPath puts one '/' between a folder and a name (none when the
// folder is empty or already ends in a separator).
std::string_view FileNamePart(std::string_view path);
std::string_view FolderPart(std::string_view path);
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace platform
