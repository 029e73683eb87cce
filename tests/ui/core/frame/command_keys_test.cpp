// The command line's keys: run, open, stop, pause, history, jog keys, macro keys, the
// any-key option and the outside keypad's characters.
#include <gtest/gtest.h>

#include <map>

#include "ui/core/frame/command_keys.h"
#include "ui/core/frame/frame_command_ids.h"

namespace uicore {
namespace {

using Kind = KeyAction::Kind;

// This stands in for the window's state. The table tests set its members directly, and the key
// rules ask it only through the interface.
class FakeFacts : public CommandKeyFacts {
public:
    bool IsPaused() override {
        // Asking about the pause can have an effect of its own, so the number of calls is counted
        // and checked.
        ++pausedAsked;
        return paused;
    }
    bool CommandLineEmpty() override { return empty; }
    bool KeyboardPauseEnabled() override { return pauseKeys; }
    int AnyKeyMode() override { return anyKey; }
    bool KeyboardJogOn() override { return jogOn; }
    // The first number names a pair of keys and the second which key of the pair it is: right,
    // left are pair 0 and page up, page down are pair 2. The first key of a pair gives direction
    // 1, plus, and the other gives 0. A pair missing from the map moves no axis and returns false.
    bool MapJogKey(int key, int secondKey, int& axis, int& direction) override {
        auto it = jogAxes.find(key);
        if (it == jogAxes.end()) return false;
        axis = it->second;
        direction = secondKey == 0 ? 1 : 0;
        return true;
    }

