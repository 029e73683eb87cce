// Writing the program folder's small text files by a job's name.
#include "machine/program_folder_files.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "data/settings/settings.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

// Checks a file name that a job supplies and writes text under that name in the program folder.
// WriteProgramFolderFile applies the check before it joins the name to g_ProgramFolder. Callers
// build the text first, piece by piece, with AppendFormatted.
bool IsProgramFolderFileName(const char* name) {
    const std::string_view text = name != nullptr ? name : "";
    if (text.empty() || text.front() == '/' || text.front() == '\\') return false;
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) != 0 && text[1] == ':') return false;
    std::size_t start = 0;
    // Steps are compared whole, so "a/../b" is refused while "a..b" passes.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of("/\\", start);
        const std::string_view step = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (step == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return text.back() != '/' && text.back() != '\\';
}

bool WriteProgramFolderFile(const char* name, const std::string& text) {
    if (!IsProgramFolderFileName(name)) return false;
    const std::string path = platform::JoinPath(g_ProgramFolder, name);
    // A short fwrite makes the callback return false, so the write counts as failed.
    return platform::SaveFileAtomic(path, [&](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}

void AppendFormatted(std::string& text, const char* format, ...) {
    // One call formats into this fixed buffer, enough for a single number.
    char piece[128];
    va_list args;
    va_start(args, format);
    platform::FormatCV(piece, sizeof piece, format, args);
    va_end(args);
    text += piece;
}
