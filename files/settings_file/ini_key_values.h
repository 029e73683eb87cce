// Reading a settings key's value for the key handlers: the word table, argument lists
// with decimal readings, the shared block and the current axis slot.
#pragma once

#include <climits>
#include <cstring>

#include "files/settings_file/machine_ini.h"
#include "data/settings/settings.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "data/shared/shared_block.h"

// The value's word table entries (ParseLineWords must have run on the value).
inline bool HasNumber(char letter) { return g_LineWords[letter].state == 2; }
inline bool HasLetterAlone(char letter) { return g_LineWords[letter].state == 1; }
inline float WordFloat(char letter) { return g_LineWords[letter].value; }
inline int WordInt(char letter) { return g_LineWords[letter].intValue; }

// The index of a one-based input, channel or slot number. Numbers are held to the int
// range when read, so the lowest has no predecessor: it stays the lowest, which every
// range check refuses as it refuses any negative index.
inline int ZeroBased(int oneBased) { return oneBased > INT_MIN ? oneBased - 1 : INT_MIN; }

// The letter list's slot of `letter` (ParseLetterValues must have run); unset when the
// letter was not given or is not one of the list's letters.
inline float LetterValue(char letter) {
    const char* place = std::strchr(interp::kLetterValueLetters, letter);
    return place != nullptr && letter != '\0' ? g_LetterValues[place - interp::kLetterValueLetters]
                                               : interp::kUnsetValue;
}
inline bool LetterGiven(char letter) { return LetterValue(letter) != interp::kUnsetValue; }

// An argument list read from the reader's value with a letter string; the value keeps
// what the list did not consume, so a second list reads on from there.
class IniArguments {
public:
    // A list that cannot be read (a bad brace expression) refuses the line and reads as
    // empty; the line error it raised is not left behind.
    IniArguments(MachineIniReader& reader, const char* spec);

    bool Has(char letter) const { return Text(letter) != nullptr; }
    // The slot's text, or null when the letter was not given.
    const char* Text(char letter) const;
    // Decimal readings of the slot; `absent` when the letter was not given.
    float Float(char letter, float absent) const;
    int Int(char letter, int absent) const;

private:
    const char* spec_;
    char* slots_[interp::kArgumentSlotCount] = {};
};

// The shared block, or null after refusing the line when there is none yet.
AppDriverSharedMemory* IniBlock(MachineIniReader& reader);

// The current axis slot of the axis keys, or -1 after refusing the line when there is
// none (before the first "AXISSPEC=" or after a ninth one).
int IniAxisSlot(MachineIniReader& reader);

// Copies a value text into a fixed buffer, cut to fit.
template <std::size_t N>
void CopyIniText(char (&to)[N], const char* from) {
    const std::size_t length = strnlen(from, N - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}