    bool paused = false;
    bool empty = false;
    bool pauseKeys = true;
    int anyKey = 0;
    bool jogOn = true;
    std::map<int, int> jogAxes{{0, 0}, {1, 1}, {2, 2}};  // key 3 moves no axis
    int pausedAsked = 0;
};

KeyAction Command(int id) { return {Kind::Command, id, 0, 0, false}; }
KeyAction Nothing() { return {}; }
// The flag at the end hands the key on to the text field, so it moves the caret or types.
// Nothing() differs from this: the key is taken and has no effect.
KeyAction Edit() { return {Kind::None, 0, 0, 0, true}; }
// Direction and axis travel in one number, the direction in the upper 16 bits: axis 0 plus is
// 65536, axis 2 minus is 2.
KeyAction Jog(Kind kind, int direction, int axis) { return {kind, 0, direction * 65536 + axis, 0, false}; }

TEST(CommandKeysTest, KeyDownTable) {
    struct Case {
        const char* name;
        int key;
        bool paused, empty, pauseKeys;
        int anyKey;
        bool jogOn;
        KeyAction expected;
    };
    // A pause wins over an empty line, so Enter resumes then and opens no job. The any-key mode
    // reaches neither Shift nor a function key, even in mode 2. Mode 1 does not pause again while
    // paused, whereas mode 2 stops in either state.
    const Case cases[] = {
        {"tab opens the history", kKeyTab, false, false, true, 0, true, Command(cmd::kHistory)},
        {"enter runs a text", kKeyEnter, false, false, true, 0, true, Command(cmd::kRun)},
        {"enter on nothing opens a job", kKeyEnter, false, true, true, 0, true, Command(cmd::kOpen)},
        {"enter on nothing resumes a pause", kKeyEnter, true, true, true, 0, true, Command(cmd::kRun)},
        {"esc stops", kKeyEsc, false, false, true, 0, true, Command(cmd::kStop)},
        {"esc switched off", kKeyEsc, false, false, false, 0, true, Nothing()},
        {"space pauses", kKeySpace, false, false, true, 0, true, Command(cmd::kPause)},
        {"space while paused", kKeySpace, true, false, true, 0, true, Nothing()},
        {"space switched off", kKeySpace, false, false, false, 0, true, Nothing()},
        {"shift", kKeyShift, false, false, true, 2, true, Nothing()},
        {"right jogs axis 0 plus", kKeyRight, false, false, true, 0, true, Jog(Kind::JogStart, 1, 0)},
        {"left jogs axis 0 minus", kKeyLeft, false, false, true, 0, true, Jog(Kind::JogStart, 0, 0)},
        {"page down jogs axis 2 minus", kKeyPageDown, false, false, true, 0, true, Jog(Kind::JogStart, 0, 2)},
        {"home moves no axis: caret", kKeyHome, false, false, true, 0, true, Edit()},
        {"arrows with jogging off: caret", kKeyUp, false, false, true, 0, false, Edit()},
        {"F3 without ctrl", kKeyF1 + 2, false, false, true, 2, true, Nothing()},
        {"letter, no any-key mode", 'A', false, false, true, 0, true, Nothing()},
        {"letter pauses in mode 1", 'A', false, false, true, 1, true, Command(cmd::kPause)},
        {"letter while paused, mode 1", 'A', true, false, true, 1, true, Nothing()},
        {"letter stops in mode 2", 'A', true, false, true, 2, true, Command(cmd::kStop)},
    };
    for (const Case& c : cases) {
        FakeFacts facts;
        facts.paused = c.paused;
        facts.empty = c.empty;
        facts.pauseKeys = c.pauseKeys;
        facts.anyKey = c.anyKey;
        facts.jogOn = c.jogOn;
        // Each row gets a new object, because a held Ctrl is remembered between calls and would
        // change the rows after it.
        CommandKeys keys;
        EXPECT_EQ(keys.KeyDown(c.key, false, facts), c.expected) << c.name;
    }
}

TEST(CommandKeysTest, RepeatsOfAHeldKeyDoNothingAndOneJogStopFollowsTheRelease) {
    FakeFacts facts;
    CommandKeys keys;
    EXPECT_EQ(keys.KeyDown(kKeyRight, false, facts).kind, Kind::JogStart);
    for (int repeat = 0; repeat < 5; ++repeat) {
        // The second argument marks a repeat from a key held down. Without this filter a held
        // arrow would start the same jog again and again.
        EXPECT_EQ(keys.KeyDown(kKeyRight, true, facts), Nothing());
    }
    // The stop carries the same direction and axis as the start, so it can be matched to the jog
    // it ends.
    EXPECT_EQ(keys.KeyUp(kKeyRight, facts), Jog(Kind::JogStop, 1, 0));
    EXPECT_EQ(keys.KeyDown(kKeyEnter, true, facts), Nothing()) << "a held Enter runs once";
    EXPECT_EQ(facts.pausedAsked, 0) << "the pause test may complete a pause; only keys that need it ask";
}

TEST(CommandKeysTest, KeyUpTable) {
    FakeFacts facts;
    CommandKeys keys;
    EXPECT_EQ(keys.KeyUp(kKeyShift, facts), Nothing());
    EXPECT_EQ(keys.KeyUp(kKeyEnd, facts), Edit()) << "key 3 moves no axis";
    // No KeyDown came before this. The stop is worked out from the released key alone, so a
    // release ends the jog even if its press went elsewhere.
    EXPECT_EQ(keys.KeyUp(kKeyDown, facts), Jog(Kind::JogStop, 0, 1));
    EXPECT_EQ(keys.KeyUp('A', facts), Edit());
    // With jogging off the same key belongs to the text field, for its release as well as its
    // press.
    facts.jogOn = false;
    EXPECT_EQ(keys.KeyUp(kKeyDown, facts), Edit());
}

TEST(CommandKeysTest, CtrlHeldTurnsF1ToF8IntoMacroKeysUntilItIsReleased) {
    FakeFacts facts;
    CommandKeys keys;
    EXPECT_EQ(keys.KeyDown(kKeyCtrl, false, facts), Nothing());
    EXPECT_TRUE(keys.CtrlHeld());
    const KeyAction macro = keys.KeyDown(kKeyF1 + 2, false, facts);
    EXPECT_EQ(macro.kind, Kind::MacroKey);
    // The action carries the key's own code and not a macro number: F1 is 112, so F3 is 114.
    EXPECT_EQ(macro.macroKey, 114);
    EXPECT_EQ(keys.KeyDown(kKeyF8, false, facts).macroKey, kKeyF8);
    EXPECT_EQ(keys.KeyDown(kKeyF8 + 1, false, facts), Nothing()) << "F9 is no macro key";
    EXPECT_EQ(keys.KeyUp(kKeyCtrl, facts), Nothing());
    EXPECT_FALSE(keys.CtrlHeld());
    // The same key as above does nothing once Ctrl is up, so the state follows the release and
    // does not last for one key only.
    EXPECT_EQ(keys.KeyDown(kKeyF1 + 2, false, facts), Nothing());
}

TEST(CommandKeysTest, KeypadCharactersWithTheirOwnCommands) {
    // A 0 means that the character has no command. Case counts: 'q' has one and 'Q' has none, so
    // the characters must arrive unchanged.
    const std::pair<char, int> cases[] = {
        {'-', cmd::kOverrideUp},   {'.', cmd::kOverrideDown},  {'k', cmd::kPadPlus},
        {'m', cmd::kPadMinus},     {'q', cmd::kTransitSlow},   {'r', cmd::kTransitMedium},
        {'s', cmd::kTransitFast},  {'u', cmd::kJogStep0001},   {'v', cmd::kJogStep001},
        {'w', cmd::kJogStep01},    {'x', cmd::kJogStep1},      {'\r', 0},
        {'Q', 0},                  {'a', 0},
    };
    for (const auto& [character, command] : cases) {
        EXPECT_EQ(KeypadCommand(character), command) << character;
    }
}

}  // namespace
}  // namespace uicore
