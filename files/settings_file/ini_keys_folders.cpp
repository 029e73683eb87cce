// Settings keys of folders and files, position table sizes, watched-folder runs, delayed
// maintenance commands, the job time log, editors and keyboard options.
//
// Texts are kept as the file gives them (upper-cased by the reader); the path layer finds
// the real file when one is opened.
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"

namespace {

constexpr int kWatchModeLast = 2;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A name of a file inside the program folder: not absolute, no drive, no ".." step.
bool IsProgramFolderName(const char* name) {
    if (IsSeparator(name[0]) || (name[0] != '\0' && name[1] == ':')) return false;
    for (const char* part = name; *part != '\0';) {
        const std::size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        part += length;
        if (*part != '\0') ++part;
    }
    return true;
}

bool IsPositionCount(int count) { return count >= 0 && count <= app::kMaxPositionRecords; }

}  // namespace

void IniJobFileTypes(MachineIniReader& reader) { CopyIniText(g_JobFileTypes, reader.value); }

void IniDir(MachineIniReader& reader) {
    CopyIniText(g_ProgramFolder, reader.value);
    CopyIniText(g_WorkFolder, reader.value);
}

void IniLib(MachineIniReader& reader) {
    CopyIniText(g_ProgramFolder, reader.value);
    if (g_WorkFolder[0] == '\0') CopyIniText(g_WorkFolder, reader.value);
}

// The counts size the position file's record table, so each must be a count the table
// can hold; a line with one that is not changes nothing.
void IniPositions(MachineIniReader& reader) {
    const IniArguments letters(reader, "PHTWL");
    const int positions = letters.Int('P', g_PositionCount);
    const int homes = letters.Int('H', g_HomeCount);
    const int tools = letters.Int('T', g_ToolCount);
    if (!IsPositionCount(positions) || !IsPositionCount(homes) || !IsPositionCount(tools)) {
        reader.Refuse();
        return;
    }
    g_PositionCount = positions;
    g_HomeCount = homes;
    g_ToolCount = tools;
    g_PositionSheetW = letters.Int('W', g_PositionSheetW);
    g_PositionSheetL = letters.Int('L', g_PositionSheetL);
}

void IniAutoMode(MachineIniReader& reader) {
    g_WatchMode = reader.intValue >= 0 && reader.intValue <= kWatchModeLast ? reader.intValue : 0;
}

void IniAutoSet(MachineIniReader& reader) {
    const IniArguments letters(reader, "FD");
    g_WatchOptionF = letters.Int('F', g_WatchOptionF);
    g_WatchOptionD = letters.Int('D', g_WatchOptionD);
}

void IniAutoDir(MachineIniReader& reader) { g_WatchFolder = reader.value; }

void IniAutoFDir(MachineIniReader& reader) { g_WatchFileFolder = reader.value; }

void IniAutoDelayCmd(MachineIniReader& reader) {
    const IniArguments letters(reader, "CD");
    const int entry = g_DelayedCommandCount;
    const char* command = letters.Text('C');
    CopyIniText(g_DelayedCommands[entry], command != nullptr ? command : "");
    g_DelayedCommandMinutes[entry] = letters.Int('D', 0);
    if (g_DelayedCommandCount < app::kMaxDelayedCommands) ++g_DelayedCommandCount;
}

void IniAutoRepeat(MachineIniReader& reader) { g_AutoRepeatSetting = reader.intValue; }

void IniLogFile(MachineIniReader& reader) {
    g_LogEnabled = 1;
    g_LogFileName = reader.value;
}

void IniLogDir(MachineIniReader& reader) {
    g_LogEnabled = 1;
    g_LogFolder = reader.value;
}

// The help file is opened from the program folder; a name reaching outside it is refused.
void IniHelpFile(MachineIniReader& reader) {
    if (!IsProgramFolderName(reader.value)) {
        reader.Refuse();
        return;
    }
    g_HelpFile = reader.value;
}

void IniBitmapDir(MachineIniReader& reader) { g_BitmapFolder = reader.value; }

void IniHomeDir(MachineIniReader& reader) { g_HomeFolder = reader.value; }

void IniEditor(MachineIniReader& reader) { CopyIniText(g_EditorProgram, reader.value); }

void IniBmpEditor(MachineIniReader& reader) { CopyIniText(g_BitmapEditorProgram, reader.value); }

void IniCtrlF(MachineIniReader& reader) {
    // "CTRLF1=" is key 1 to "CTRLF8=" key 8; the table dispatches only those eight keys here.
    const int key = std::atoi(reader.key->text + 5);
    CopyIniText(g_CtrlFunctionKeys[key - 1], reader.value);
}


void IniNumKp(MachineIniReader& reader) { g_NumericKeypad = reader.intValue; }

void IniAdjTrans(MachineIniReader& reader) { g_JogTravelAdjust = reader.floatValue; }

void IniKbPaEnab(MachineIniReader& reader) { g_KeyboardPauseEnabled = reader.intValue; }

void IniBtnOptions(MachineIniReader& reader) { g_ButtonOptions = reader.intValue != 0 ? 1 : 0; }

void IniAnyKey(MachineIniReader& reader) {
    const IniArguments letters(reader, "PA");
    if (letters.Has('A')) {
        g_AnyKeyAction = app::kAnyKeyStops;
    } else if (letters.Has('P')) {
        g_AnyKeyAction = app::kAnyKeyPauses;
    } else {
        reader.Refuse();
    }
}
