// The per-user settings store on an INI-style file.
#include "platform/registry.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

// Reads and writes "name=value" lines under "[section]" headers, ignoring ASCII case in both
// names. Each read loads the file afresh and takes the first match, and falls back to the caller's
// default when the file or the entry cannot be had. A write first checks that its text would read
// back unchanged, then loads the lines, edits or adds one and saves the whole file, so the other
// lines keep their order.
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    // Blank text must leave here: substr throws when its start is npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    // Sizes are compared first because the views need not end in NUL; the length then bounds the
    // comparison.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The section a "[name]" line opens, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') {
        return std::nullopt;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // Text after the bracket is ignored: " [ Main ] note" opens "Main".
    return Trim(line.substr(1, close - 1));
}

bool IsKeyLine(std::string_view line, std::string_view name, std::string_view* value) {
    // Split at the first '=', so "a = b=c" gives the name "a" and the value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || !SameName(Trim(line.substr(0, equals)), name)) {
        return false;
    }
    if (value != nullptr) {
        *value = Trim(line.substr(equals + 1));
    }
    return true;
}

// Missing and Unreadable stay apart because a write may start a new file for the first but must
// not replace the second.
enum class Loaded { Ok, Missing, Unreadable };

Loaded LoadLines(const std::string& path, std::vector<std::string>& lines) {
    OpenResult result;
    FILE* file = OpenFileShared(path.c_str(), "r", &result);
    if (file == nullptr) {
        return result == OpenResult::Missing ? Loaded::Missing : Loaded::Unreadable;
    }
    std::string line;
    while (ReadLine(file, line)) {
        lines.push_back(line);
    }
    // ReadLine returns false for a read error as well as at the end, so the stream is asked which
    // it was, before it is closed.
    const bool failed = std::ferror(file) != 0;
    CloseFileShared(file);
    return failed ? Loaded::Unreadable : Loaded::Ok;
}

std::optional<std::string> FindValue(const std::vector<std::string>& lines,
                                     std::string_view section, std::string_view name) {
    bool inSection = false;
    for (const std::string& line : lines) {
        if (const auto opened = SectionOf(line)) {
            // Lines above the first header belong to no section. A repeated header of the same
            // name turns the search on again.
            inSection = SameName(*opened, section);
            continue;
        }
        std::string_view value;
        if (inSection && IsKeyLine(line, name, &value)) {
            return std::string(value);
        }
    }
    return std::nullopt;
}

// Puts "name=value" in place of the section's line for the name, or after the section's
// last non-blank line, or in a new section at the end.
void SetValue(std::vector<std::string>& lines, std::string_view section, std::string_view name,
              std::string_view value) {
    std::string entry = std::string(name) + "=" + std::string(value);
    std::optional<size_t> insertAt;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const auto opened = SectionOf(lines[i])) {
            // Only the first section of that name is edited. If a later duplicate holds the name,
            // the new line still goes into the first, where FindValue meets it earlier.
            if (inSection) {
                break;
            }
            inSection = SameName(*opened, section);
            if (inSection) {
                // The header counts as the first place to insert, so an empty section gets its
                // entry right below it.
                insertAt = i + 1;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (IsKeyLine(lines[i], name, nullptr)) {
            lines[i] = std::move(entry);
            return;
        }
        // Blank lines do not move the place: for "[A]", "x=1", "", "[B]" it stays at 2, and the
        // entry lands before the blank line.
        if (!Trim(lines[i]).empty()) {
            insertAt = i + 1;
        }
    }
    if (insertAt) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*insertAt), std::move(entry));
        return;
    }
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::move(entry));
}

bool MakeFolders(const std::string& folder) {
    // Starts at 1 to skip a leading '/'. "/a/b/" tries "/a", "/a/b" and "/a/b/"; folders already
    // there pass as EEXIST.
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/') {
            const std::string part = folder.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

// Line breaks and NUL would split or cut the line the text is written on.
bool HasLineBreak(std::string_view text) {
    // The length 3 is given because a plain literal would end at its NUL.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A name or value that would not read back as written is refused.
bool Writable(std::string_view section, std::string_view name, std::string_view value) {
    // The tests for emptiness come before name.front(), which needs at least one character. A
    // value may be empty or contain '='.
    return !Trim(section).empty() && Trim(section) == section && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos && !Trim(name).empty() &&
           Trim(name) == name && !HasLineBreak(name) &&
           name.find('=') == std::string_view::npos && name.front() != '[' &&
           !HasLineBreak(value) && Trim(value) == value;
}

}  // namespace

std::string DefaultRegistryFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative setting is ignored and the home folder used instead.
    if (config != nullptr && config[0] == '/') {
        return JoinPath(config, "morvex/");
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : "";
    }
    return JoinPath(JoinPath(home, ".config"), "morvex/");
}

RegistryStore::RegistryStore(std::string_view folder, std::string_view fileName)
    : folder_(folder), path_(JoinPath(folder, fileName)) {}

std::string RegistryStore::GetProfileString(std::string_view section, std::string_view name,
                                            std::string_view defaultValue) const {
    std::vector<std::string> lines;
    if (LoadLines(path_, lines) == Loaded::Ok) {
        if (auto value = FindValue(lines, section, name)) {
            return std::move(*value);
        }
    }
    return std::string(defaultValue);
}

int RegistryStore::GetProfileInt(std::string_view section, std::string_view name,
                                 int defaultValue) const {
    const std::string text = GetProfileString(section, name, "");
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts '-' but not '+', so a plus is skipped, only before a digit: "+12" gives
    // 12, while "+-5" gives the default.
    if (last - first > 1 && first[0] == '+' && first[1] >= '0' && first[1] <= '9') {
        ++first;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be one number in int's range: "12x", empty text and an overflow give the
    // default.
    return error == std::errc() && end == last && first != last ? value : defaultValue;
}

bool RegistryStore::WriteProfileString(std::string_view section, std::string_view name,
                                       std::string_view value) {
    if (!Writable(section, name, value)) {
        return false;
    }
    // Held from load to save; otherwise two writers could start from the same lines and the later
    // save would drop the other's change.
    std::lock_guard lock(writeMutex_);
    std::vector<std::string> lines;
    const Loaded loaded = LoadLines(path_, lines);
    // An unreadable file stops the write, since saving would replace its contents with the new
    // entry alone.
    if (loaded == Loaded::Unreadable || (loaded == Loaded::Missing && !MakeFolders(folder_))) {
        return false;
    }
    SetValue(lines, section, name, value);
    return SaveFileAtomic(path_, [&lines](FILE* file) {
        for (const std::string& line : lines) {
            if (std::fputs(line.c_str(), file) == EOF || std::fputc('\n', file) == EOF) {
                // False abandons the save and leaves the old file as it was.
                return false;
            }
        }
        return true;
    });
}

bool RegistryStore::WriteProfileInt(std::string_view section, std::string_view name, int value) {
    return WriteProfileString(section, name, std::to_string(value));
}

}  // namespace platform
