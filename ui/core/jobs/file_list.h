// The file list: a short ordered batch of job files, each marked once it was run, kept
// between openings in LIST.POS of the program folder ("path|flag" lines, CR LF), and
// loaded from or saved to list files (one path a line, no flags).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uicore {

inline constexpr int kMaxListEntries = 100;
// The longest line the list's readers take; the rest of a longer line is dropped.
inline constexpr int kMaxListLine = 259;

struct FileListEntry {
    std::string path;
    int run = 0;  // 1: run already, shown with a leading '*'
    bool operator==(const FileListEntry&) const = default;
};

// A line of LIST.POS or of a list file as the list keeps it: cut at its first '[',
// upper-cased outside double quotes, blanks trimmed at both ends.
std::string CleanListLine(std::string_view line);

// LIST.POS of the program folder.
std::string ListPosPath();
// The name a list is saved under: upper-cased, ".LST" added unless it ends so.
std::string ListFileSaveName(std::string_view chosen);

class FileList {
public:
    const std::vector<FileListEntry>& Entries() const { return m_Entries; }
    int Count() const { return static_cast<int>(m_Entries.size()); }
    // The lines the list box shows: "*path" for a run entry, else the path.
    std::vector<std::string> ShownLines() const;
    // The first entry not run yet, -1 when every entry was run or the list is empty.
    int FirstNotRun() const;

    // Each edit takes the selected index (-1 none) and returns the index to select
    // afterwards (-1 none); an index outside the list changes nothing.
    int MoveUp(int index);
    int MoveDown(int index);
    int ToggleRun(int index);
    int Remove(int index);
    // Upper-cases the path and appends it not run; false (nothing added) at 100 entries.
    bool Add(std::string_view path);
    void Clear() { m_Entries.clear(); }
    // Marks the entry run; false outside the list.
    bool MarkRun(int index);

    // LIST.POS: the list becomes what the file holds (empty when it cannot be opened).
    // A line with no path once cleaned is left out.
    void LoadListPos(const std::string& file);
    // Replaces the file with every entry as "path|1" or "path|0", CR LF; false when it
    // cannot be written (the old file is then left as it was).
    bool SaveListPos(const std::string& file) const;
    // A list or job file, one path a line, every entry not run (a blank line an empty
    // entry). False, and the list unchanged, when the file cannot be opened.
    bool LoadListFile(const std::string& file);
    // Writes the paths one a line, without the run marks; false when it cannot be written.
    bool SaveListFile(const std::string& file) const;

private:
    std::vector<FileListEntry> m_Entries;
};

}  // namespace uicore
