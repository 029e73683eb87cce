// Folder, file and operator settings: definition and reset.
#include "data/settings/settings_folders.h"

#include "data/settings/settings_zero.h"

// Keeps the operator's folder, logging, editor, delayed-command and function-key settings. Short
// command texts sit in fixed buffers and paths mostly in std::string, so ResetFolderSettings
// zeroes the former and clears the latter. A new setting has to be added to the step that matches
// its type.
int g_PositionSheetW;

std::string g_WatchFolder;
std::string g_WatchFileFolder;
int g_WatchOptionF;
int g_WatchOptionD;

char g_DelayedCommands[app::kDelayedCommandSlots][app::kCommandSize];
int g_DelayedCommandMinutes[app::kDelayedCommandSlots];
int g_DelayedCommandCount;

int g_AutoRepeatSetting;

int g_LogEnabled;
std::string g_LogFolder;
std::string g_LogFileName;

std::string g_HelpFile;
std::string g_BitmapFolder;
std::string g_HomeFolder;
char g_EditorProgram[app::kCommandSize];
char g_BitmapEditorProgram[app::kCommandSize];

char g_CtrlFunctionKeys[app::kCtrlFunctionKeyCount][app::kCommandSize];
int g_AnyKeyAction;

void ResetFolderSettings() {
    // g_DelayedCommands is a true two-dimensional array, so one argument covers all 32 texts of
    // 256 bytes, 8192 bytes in total. The count is zeroed with them, so it cannot refer to erased
    // entries.
    ZeroSettings(g_PositionSheetW, g_WatchOptionF, g_WatchOptionD, g_DelayedCommands,
                 g_DelayedCommandMinutes, g_DelayedCommandCount, g_AutoRepeatSetting,
                 g_LogEnabled);
    ZeroSettings(g_EditorProgram, g_BitmapEditorProgram, g_CtrlFunctionKeys, g_AnyKeyAction);
    for (std::string* text : {&g_WatchFolder, &g_WatchFileFolder, &g_LogFolder, &g_LogFileName,
                              &g_HelpFile, &g_BitmapFolder, &g_HomeFolder}) {
        text->clear();
    }
}
