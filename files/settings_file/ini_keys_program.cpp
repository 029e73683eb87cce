// The program keys: the file's unit, unit conversion mode, program characters, cutter
// compensation options, the job command lines, restart options and L-command texts.
#include <algorithm>
#include <cstring>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_program.h"
#include "data/settings/units.h"

namespace {

// Stores the program-related keys: unit, character options, cutter compensation, restart options
// and command texts. Most handlers copy the value straight into a global, using CopyIniText for
// strings. The comment characters go to a pending field of the reader instead. IniUnit goes
// further and calls ConvertUnits after choosing the unit, so its position among the lines can
// matter to settings that depend on the unit.
constexpr int kUnitTextSize = 11;
// The position in this table is the unit number that gets stored: IN is 0, CM is 1 and MM is 2.
// Reordering the texts would change the meaning of the unit globals.
constexpr const char* kUnitTexts[app::kUnitCount] = {"IN", "CM", "MM"};

// The flag is set even when the text is empty, so a key that was present can be told from one that
// was not.
void TakeRestartCommand(MachineIniReader& reader, RestartCommand& command) {
    CopyIniText(command.text, reader.value);
    command.given = 1;
}

}  // namespace

void IniUnit(MachineIniReader& reader) {
    char text[kUnitTextSize];
    CopyIniText(text, reader.value);
    for (int unit = 0; unit < app::kUnitCount; ++unit) {
        // The match is exact and case-sensitive, so "mm" does not select MM. With no match the
        // three unit globals keep their values, and ConvertUnits then runs with the existing
        // machine unit.
        if (std::strcmp(text, kUnitTexts[unit]) == 0) {
            g_MachineUnit = g_CurrentUnit = g_PreviousUnit = unit;
        }
    }
    ConvertUnits(g_MachineUnit);
}

void IniUnitConv(MachineIniReader& reader) { g_UnitConvMode = reader.intValue; }

void IniComChars(MachineIniReader& reader) {
    CopyIniText(reader.pendingCommentChars, reader.value);
}

void IniCommaToDec(MachineIniReader& reader) {
    // Works one way only: a nonzero value turns the option on, and 0 does not turn it off again.
    if (reader.intValue != 0) g_CommaToDecimal = 1;
}

void IniSkipChars(MachineIniReader& reader) {
    const IniArguments args(reader, "CN");
    // Text returns null when C is absent, in which case the current characters stay.
    if (const char* chars = args.Text('C')) CopyIniText(g_SkipChars, chars);
    if (args.Has('N')) {
        const int count = args.Int('N', 0);
        // Counts below 1 become 0, so N-3 stores 0.
        g_SkipCount = count < 1 ? 0 : count;
    }
}

void IniSpinChar(MachineIniReader& reader) {
    // Only the first character is used, and an empty value keeps the current letter.
    if (reader.value[0] != '\0') g_SpindleLetter = reader.value[0];
}

void IniCutComp(MachineIniReader& reader) {
    const IniArguments args(reader, "TDE");
    g_CutCompOptions.t = std::clamp(args.Int('T', g_CutCompOptions.t), 0, 1);
    // Reduced to a sign: D-5 stores -1, while D0 and D7 store 1.
    g_CutCompOptions.d = args.Int('D', g_CutCompOptions.d) < 0 ? -1 : 1;
    g_CutCompOptions.e = args.Float('E', g_CutCompOptions.e);
}

void IniCmdStart(MachineIniReader& reader) { CopyIniText(g_CmdStartText, reader.value); }

void IniCmdEnd(MachineIniReader& reader) { CopyIniText(g_CmdEndText, reader.value); }

void IniCmdAbort(MachineIniReader& reader) { CopyIniText(g_CmdAbortText, reader.value); }

// The presence of the key is enough; its value is not read, so 0 sets the option too.
void IniErrorAbort(MachineIniReader&) { g_ErrorAbort = 1; }

void IniCmdError(MachineIniReader& reader) { CopyIniText(g_CmdErrorText, reader.value); }

void IniCmdRestart(MachineIniReader& reader) { TakeRestartCommand(reader, g_CmdRestart); }

void IniCmdRestartFeed(MachineIniReader& reader) { TakeRestartCommand(reader, g_CmdRestartFeed); }

void IniCmdRestartRapid(MachineIniReader& reader) {
    TakeRestartCommand(reader, g_CmdRestartRapid);
}

void IniRestart(MachineIniReader& reader) {
    ParseLineWords(reader.value);
    RestartOptions& options = g_RestartOptions;
    if (HasNumber('V')) options.moveVertical = WordInt('V');
    if (HasNumber('W')) options.dwellAndProbe = WordInt('W');
    if (HasNumber('H')) options.recording = WordInt('H');
    if (HasNumber('S')) options.feedLineStart = WordInt('S');
    if (HasNumber('M')) options.maxEntries = WordInt('M');
    // Applied even when M is absent, so the limit is at least 1 and at most
    // app::kMaxRestartEntries after each such line: M0 gives 1.
    options.maxEntries = std::clamp(options.maxEntries, 1, app::kMaxRestartEntries);
}

void IniL201(MachineIniReader& reader) { CopyIniText(g_L201Text, reader.value); }

void IniL202(MachineIniReader& reader) { CopyIniText(g_L202Text, reader.value); }

// Also records that the key was given, which the L201 and L202 handlers do not do.
void IniL203Text(MachineIniReader& reader) {
    CopyIniText(g_L203Text, reader.value);
    g_L203TextGiven = 1;
}
