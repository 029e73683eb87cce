// Files that commands write into the program folder by a name a job gives.
#pragma once

#include <string>

// Whether `name` names a file inside the program folder: not empty, not absolute (no
// leading separator, no drive) and with no ".." step, '\' and '/' both separating.
bool IsProgramFolderFileName(const char* name);

// Writes `text` as the file `name` of the program folder, through a temporary file
// renamed onto it, so a failed write leaves the old file whole. False when the name is
// not one of the program folder or the file could not be written.
bool WriteProgramFolderFile(const char* name, const std::string& text);

// Appends `format` printed with a decimal point whatever the locale.
[[gnu::format(printf, 2, 3)]] void AppendFormatted(std::string& text, const char* format, ...);
