// The file list and its two file forms.
#include "ui/core/jobs/file_list.h"

#include <cstdlib>
#include <utility>

#include "data/settings/settings.h"
#include "data/texts/app_object.h"
#include "platform/files.h"

namespace uicore {
namespace {

// Keeps an ordered list of job files with run marks and stores it in two text forms, one with the
// marks and one with paths alone. Both loaders read through ReadListLines, which cleans each line
// before a callback turns it into an entry. The methods that move, toggle or remove return an
// index into the changed list, or -1 when there is none.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kListExtension = ".LST";

std::string UpperOutsideQuotes(std::string_view text) {
    std::string upper(text);
    CMorvexApp::UpperCaseOutsideQuotes(upper.data());
    return upper;
}

// Reads the file's lines, at most `limit`, each cut to the longest line the list takes.
template <class Take>
bool ReadListLines(const std::string& file, Take take) {
    FILE* in = OpenFileShared(file.c_str(), "r");
    if (in == nullptr) return false;
    std::string line;
    int taken = 0;
    // Only lines the callback accepts count towards the limit, and the limit is tested first so
    // that no line is read beyond it.
    while (taken < kMaxListEntries && platform::ReadLine(in, line)) {
        // The cut comes before the cleaning, so leading blanks use up part of the allowed length.
        if (line.size() > static_cast<size_t>(kMaxListLine)) line.resize(kMaxListLine);
        if (take(CleanListLine(line))) ++taken;
    }
    CloseFileShared(in);
    return true;
}

bool WriteText(FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

std::string CleanListLine(std::string_view line) {
    // An opening bracket ends the path just as a newline does: " a.tap [x]" becomes "A.TAP". With
    // neither present the whole line is kept.
    line = line.substr(0, line.find_first_of("[\n"));
    // Upper-cased as a C string: a NUL inside the line ends it.
    std::string cleaned = UpperOutsideQuotes(line);
    cleaned.resize(std::char_traits<char>::length(cleaned.c_str()));
    const size_t first = cleaned.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    const size_t last = cleaned.find_last_not_of(kBlanks);
    return cleaned.substr(first, last - first + 1);
}

std::string ListPosPath() { return platform::JoinPath(g_ProgramFolder, "LIST.POS"); }

std::string ListFileSaveName(std::string_view chosen) {
    std::string name = UpperOutsideQuotes(chosen);
    // The comparison is case-sensitive and works because the name was upper-cased first: jobs.lst
    // becomes JOBS.LST, and jobs becomes JOBS.LST too.
    if (name.size() < kListExtension.size() || name.compare(name.size() - kListExtension.size(), kListExtension.size(), kListExtension) != 0) {
        name += kListExtension;
    }
    return name;
}

std::vector<std::string> FileList::ShownLines() const {
    std::vector<std::string> lines;
    lines.reserve(m_Entries.size());
    for (const FileListEntry& entry : m_Entries) lines.push_back(entry.run != 0 ? "*" + entry.path : entry.path);
    return lines;
}

int FileList::FirstNotRun() const {
    for (int i = 0; i < Count(); ++i) {
        if (m_Entries[i].run == 0) return i;
    }
    return -1;
}

int FileList::MoveUp(int index) {
    // The top entry stays and returns 0, a negative index comes back as given, and one past the
    // end gives -1.
    if (index <= 0 || index >= Count()) return index < Count() ? index : -1;
    std::swap(m_Entries[index], m_Entries[index - 1]);
    return index - 1;
}

int FileList::MoveDown(int index) {
    // The last entry has nothing to swap with and returns its own index.
    if (index < 0 || index >= Count() - 1) return index < Count() ? index : -1;
    std::swap(m_Entries[index], m_Entries[index + 1]);
    return index + 1;
}

int FileList::ToggleRun(int index) {
    if (index < 0 || index >= Count()) return -1;
    m_Entries[index].run = m_Entries[index].run != 0 ? 0 : 1;
    return index;
}

int FileList::Remove(int index) {
    if (index < 0 || index >= Count()) return -1;
    m_Entries.erase(m_Entries.begin() + index);
    // The index now names the entry that followed the removed one. Of three entries, removing
    // index 1 returns 1, while removing index 2 returns -1.
    return index < Count() ? index : -1;
}

bool FileList::Add(std::string_view path) {
    if (Count() >= kMaxListEntries) return false;
    m_Entries.push_back({UpperOutsideQuotes(path), 0});
    return true;
}

bool FileList::MarkRun(int index) {
    if (index < 0 || index >= Count()) return false;
    // Sets the mark whatever it was, so a repeated call does not clear it as ToggleRun would.
    m_Entries[index].run = 1;
    return true;
}

void FileList::LoadListPos(const std::string& file) {
    // Cleared before the file is opened, so an unreadable file leaves an empty list.
    m_Entries.clear();
    ReadListLines(file, [this](const std::string& line) {
        const size_t bar = line.find('|');
        FileListEntry entry;
        entry.path = line.substr(0, bar);
        // Returning false skips the line without counting it towards the limit.
        if (entry.path.empty()) return false;
        // A line without a bar counts as not run. "A.TAP|1" gives 1, and text after the bar that
        // is no number gives 0.
        entry.run = bar == std::string::npos ? 0 : std::atoi(line.c_str() + bar + 1);
        m_Entries.push_back(std::move(entry));
        return true;
    });
}

bool FileList::SaveListPos(const std::string& file) const {
    return platform::SaveFileAtomic(file, [this](FILE* out) {
        for (const FileListEntry& entry : m_Entries) {
            // Any nonzero mark is written as 1.
            if (!WriteText(out, entry.path + (entry.run != 0 ? "|1\r\n" : "|0\r\n"))) return false;
        }
        return true;
    });
}

bool FileList::LoadListFile(const std::string& file) {
    // Lines go into a separate list first, so a file that cannot be opened leaves the current
    // entries as they were.
    std::vector<FileListEntry> read;
    if (!ReadListLines(file, [&read](const std::string& line) {
            read.push_back({line, 0});
            return true;
        })) {
        return false;
    }
    m_Entries = std::move(read);
    return true;
}

bool FileList::SaveListFile(const std::string& file) const {
    return platform::SaveFileAtomic(file, [this](FILE* out) {
        for (const FileListEntry& entry : m_Entries) {
            // This form has no place for the run marks; LoadListFile sets them all to 0.
            if (!WriteText(out, entry.path + "\n")) return false;
        }
        return true;
    });
}

}  // namespace uicore
