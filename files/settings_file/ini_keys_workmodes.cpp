// Settings keys of the work modes, the tool changers, tool sensing, the tangential knife,
// the saw and the bevel torch head.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "files/settings_file/ini_key_handlers.h"
#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"

namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kDegreesPerTurn = 360.0f;

float DegreesToRadians(float degrees) { return degrees / kDegreesPerTurn * kTurn; }

bool IsRefusedKind(int mode, int kind) {
    const int highest = mode == app::kWorkModeCount - 1 ? app::kMaxG60Kind : app::kMaxWorkModeKind;
    return kind == app::kWorkModeKindRefusedA || kind == app::kWorkModeKindRefusedB ||
           kind > highest;
}

// The axis words that open a work mode's value: each slot's offset negated, unset when
// its letter is absent. The rest of the value is left for the mode letters.
void ReadWorkModeOffsets(MachineIniReader& reader, WorkModeSettings& mode) {
    const IniArguments axes(reader, g_AxisLetters);
    const int letters = static_cast<int>(std::strlen(g_AxisLetters));
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        mode.offset[slot] = slot < letters ? -axes.Float(g_AxisLetters[slot], -app::kUnsetFloat)
                                           : app::kUnsetFloat;
    }
}

void ReadToolChanger(ToolChangerSettings& changer, MachineIniReader& reader) {
    ReadLetterList(reader.value);
    if (LetterGiven('H')) changer.h = LetterValue('H');
    if (LetterGiven('O')) changer.o = LetterValue('O');
    if (LetterGiven('Z')) changer.z = LetterValue('Z');
    if (LetterGiven('M')) changer.m = LetterInt('M');
    // The changer's offset axis is a slot, or -1 for none.
    if (LetterGiven('A')) {
        const int axis = LetterInt('A');
        if (axis >= -1 && axis < app::kMaxAxes) {
            changer.axis = axis;
        } else {
            reader.Refuse();
        }
    }
}

}  // namespace

void IniWorkMode(MachineIniReader& reader) {
    // "G54=" is mode 0 to "G60=" mode 6; the table dispatches only those seven keys here.
    const int modeIndex = std::atoi(reader.key->text + 1) - 54;
    WorkModeSettings& mode = g_WorkModes[modeIndex];
    ReadWorkModeOffsets(reader, mode);
    const IniArguments letters(reader, "RHABCOTEM");
    mode.r = letters.Float('R', mode.r);
    mode.h = letters.Float('H', mode.h);
    mode.e = letters.Float('E', mode.e);
    mode.a = letters.Int('A', mode.a);
    mode.b = letters.Int('B', mode.b);
    mode.c = letters.Int('C', mode.c);
    mode.m = letters.Int('M', mode.m);
    if (letters.Has('O')) mode.o = DegreesToRadians(letters.Float('O', 0.0f));
    if (letters.Has('T')) {
        mode.kind = letters.Int('T', 0);
        if (IsRefusedKind(modeIndex, mode.kind)) reader.Refuse();
    }
}

void IniAtc1(MachineIniReader& reader) {
    ReadToolChanger(g_ToolChangers[0], reader);
    g_ToolChanger1Present = 1;
    // A second changer read before keeps its count.
    if (g_ToolChangerCount < 1) g_ToolChangerCount = 1;
}

void IniAtc2(MachineIniReader& reader) {
    ReadToolChanger(g_ToolChangers[1], reader);
    g_ToolChanger2Present = 1;
    g_ToolChangerCount = 2;
    if (g_ToolChanger1Present == 0) reader.Refuse();
}

void IniG37(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    g_ToolSenseSettings = {LetterValue('X'), LetterValue('I'), LetterValue('Y'),
                           LetterValue('J'), LetterValue('D'), LetterValue('F')};
}

void IniKnifeMode(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    KnifeSettings& knife = g_KnifeSettings;
    knife.configured = 1;
    g_HeightAdjust.enable = 1;
    if (LetterGiven('T')) knife.t = LetterInt('T');
    if (LetterGiven('A')) knife.a = LetterValue('A');
    if (LetterGiven('L')) knife.l = LetterValue('L');
    if (LetterGiven('V')) knife.v = LetterInt('V');
    if (LetterGiven('Z')) knife.z = LetterValue('Z');
    if (LetterGiven('P')) knife.p = LetterValue('P');
    // The knife axis indexes the axis tables once the file is read; a slot past the
    // axis count means no knife axis, a negative one is refused.
    if (LetterGiven('N')) {
        if (LetterInt('N') >= 0) {
            knife.n = LetterInt('N');
        } else {
            reader.Refuse();
        }
    }
    if (LetterGiven('C')) knife.c = LetterInt('C');
    if (LetterGiven('D')) knife.d = LetterValue('D');
    if (LetterGiven('U')) knife.u = LetterInt('U');
    if (LetterGiven('R')) knife.r = LetterInt('R');
    if (LetterGiven('S')) knife.s = LetterInt('S');
    if (LetterGiven('F')) knife.f = LetterValue('F');
    if (LetterGiven('C')) {
        knife.z = 0.0f;
        knife.p = 0.0f;
    }
}

void IniKnifeAngle(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    KnifeGeometry& blade = g_KnifeGeometry;
    if (LetterGiven('A')) blade.a = LetterValue('A');
    if (LetterGiven('X')) blade.x = LetterValue('X');
    if (LetterGiven('Y')) blade.y = LetterValue('Y');
    if (LetterGiven('M')) blade.m = LetterInt('M');
    if (LetterGiven('S')) blade.s = LetterInt('S');
}

void IniSawMode(MachineIniReader& reader) {
    ReadLetterList(reader.value);
    g_SawMode = LetterGiven('T') ? LetterInt('T') : 0;
    // The saw turns about the axis A names, which becomes rotary: without a slot there
    // is nothing to turn.
    const int axis = LetterInt('A');
    if (g_SawMode != 1 || !IsAxisSlot(axis)) {
        g_SawMode = 0;
        reader.Refuse();
        return;
    }
    WorkModeSettings& plain = g_WorkModes[0];
    WorkModeSettings& saw = g_WorkModes[1];
    saw.kind = app::kSawWorkModeKind;
    saw.a = axis;
    g_AxisKinds[axis] = app::kAxisKindRotary;
    if (plain.offset[0] == app::kUnsetFloat && saw.offset[0] == app::kUnsetFloat) {
        plain.offset[0] = 0.0f;
        plain.offset[1] = 0.0f;
    }
    saw.offset[0] = 0.0f;
    saw.offset[1] = 0.0f;
    if (LetterGiven('R')) saw.r = LetterValue('R');
    if (LetterGiven('O')) saw.o = DegreesToRadians(LetterValue('O'));
    if (LetterGiven('Z')) g_SawSafeHeight = LetterValue('Z');
}

void IniTorchBevel(MachineIniReader& reader) {
    const IniArguments letters(reader, "BCR");
    BevelHeadSettings& head = g_BevelHead;
    head.configured = 1;
    for (const auto& [letter, axis] : {std::pair{'B', &head.tiltAxis}, std::pair{'C', &head.swingAxis}}) {
        if (!letters.Has(letter)) {
            reader.Refuse();
        } else if (IsAxisSlot(letters.Int(letter, 0))) {
            *axis = letters.Int(letter, 0);
        } else {
            reader.Refuse();
        }
    }
    head.r = letters.Float('R', head.r);
}
