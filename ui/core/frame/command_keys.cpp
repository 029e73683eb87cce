// The command line's key table.
#include "ui/core/frame/command_keys.h"

#include "data/settings/settings_folders.h"
#include "ui/core/frame/frame_command_ids.h"

namespace uicore {
namespace {

// Turns key presses and releases into KeyAction values for the caller to carry out; nothing is run
// here. KeyDown tries the fixed keys first, then the jog keys, then F1 to F8 and last the any-key
// option, so an earlier match hides the later ones. The only state kept between calls is
// m_CtrlHeld, so Ctrl's down and up must both reach the same CommandKeys object.
KeyAction Command(int command) {
    KeyAction action;
    action.kind = KeyAction::Kind::Command;
    action.command = command;
    return action;
}

KeyAction EditHandles() {
    KeyAction action;
    action.editHandles = true;
    return action;
}

struct JogKey {
    int key;
    int number;
    int secondKey;
};

// Opposite arrows share a number and differ in secondKey: Right is 0 with 0, Left is 0 with 1.
// MapJogKey turns the pair into an axis and direction.
constexpr JogKey kJogKeys[] = {
    {kKeyRight, 0, 0},  {kKeyLeft, 0, 1},     {kKeyUp, 1, 0},   {kKeyDown, 1, 1},
    {kKeyPageUp, 2, 0}, {kKeyPageDown, 2, 1}, {kKeyHome, 3, 0}, {kKeyEnd, 3, 1},
};

const JogKey* FindJogKey(int key) {
    for (const JogKey& jog : kJogKeys) {
        if (jog.key == key) return &jog;
    }
    return nullptr;
}

// The jog message of a jog key, or the edit's caret movement when keyboard jogging is
// off or the key moves no axis.
KeyAction JogAction(const JogKey& jog, KeyAction::Kind kind, CommandKeyFacts& facts) {
    int axis = 0;
    int direction = 0;
    if (!facts.KeyboardJogOn() || !facts.MapJogKey(jog.number, jog.secondKey, axis, direction)) {
        return EditHandles();
    }
    KeyAction action;
    action.kind = kind;
    // Direction sits above the low 16 bits: axis 2 gives 65538 for plus and 2 for minus.
    action.jogWParam = direction * 65536 + axis;
    return action;
}

}  // namespace

KeyAction CommandKeys::KeyDown(int key, bool autoRepeat, CommandKeyFacts& facts) {
    // Repeats are dropped before any other test, so a held jog key starts one jog and a held Enter
    // sends one command.
    if (autoRepeat) return {};
    switch (key) {
    case kKeyTab:
        return Command(cmd::kHistory);
    case kKeyEnter:
        // On an empty line Enter still means run while paused; otherwise it opens a file. IsPaused
        // is asked only when the line is empty.
        return Command(!facts.CommandLineEmpty() || facts.IsPaused() ? cmd::kRun : cmd::kOpen);
    case kKeyShift:
        return {};
    case kKeyCtrl:
        m_CtrlHeld = true;
        return {};
    case kKeyEsc:
        return facts.KeyboardPauseEnabled() ? Command(cmd::kStop) : KeyAction{};
    case kKeySpace:
        return facts.KeyboardPauseEnabled() && !facts.IsPaused() ? Command(cmd::kPause) : KeyAction{};
    default:
        break;
    }
    if (const JogKey* jog = FindJogKey(key)) return JogAction(*jog, KeyAction::Kind::JogStart, facts);
    if (key >= kKeyF1 && key <= kKeyF8) {
        // Returning here keeps a plain function key from counting as an any-key pause or stop.
        if (!m_CtrlHeld) return {};
        KeyAction action;
        action.kind = KeyAction::Kind::MacroKey;
        action.macroKey = key;
        return action;
    }
    const int mode = facts.AnyKeyMode();
    if (mode == app::kAnyKeyPauses && !facts.IsPaused()) return Command(cmd::kPause);
    if (mode == app::kAnyKeyStops) return Command(cmd::kStop);
    return {};
}

KeyAction CommandKeys::KeyUp(int key, CommandKeyFacts& facts) {
    if (key == kKeyShift) return {};
    if (key == kKeyCtrl) {
        m_CtrlHeld = false;
        return {};
    }
    if (const JogKey* jog = FindJogKey(key)) return JogAction(*jog, KeyAction::Kind::JogStop, facts);
    return EditHandles();
}

// The characters stand for virtual-key codes: 'q' is 113, the code of F2, and '-' is 45, the code
// of Insert. Each gives the command that key has in the accelerator table.
int KeypadCommand(char character) {
    switch (character) {
    case '-': return cmd::kOverrideUp;
    case '.': return cmd::kOverrideDown;
    case 'k': return cmd::kPadPlus;
    case 'm': return cmd::kPadMinus;
    case 'q': return cmd::kTransitSlow;
    case 'r': return cmd::kTransitMedium;
    case 's': return cmd::kTransitFast;
    case 'u': return cmd::kJogStep0001;
    case 'v': return cmd::kJogStep001;
    case 'w': return cmd::kJogStep01;
    case 'x': return cmd::kJogStep1;
    default: return 0;
    }
}

}  // namespace uicore
