// Settings keys of the devices on worker threads: the USB pendant, the serial remote
// control and keypad terminal, the outside control library and the gas console.
#include <cstring>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_devices.h"

namespace {

constexpr int kPendantFivePlaces = 2;
constexpr int kControlLibrary = 1;
constexpr int kMobileLibrary = 2;

// The terminal codes of the two keypad types with a display.
struct KeypadCodes {
    const char* clearScreen;
    const char* cursorPosition;
    const char* initialise;
    const char* identityAnswer;
    const char* afterIdentification;
};
constexpr KeypadCodes kKeypadType2 = {"\x1B\x45", "\x1B\x49\x40\x40", "\x1B\x4E", "v3.1",
                                      "\x1B\x4F\x42"};
constexpr KeypadCodes kKeypadType3 = {"\x1B\x45", "\x1B\x59\x20\x20", "\x1B\x5A",
                                      "\x1B\x5B\x30\x78\x20\x38\x30", "\x1B\x54"};

void SelectKeypadCodes(const KeypadCodes& codes) {
    CopyIniText(g_KeypadTexts.clearScreen, codes.clearScreen);
    CopyIniText(g_KeypadTexts.cursorPosition, codes.cursorPosition);
    CopyIniText(g_KeypadTexts.initialise, codes.initialise);
    CopyIniText(g_KeypadTexts.identityAnswer, codes.identityAnswer);
    CopyIniText(g_KeypadTexts.afterIdentification, codes.afterIdentification);
}

}  // namespace

void IniXhc(MachineIniReader& reader) {
    const IniArguments letters(reader, "TDSA");
    g_PendantType = letters.Int('T', g_PendantType);
    g_PendantDisplayMs = letters.Int('D', g_PendantDisplayMs);
    g_PendantSecondMs = letters.Int('S', g_PendantSecondMs);
    if (letters.Has('A')) CopyIniText(g_PendantAxisLetters, letters.Text('A'));
    if (g_PendantType == kPendantFivePlaces) g_PendantAxisCount = app::kPendantPlaces;
}

// The serial remote control and the keypad terminal share the job file list: the first
// of the two read with a port wins, the other's line is refused.
void IniMpg(MachineIniReader& reader) {
    if (g_KeypadComPort != 0) {
        reader.Refuse();
        return;
    }
    ReadLetterList(reader.value);
    g_MpgComPort = LetterInt('C');
    g_MpgBaud = LetterInt('B');
    g_MpgOptionS = LetterInt('S');
}

void IniMpgDir(MachineIniReader& reader) { g_MpgFolder = reader.value; }

void IniKeypad(MachineIniReader& reader) {
    if (g_MpgComPort != 0) {
        reader.Refuse();
        return;
    }
    ReadLetterList(reader.value);
    g_KeypadComPort = LetterInt('C');
    g_KeypadBaud = LetterInt('B');
    g_KeypadType = LetterInt('P');
    g_KeypadOptionS = LetterInt('S');
    if (g_KeypadType == 2) SelectKeypadCodes(kKeypadType2);
    if (g_KeypadType == 3) SelectKeypadCodes(kKeypadType3);
}

void IniKeypadDir(MachineIniReader& reader) { g_KeypadFolder = reader.value; }

void IniComDll(MachineIniReader& reader) {
    g_ComDll.SetControlDllPath(reader.value, kControlLibrary);
}

void IniMobileDll(MachineIniReader& reader) {
    g_ComDll.SetControlDllPath(reader.value, kMobileLibrary);
}

void IniAutoGas(MachineIniReader& reader) {
    const IniArguments letters(reader, "TCBNGDW");
    AutoGasSettings& gas = g_AutoGasSettings;
    gas.configured = 1;
    gas.dialect = letters.Int('T', gas.dialect);
    gas.comPort = letters.Int('C', gas.comPort);
    gas.baud = letters.Int('B', gas.baud);
    gas.processN = letters.Int('N', gas.processN);
    gas.processG = letters.Int('G', gas.processG);
    gas.replyDelayMs = letters.Int('D', gas.replyDelayMs);
    gas.startWaitMs = letters.Int('W', gas.startWaitMs);
}
