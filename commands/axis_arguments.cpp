// Argument parsing of the commands whose letters begin with the axis letters.
#include "commands/axis_arguments.h"

#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"

std::array<char, 32> AxisLetterList(const char* extra) {
    std::array<char, 32> letters{};
    // A short letter text leaves the remaining slots blank, which no word matches. Every
    // move asks for the list: plain loops, not library calls for a few characters.
    bool ended = false;
    for (int slot = 0; slot < interp::kAxisArgumentSlots; ++slot) {
        ended = ended || slot >= app::kAxisLettersSize || g_AxisLetters[slot] == '\0';
        letters[slot] = ended ? ' ' : g_AxisLetters[slot];
    }
    // The rest stays zero past the extra letters, and the last place always.
    for (std::size_t place = interp::kAxisArgumentSlots; place + 1 < letters.size(); ++place) {
        if (*extra == '\0') break;
        letters[place] = *extra++;
    }
    return letters;
}

bool ParseAxisArguments(char* text, const char* extra, int count) {
    const std::array<char, 32> letters = AxisLetterList(extra);
    if (ParseArguments(text, letters.data()) == nullptr) {
        if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
        return false;
    }
    StoreArgumentValues(count);
    return true;
}

bool AnyAxisValue() {
    for (int slot = 0; slot < interp::kAxisArgumentSlots; ++slot) {
        if (g_CommandValues[slot] != interp::kUnsetValue) return true;
    }
    return false;
}
