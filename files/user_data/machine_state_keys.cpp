// Reading CNC.POS: what each key of the machine state does when read.
//
// Keys are tried in a fixed order and the first match handles the line; the one-letter
// prefixes of the registers and point tables come last, so longer keys that begin with
// the same letter are matched first.
#include <cctype>
#include <cstring>

#include "data/settings/button_overrides.h"
#include "data/settings/current_tools.h"
#include "data/settings/delayed_command_marks.h"
#include "files/user_data/machine_state_lines.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/units.h"
#include "import/bitmap_engrave.h"
#include "interp/parser.h"
#include "data/state/tool_sensing.h"
#include "data/state/counters.h"
#include "data/state/point_tables.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"

namespace {

using KeyHandler = void (*)(UserDataReader&);

// The value of an enabled axis's letter on a per-axis line, 0 when it is absent.
float AxisValue(const UserDataReader& reader, const std::string& letters, int axis) {
    if (!reader.Has(letters[axis])) {
        return 0.0f;
    }
    const double scale = IsRotaryAxis(axis) ? 1.0 : reader.Factor();
    return static_cast<float>(reader.LetterNumber(letters[axis]) * scale);
}

void ReadUnitWord(const UserDataReader& reader, int& unit) {
    const int code = UnitCode(reader.Value());
    if (code >= 0) {
        unit = code;
    }
}

void ReadPositions(UserDataReader& r) {
    const std::string letters = ConfiguredAxisLetters();
    r.SplitLetters(letters.c_str());
    for (int axis = 0; axis < static_cast<int>(letters.size()); ++axis) {
        if (!IsAxisEnabled(axis)) {
            continue;
        }
        float position = AxisValue(r, letters, axis);
        // A damaged file's position whose step count is no int reads as an absent one.
        const float steps = position * g_StepsPerUnit[axis];
        if (!(steps > -2147483648.0f && steps < 2147483648.0f)) position = 0.0f;
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = position;
        g_SegmentStartSteps[axis] = static_cast<int>(position * g_StepsPerUnit[axis]);
        g_SegmentEndSteps[axis] = g_SegmentStartSteps[axis];
    }
}

void ReadQuads(UserDataReader& r) {
    r.SplitLetters("ABCDEF");
    if (g_SharedMemory == nullptr) {
        return;
    }
    for (int k = 0; k < 6; ++k) {
        Store(g_SharedMemory, shm::QuadValues, k, r.LetterInteger("ABCDEF"[k]));
    }
}

void ReadBacklash(UserDataReader& r) {
    const std::string letters = ConfiguredAxisLetters();
    r.SplitLetters(letters.c_str());
    for (int axis = 0; axis < static_cast<int>(letters.size()); ++axis) {
        if (!IsAxisEnabled(axis) || !r.Has(letters[axis])) {
            continue;
        }
        int taken = r.LetterInteger(letters[axis]);
        const int inForce = Load(g_SharedMemory, shm::BacklashSteps, axis);
        if (taken < 0) {
            taken = 0;
        } else if (taken > inForce) {
            taken = inForce;
        }
        LockedStore(g_SharedMemory, shm::BacklashState, axis, taken);
    }
}

void ReadOffsets(UserDataReader& r) {
    const std::string letters = ConfiguredAxisLetters();
    for (const auto lines : {WorkOffsetLines(), LocalOffsetLines()}) {
        for (const AxisOffsetLine& line : lines) {
            if (!r.KeyIs(line.key)) {
                continue;
            }
            r.SplitLetters(letters.c_str());
            for (int axis = 0; axis < static_cast<int>(letters.size()); ++axis) {
                if (IsAxisEnabled(axis)) {
                    line.first[axis * line.stride] = AxisValue(r, letters, axis);
                }
            }
            return;
        }
    }
}

void ReadDistanceMode(UserDataReader& r) {
    const char mode =
        r.Integer() == app::kDistanceIncremental ? app::kDistanceIncremental
                                                         : app::kDistanceAbsolute;
    g_DistanceMode = g_DistanceModeSaved = mode;
}

void ReadToolChanger(UserDataReader& r) {
    const int changer = r.KeyIs("ATC2=") ? 1 : 0;
    r.SplitLetters("T");
    g_CurrentTool[changer] = r.LetterInteger('T');
    if (g_SharedMemory != nullptr) {
        LockedStore(g_SharedMemory, shm::ToolReached, changer, g_CurrentTool[changer]);
    }
}

void ReadSpindleLimit(UserDataReader& r) {
    r.SplitLetters("S");
    if (r.Has('S')) {
        g_ToolSpeedLimit = r.LetterInteger('S');
    }
}

// Both letters set only the values given; a plain number sets the first.
void ReadToolSenseValues(UserDataReader& r) {
    r.SplitLetters("AB");
    if (!r.Has('A') && !r.Has('B')) {
        g_ToolSenseValues[0] = static_cast<float>(r.Number() * r.Factor());
        return;
    }
    for (int k = 0; k < 2; ++k) {
        if (r.Has("AB"[k])) {
            g_ToolSenseValues[k] = static_cast<float>(r.LetterNumber("AB"[k]) * r.Factor());
        }
    }
}

// A 0 never clears a homing requirement the settings file set.
void ReadHomingPending(UserDataReader& r) {
    const std::string letters = ConfiguredAxisLetters();
    r.SplitLetters(letters.c_str());
    for (int axis = 0; axis < static_cast<int>(letters.size()); ++axis) {
        if (r.Has(letters[axis]) && r.LetterInteger(letters[axis]) > 0) {
            g_HomingPending[axis] = 1;
        }
    }
}

void ReadHomeStepOffsets(UserDataReader& r) {
    const std::string letters = ConfiguredAxisLetters();
    r.SplitLetters(letters.c_str());
    for (int axis = 0; axis < static_cast<int>(letters.size()); ++axis) {
        if (r.Has(letters[axis])) {
            g_HomeStepOffset[axis] = r.LetterInteger(letters[axis]);
        }
    }
}

void ReadToolSenseResult(UserDataReader& r) {
    r.SplitLetters("HZ");
    for (int k = 0; k < 2; ++k) {
        if (r.Has("HZ"[k])) {
            g_ToolSenseResult[k] = static_cast<float>(r.LetterNumber("HZ"[k]) * r.Factor());
        }
    }
}

// An entry number outside the table is ignored.
void ReadDelayedCommandMark(UserDataReader& r) {
    r.SplitLetters("NT");
    const int entry = r.LetterInteger('N');
    if (r.Has('T') && entry >= 0 && entry < app::kDelayedCommandSlots) {
        g_DelayedCommandMarks[entry] = r.LetterInteger('T');
    }
}

// A line without Q was written before the probe depth was kept: its V is the retract
// height, and the probe depth keeps the value it has.
void ReadAutoDigitize(UserDataReader& r) {
    const float depth = g_ProbeDepth;
    r.SplitLetters("ABWLVUZIJQ");
    r.ReadFields(AutoDigitizeFields());
    if (!r.Has('Q') && r.Has('V')) {
        g_AutoDigitizeSettings.retract = g_ProbeDepth;
        g_ProbeDepth = depth;
    }
}

void ReadAutoDigitizeFile(UserDataReader& r) {
    r.SplitLetters("NS");
    if (r.Has('N') && r.Letter('N')[0] != '\0') {
        g_AutoDigitizeFile = r.Letter('N');
    }
    if (r.Has('S')) {
        g_AutoDigitizeSettings.tileCount = r.LetterInteger('S');
    }
}

// The value with blanks trimmed at both ends.
std::string TrimmedValue(const UserDataReader& reader) {
    std::string value = reader.Value();
    TrimBlanks(value.data());
    value.resize(std::strlen(value.c_str()));
    return value;
}

// A path value, which the reader has upper-cased, as the file system spells it: found
// without regard to case when it or its folder exists (a file written before paths kept
// their case reads the same; a file still to be written keeps its folder's spelling),
// else as it stands.
std::string SpelledPath(const UserDataReader& reader) {
    const std::string value = TrimmedValue(reader);
    if (value.empty()) return value;
    const std::string_view folder = platform::FolderPart(value);
    const bool found = platform::PathExists(value) || (!folder.empty() && platform::PathExists(folder));
    return found ? platform::ResolvePath(value) : value;
}

// A folder or file key left empty names nothing: the default, in the program folder,
// stays (an empty work folder or scan file would open nothing).
void ReadPathInto(const UserDataReader& reader, std::string& path) {
    if (std::string value = SpelledPath(reader); !value.empty()) path = std::move(value);
}

// Appended while fewer than 100 entries exist, never merged with an entry of the same
// button.
void ReadButtonOverride(UserDataReader& r) {
    if (g_ButtonOverrideCount >= app::kButtonOverrideCount) {
        return;
    }
    r.SplitLetters("NLC");
    ButtonOverride& entry = g_ButtonOverrides[g_ButtonOverrideCount++];
    if (r.Has('N')) {
        entry.number = r.LetterInteger('N');
    }
    if (r.Has('L')) {
        entry.label = r.Letter('L');
    }
    if (r.Has('C')) {
        entry.command = r.Letter('C');
    }
}

void ReadVirtualInputs(UserDataReader& r) {
    r.SplitLetters("AB");
    for (int k = 0; k < 2; ++k) {
        if (r.Has("AB"[k])) {
            g_VirtualInputs[k] = r.LetterInteger("AB"[k]);
        }
    }
}

int Integer(const UserDataReader& r) { return static_cast<int>(r.Integer()); }

constexpr struct {
    const char* key;
    KeyHandler handler;
} kKeys[] = {
    {"VERSION=", [](UserDataReader&) {}},
    {"UNIT=", [](UserDataReader& r) { r.ReadUnit(); }},
    {"LASTUNIT=", [](UserDataReader& r) { ReadUnitWord(r, g_SavedUnit); }},
    {"SIMUNIT=", [](UserDataReader& r) { ReadUnitWord(r, g_SimulationUnit); }},
    {"POS=", ReadPositions},
    {"QUADS=", ReadQuads},
    {"BACKLASH=", ReadBacklash},
    {"WRKVAL=", ReadOffsets},
    {"WRKSFT0=", ReadOffsets},
    {"WRKSFT1=", ReadOffsets},
    {"WRKSFT2=", ReadOffsets},
    {"WRKSFT3=", ReadOffsets},
    {"WRKSFT4=", ReadOffsets},
    {"WRKSFT5=", ReadOffsets},
    {"WRKMODE=", [](UserDataReader& r) { g_WorkMode = Integer(r); }},
    {"G92=", ReadOffsets},
    {"LASTG92=", ReadOffsets},
    {"NMODE=", ReadDistanceMode},
    {"ATC1=", ReadToolChanger},
    {"ATC2=", ReadToolChanger},
    {"MAXSPIN=", ReadSpindleLimit},
    {"DEFBMPCOM=", [](UserDataReader& r) { g_BitmapEngrave.SetDirection(Integer(r)); }},
    {"DEFBMPCOLOR=", [](UserDataReader& r) { g_BitmapEngrave.SetInvert(Integer(r)); }},
    {"G37=", ReadToolSenseValues},
    {"G28REQ=", ReadHomingPending},
    {"G28CHECKPOS=", ReadHomeStepOffsets},
    {"M37.5", ReadToolSenseResult},
    {"AUTODLYCMD=", ReadDelayedCommandMark},
    {"AUTORUN=", [](UserDataReader& r) { g_AutoRun = Integer(r); }},
    {"AUTOREPEAT=", [](UserDataReader& r) { g_AutoRepeat = Integer(r); }},
    {"AUTOVIEW=", [](UserDataReader& r) { g_AutoView = Integer(r); }},
    {"AUTODIG=", ReadAutoDigitize},
    {"AUTODIGFILE=", ReadAutoDigitizeFile},
    {"MANDIGTYPE=", [](UserDataReader& r) { g_ManualDigitizeType = Integer(r); }},
    {"MANDIGFILE=", [](UserDataReader& r) { g_ManualDigitizeFile = SpelledPath(r); }},
    {"MANDIGPATH=", [](UserDataReader& r) { ReadPathInto(r, g_ManualDigitizeFolder); }},
    {"LASERSCAN=",
     [](UserDataReader& r) {
         r.SplitLetters("XYIJABSLDTORZEKMCP");
         r.ReadFields(LaserScanFields());
     }},
    {"LASERSCANFILE=", [](UserDataReader& r) { ReadPathInto(r, g_LaserScanFile); }},
    {"LASERSCANDATFILE=", [](UserDataReader& r) { ReadPathInto(r, g_LaserScanDataFile); }},
    {"PROBEOFFSET=",
     [](UserDataReader& r) {
         g_ProbeOffset = static_cast<float>(r.Number() * r.Factor());
     }},
    {"BTNOVERRIDE=", ReadButtonOverride},
    {"VIRTUALINPUTS=", ReadVirtualInputs},
    {"TOOLBARHIDE=", [](UserDataReader& r) { g_ToolbarHidden = Integer(r); }},
    {"TOOLBARSIZE=", [](UserDataReader& r) { g_ToolbarSize = Integer(r); }},
    {"LDIR=",
     [](UserDataReader& r) {
         if (const std::string folder = SpelledPath(r); !folder.empty()) {
             CopyText(g_WorkFolder, app::kFolderSize, folder.c_str());
         }
     }},
};

// The entry number of a register, table or counter line: the one or two digits after
// its prefix; -1 when there is none.
int EntryNumber(const char* digits) {
    if (!std::isdigit(static_cast<unsigned char>(digits[0]))) {
        return -1;
    }
    int number = digits[0] - '0';
    if (std::isdigit(static_cast<unsigned char>(digits[1]))) {
        number = number * 10 + (digits[1] - '0');
    }
    return number;
}

void ReadPointTableEntry(UserDataReader& reader, PointTableEntry* table, int entry) {
    reader.SplitLetters("ABCDEFGH");
    for (int slot = 0; slot < machine::kPointTableSlots; ++slot) {
        const char letter = static_cast<char>('A' + slot);
        if (reader.Has(letter)) {
            table[entry].value[slot] =
                static_cast<float>(reader.LetterNumber(letter) * reader.Factor());
        }
    }
}

// Registers "H", point tables "P", "L", "W", counters "CTR"; numbers out of range are
// ignored.
void ReadNumberedLine(UserDataReader& reader) {
    const char* line = reader.Line();
    if (reader.KeyIs("CTR")) {
        const int counter = EntryNumber(line + 3);
        if (counter >= 0 && counter < machine::kCounterCount) {
            g_Counters[counter] = static_cast<int>(reader.Integer());
        }
        return;
    }
    const int entry = EntryNumber(line + 1);
    if (entry < 0 || entry >= machine::kRegisterCount) {
        return;
    }
    switch (line[0]) {
        case 'H':
            g_Registers[entry] = static_cast<float>(reader.Number() * reader.Factor());
            break;
        case 'P':
            ReadPointTableEntry(reader, g_PointTableP, entry);
            break;
        case 'L':
            ReadPointTableEntry(reader, g_PointTableL, entry);
            break;
        case 'W':
            ReadPointTableEntry(reader, g_PointTableW, entry);
            break;
        default:
            break;
    }
}

}  // namespace

void ReadMachineStateLine(UserDataReader& reader) {
    for (const auto& key : kKeys) {
        if (reader.KeyIs(key.key)) {
            key.handler(reader);
            return;
        }
    }
    ReadNumberedLine(reader);
}

void ApplyVirtualInputModes() {
    for (int input = 0; input < app::kVirtualInputCount; ++input) {
        const unsigned bit = 1u << (input % 32);
        unsigned word = static_cast<unsigned>(g_VirtualInputs[input / 32]);
        if (g_VirtualInputModes[input] == 0) {
            word &= ~bit;
        } else if (g_VirtualInputModes[input] == 1) {
            word |= bit;
        }
        g_VirtualInputs[input / 32] = static_cast<int>(word);
    }
    g_VirtualInputsAtStart[0] = g_VirtualInputs[0];
    g_VirtualInputsAtStart[1] = g_VirtualInputs[1];
}
