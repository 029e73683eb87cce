// The application object: the command history, the message and language tables, and
// the small services every subsystem uses.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "data/texts/messages.h"
#include "data/texts/texts.h"

namespace platform {
class RegistryStore;
}

namespace app {
constexpr int kHistorySize = 100;
// The executable name the platform gives the application.
constexpr char kAppName[] = "CNC";
}  // namespace app

// The executed lines and job files, a ring of 100.
struct CommandHistory {
    int newest;    // -1 when empty
    int lastFile;  // the last job-file entry, -1 when none
    std::string text[app::kHistorySize];
    int isFile[app::kHistorySize];  // 1 job file, 0 typed command
};

class CMorvexApp {
public:
    CMorvexApp();
    ~CMorvexApp();
    CMorvexApp(const CMorvexApp&) = delete;
    CMorvexApp& operator=(const CMorvexApp&) = delete;

    // Back to the state the constructor gives: empty history, every table zero.
    void ResetToStartState();
    // Empties the command history alone.
    void ClearHistory();

    // ---- Names and texts. Folder separators are '\' and '/'.
    // Upper-cases ASCII letters outside double quotes (each '"' toggles); returns the length.
    static int UpperCaseOutsideQuotes(char* text);
    // The part after the last separator (the whole text when there is none).
    static std::string GetFileName(std::string_view path);
    // The part before the last separator, without it (the whole text when there is none).
    static std::string GetFolder(std::string_view path);
    // The part before / after the last '.'; both empty when there is no '.'.
    static std::string GetBaseName(std::string_view name);
    static std::string GetExtension(std::string_view name);
    // The path's folder with its trailing separator followed by `name`; just `name` when
    // the path has no folder. Callers put the result in both places.
    static std::string ReplaceFileName(std::string_view path, std::string_view name);
    // False when one of the first `length` characters is a letter or punctuation other
    // than '.' and '-', or when '.' occurs more than once.
    static bool IsNumberText(const char* text, int length);

    // The number of configured axes, 0-8.
    static int GetAxisCount();

    // ---- Settings editor, file dialogs, registry, jog keys
    // Whether the settings editor exists in the program folder and can be read.
    static bool HasSettingsEditor();
    // Starts the settings editor on this program's settings and closes the main view so
    // the editor can save them.
    void OnMachineSettings();
    // The job-file filter of the file dialogs: mode 0 adds All Files, 1 DXF Files. `types`
    // receives the lower-cased type list, `defaultExtension` its first extension.
    static void BuildJobFileFilter(std::string& filter, std::string* types,
                                   std::string* defaultExtension, int mode);
    static void LoadRegistrySettings(const platform::RegistryStore& store);
    static bool SaveRegistrySettings(platform::RegistryStore& store);
    // The axis and direction flag of jog key 0-3: its fixed entry, else the entry of the
    // current Scroll Lock group. False when the key moves no axis.
    static bool MapJogKey(int key, int direction, int& axis, int& flag, bool scrollLockOn);

    // ---- Message and language files, looked for in the program folder's LANGUAGE
    // sub-folder first, then in the program folder. A missing file changes nothing.
    void LoadMessageFile(const char* name);
    void LoadMenuTextFile(const char* name);
    void LoadMiscTextFile(const char* name);
    // Sets the default tooltips, then applies the file.
    void LoadToolbarTextFile(const char* name);
    // The same readers on a file already open for reading (null for the tooltips: the
    // defaults alone); the file stays open.
    void ReadMessageFile(std::FILE* file);
    void ReadMenuTextFile(std::FILE* file);
    void ReadMiscTextFile(std::FILE* file);
    void ReadToolbarTextFile(std::FILE* file);
    // The translation of the first menu entry whose source begins the text (case
    // ignored), or null.
    const char* LookupMenuText(const char* text) const;
    // Tooltip slot n (0-19), or null outside.
    const char* GetToolbarText(int n) const;

    CommandHistory m_History;
    MessageTableEntry m_MessageTable[app::kMessageCount];
    TextReplacement m_MenuTexts[app::kMenuTextCount];
    char m_TooltipTexts[app::kTooltipCount][app::kTextSize];
    TextReplacement m_MiscTexts[app::kMiscTextCount];
    TextReplacement m_DialogTexts[app::kDialogTextCount];
    ExcludedControls m_Excluded;
};

extern CMorvexApp g_App;

CMorvexApp& GetApp();
