// Open and Edit of job files.
#include "ui/core/jobs/job_file_commands.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/texts/app_object.h"
#include "data/texts/texts.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace uicore {
namespace {

// Works out which file the command line means and starts an editor on it. EditCommandLineFile
// leads: FindCommandLineFile looks for the file, a missing one may be created after a question,
// and StartEditor splits the setting with ProgramWords and hands the words to the launcher.
// OpenedJobFile stands apart and only derives texts from a chosen path. The work and program
// folders are read from globals at each call.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Tests by really opening the file, so one that exists but cannot be read counts as not found.
bool OpensForReading(const std::string& name) {
    FILE* file = OpenFileShared(name.c_str(), "r");
    if (file == nullptr) return false;
    CloseFileShared(file);
    return true;
}

// The path the editor is given: the real file's, whatever folder it starts in.
std::string EditorPath(const std::string& name) {
    const std::string real = platform::ResolvePath(name);
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(real, ignored);
    // An empty result means the absolute path could not be formed; the resolved path then serves.
    // Normalizing folds parts such as "a/../b" into "b".
    return absolute.empty() ? real : absolute.lexically_normal().string();
}

bool CreateEmptyFile(const std::string& name) {
    // The callback writes nothing and reports success, which leaves a file of no bytes.
    return platform::SaveFileAtomic(name, [](FILE*) { return true; });
}

// The setting's first word is the program, its other words lead the arguments and the path comes
// last. A null path starts the program without a file.
bool StartEditor(const char* setting, const std::string* path) {
    std::vector<std::string> words = ProgramWords(setting);
    if (words.empty()) return false;
    // Copied, because the erase below would destroy the word a reference points to.
    const std::string program = words.front();
    words.erase(words.begin());
    if (path != nullptr) words.push_back(EditorPath(*path));
    return platform::GetLauncher().Start(program, words, g_WorkFolder);
}

}  // namespace

OpenedJob OpenedJobFile(std::string_view chosenPath, std::string_view jobFileTypes, bool autoPreview) {
    OpenedJob opened;
    if (chosenPath.empty()) return opened;
    // As the file system spells it: an upper-cased path names a file that exists nowhere.
    opened.commandText = chosenPath;
    // This view points into commandText, which must not change until workFolder has its copy.
    const std::string_view folder = platform::FolderPart(opened.commandText);
    // A file at the root keeps the root as its folder, not an empty one.
    const bool atRoot = folder.empty() && opened.commandText.front() == '/';
    opened.workFolder = atRoot ? std::string(1, '/') : std::string(folder);
    const std::string extension = Upper(CMorvexApp::GetExtension(platform::FileNamePart(opened.commandText)));
    // The test for an empty extension is needed because a search for an empty string succeeds in
    // any text.
    opened.runView = autoPreview && !extension.empty() && Upper(jobFileTypes).find(extension) != std::string::npos;
    return opened;
}

std::optional<std::string> FindCommandLineFile(const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (OpensForReading(text)) return text;
    // The work folder comes first, so its file wins over one of the same name in the program
    // folder.
    for (const char* folder : {static_cast<const char*>(g_WorkFolder), static_cast<const char*>(g_ProgramFolder)}) {
        if (folder[0] == '\0') continue;
        const std::string candidate = platform::JoinPath(folder, text);
        if (OpensForReading(candidate)) return candidate;
    }
    return std::nullopt;
}

bool IsBitmapName(std::string_view name) {
    const std::string extension = CMorvexApp::GetExtension(platform::FileNamePart(name));
    return ::strcasecmp(extension.c_str(), "bmp") == 0;
}

// The setting "my edit" -n, with its quotes, gives the two words my edit and -n.
std::vector<std::string> ProgramWords(std::string_view setting) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // True once a word has begun, even an empty one: a pair of quotes alone gives an empty word,
    // while a run of blanks gives none.
    bool any = false;
    for (char c : setting) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank behind it to end it; an unclosed quote also runs to here.
    if (any) words.push_back(word);
    return words;
}

EditOutcome EditCommandLineFile(const std::string& text) {
    if (text.empty()) return StartEditor(g_EditorProgram, nullptr) ? EditOutcome::Started : EditOutcome::NotStarted;
    const bool bitmap = IsBitmapName(text);
    // A bitmap that is not found keeps this text and goes to its editor without a question.
    std::string path = text;
    if (std::optional<std::string> found = FindCommandLineFile(text)) {
        path = *found;
    } else if (!bitmap) {
        char question[512];
        std::snprintf(question, sizeof question, "%s %s\n", TranslateText("The specified file was not found."),
                      TranslateText("Would you like to create a new file?"));
        if (!platform::GetOperatorPrompt().AskYesNo(question, "")) return EditOutcome::Declined;
        path = text.front() == '/' ? text : platform::JoinPath(g_WorkFolder, text);
        // A file that exists but could not be read is never replaced. The editor starts
        // even when the file could not be made; it says why itself.
        if (!platform::PathExists(path)) CreateEmptyFile(path);
    }
    const char* editor = bitmap ? g_BitmapEditorProgram : g_EditorProgram;
    return StartEditor(editor, &path) ? EditOutcome::Started : EditOutcome::NotStarted;
}

}  // namespace uicore
