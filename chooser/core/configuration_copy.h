// Copying a configuration over the program folder.
//
// Only regular files and folders are copied; links and special files in a configuration
// are neither followed nor copied. Each file lands through a temporary file renamed onto
// the program folder's file of that name, found without regard to case, so `MORVEX.INI`
// replaces `morvex.ini` instead of standing beside it, and carries its source's
// permission bits. Missing folders are made; nothing is ever deleted.
#pragma once

#include <string>
#include <vector>

namespace rigsel {

// What a copy could not do: paths relative to the configuration (folders end in '/'),
// or the configuration's own path when it could not be read at all.
struct CopyReport {
    std::vector<std::string> failed;
    bool Ok() const { return failed.empty(); }
};

// 0 when nothing answers to the path (found case-blind), 1 for a file, 2 for a folder
// (a link counts as what it points at), -1 when the query fails otherwise or the name
// matches several entries.
int GetPathKind(const std::string& path);

// Copies the contents of `source` into `destination`, which must exist.
CopyReport CopyConfiguration(const std::string& source, const std::string& destination);

// Copies the contents of `source` into the existing folder `destination`, descending into
// sub-folders; `relative` is the path of `source` inside the configuration ("" at its
// top), used to name what failed. A folder that cannot be made, or whose name is taken by
// a file, is reported and skipped with its contents; the rest of its level is copied.
void CopyFolder(const std::string& source, const std::string& destination,
                const std::string& relative, CopyReport& report);

}  // namespace rigsel
