// The command line's keys: what a key going down or up does (run, stop, pause, history,
// open, jog, macro keys, the any-key option), and the outside keypad's characters.
//
// Keys arrive as virtual-key codes, the same numbers the outside keypad sends as
// characters, so a keypad's Enter runs the line exactly as the keyboard's does.
#pragma once

#include <cstdint>

namespace uicore {

// Virtual-key codes of the keys the command line knows.
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyCtrl = 17;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF8 = 119;

// What the machine and the settings say at the moment a key acts. Asked lazily: asking
// whether the machine is paused may complete a pause, so only keys that need it ask.
class CommandKeyFacts {
public:
    virtual ~CommandKeyFacts() = default;
    virtual bool IsPaused() = 0;
    virtual bool CommandLineEmpty() = 0;
    // "KBPAENAB=": Esc and Space stop and pause.
    virtual bool KeyboardPauseEnabled() = 0;
    // "ANYKEY=": 0 none, 1 pause, 2 stop.
    virtual int AnyKeyMode() = 0;
    // The registry's KeyboardJog switch.
    virtual bool KeyboardJogOn() = 0;
    // The axis (slot) and direction (1 plus, 0 minus) jog key `key` (0-3) moves with its
    // second-key flag; false when it moves none.
    virtual bool MapJogKey(int key, int secondKey, int& axis, int& direction) = 0;
};

struct KeyAction {
    enum class Kind : uint8_t { None, Command, JogStart, JogStop, MacroKey };
    Kind kind = Kind::None;
    int command = 0;    // Command: the menu command id
    int jogWParam = 0;  // JogStart, JogStop: direction * 65536 + axis
    int macroKey = 0;   // MacroKey: the virtual-key code F1 to F8
    // The edit's own handling of the key (caret movement) follows.
    bool editHandles = false;

    bool operator==(const KeyAction&) const = default;
};

// The command line's key handling. Typed characters are not its business: they reach
// the edit whatever the key did. One per command line; screen thread only.
class CommandKeys {
public:
    KeyAction KeyDown(int key, bool autoRepeat, CommandKeyFacts& facts);
    KeyAction KeyUp(int key, CommandKeyFacts& facts);
    bool CtrlHeld() const { return m_CtrlHeld; }

private:
    bool m_CtrlHeld = false;
};

// The command an outside keypad character sends on every report (press and release),
// or 0 when the character is a key for the command line instead.
int KeypadCommand(char character);

// Keypad report states.
inline constexpr int kKeypadReleased = 1;
inline constexpr int kKeypadPressed = -1;

}  // namespace uicore
