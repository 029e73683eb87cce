// Tool library files through the user data files' own reader and writer.
#include "ui/core/dialogs/tool_library_files.h"

#include <strings.h>

#include "files/user_data/positions.h"
#include "platform/files.h"

namespace uicore {

// Checks a tool library path's extension and moves the tools between a text file and the shared
// g_Positions, which does the formatting and parsing itself. "A.TLS" passes; "tls" fails, having
// no dot.
bool HasToolLibraryExtension(const std::string& path) {
    const std::string_view name = platform::FileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && strcasecmp(std::string(name.substr(dot)).c_str(), ".tls") == 0;
}

bool WriteToolLibraryFile(const std::string& path) {
    FILE* file = OpenFileShared(path.c_str(), "wt");
    if (file == nullptr) return false;
    // A failed close also gives false, so true needs both the open and the close to succeed.
    g_Positions.SaveToolLibrary(file);
    return CloseFileShared(file) == 0;
}

bool ReadToolLibraryFile(const std::string& path) {
    FILE* file = OpenFileShared(path.c_str(), "rt");
    if (file == nullptr) return false;
    // The load reports nothing back, so true says only that the file opened.
    g_Positions.LoadToolLibrary(file);
    CloseFileShared(file);
    return true;
}

}  // namespace uicore
