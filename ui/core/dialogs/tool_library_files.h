// Tool library files (.tls) as the Tool Library page's Load and Save use them.
#pragma once

#include <string>

namespace uicore {

// Whether `path` ends in ".tls", compared without case.
bool HasToolLibraryExtension(const std::string& path);
// Writes the tools into `path`; false when the file could not be created.
bool WriteToolLibraryFile(const std::string& path);
// Reads the tools from `path`; false, nothing changed, when it cannot be opened.
bool ReadToolLibraryFile(const std::string& path);

}  // namespace uicore
