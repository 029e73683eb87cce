// Folder, file and operator settings: watched-folder runs, delayed maintenance commands,
// the job time log, help, bitmap and home folders, editors, Ctrl+F keys and the any-key
// option.
//
// Texts are stored upper-cased, as the settings file is read; the path layer finds the
// real file when one is opened. Zero (empty) at process start; SetDefaultSettings and the
// settings file give the values. The program and work folders and the job file types are
// in settings.h, the position counts in settings_tools.h, the keypad and jog options in
// settings_runtime.h.
#pragma once

#include <string>

namespace app {
constexpr int kDelayedCommandSlots = 32;
// Delayed commands that count; a later line overwrites the entry after them.
constexpr int kMaxDelayedCommands = 31;
constexpr int kCommandSize = 256;
constexpr int kCtrlFunctionKeyCount = 8;
// Records of each kind the position file holds at most ("POSITIONS=" P, H, T).
constexpr int kMaxPositionRecords = 9999;
// "ANYKEY=": any other key pauses (P) or stops (A).
constexpr int kAnyKeyPauses = 1;
constexpr int kAnyKeyStops = 2;
}  // namespace app

// Page size of the position and tool sheets ("POSITIONS=" W; L is in settings_tools.h).
extern int g_PositionSheetW;

// Watched-folder runs: the folder watched and the folder found files move to.
extern std::string g_WatchFolder;
extern std::string g_WatchFileFolder;
extern int g_WatchOptionF;  // oldest first
extern int g_WatchOptionD;  // clear the destination

// Maintenance commands run every so many minutes ("AUTODELAYCMD=").
extern char g_DelayedCommands[app::kDelayedCommandSlots][app::kCommandSize];
extern int g_DelayedCommandMinutes[app::kDelayedCommandSlots];
extern int g_DelayedCommandCount;

extern int g_AutoRepeatSetting;

// The job time log ("LOGDIR=", "LOGFILE=").
extern int g_LogEnabled;
extern std::string g_LogFolder;
extern std::string g_LogFileName;

extern std::string g_HelpFile;  // a file of the program folder
extern std::string g_BitmapFolder;
extern std::string g_HomeFolder;
extern char g_EditorProgram[app::kCommandSize];
extern char g_BitmapEditorProgram[app::kCommandSize];

// Command texts of Ctrl+F1 to Ctrl+F8.
extern char g_CtrlFunctionKeys[app::kCtrlFunctionKeyCount][app::kCommandSize];
extern int g_AnyKeyAction;  // 0 none, kAnyKeyPauses, kAnyKeyStops

// Puts every setting of this header back to its start value.
void ResetFolderSettings();
