// The File menu's Open and Edit commands without the dialogs: what a chosen job file
// makes of the command line and the work folder, where the command line's file is found,
// and how the editor is started on it (through the launcher: the setting's words, then
// the path, each one argument, never a shell).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uicore {

struct OpenedJob {
    std::string commandText;  // the path as chosen
    std::string workFolder;   // the path up to its last separator
    bool runView = false;     // a job file type while Auto Preview is on
};
// The Open command's result for the chosen file.
OpenedJob OpenedJobFile(std::string_view chosenPath, std::string_view jobFileTypes, bool autoPreview);

// The command line's text as a file: as written, in the work folder, in the program
// folder, the first that opens for reading; nothing when none does.
std::optional<std::string> FindCommandLineFile(const std::string& text);

// A ".bmp" name (the last dot's extension, case ignored).
bool IsBitmapName(std::string_view name);

// An editor setting's words: split at blanks, a double-quoted part one word without its
// quotes.
std::vector<std::string> ProgramWords(std::string_view setting);

enum class EditOutcome {
    Started,
    NotStarted,  // the launcher failed (nothing is reported) or the setting is empty
    Declined,    // the operator chose not to create the missing file
};
// The Edit command on the command line's text: a missing file (not a bitmap) asks
// whether to create it empty in the work folder; then the editor (the bitmap editor for
// a bitmap) starts on the file's real path. An empty text starts the editor alone.
EditOutcome EditCommandLineFile(const std::string& text);

}  // namespace uicore
