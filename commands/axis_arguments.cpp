// Argument parsing of the commands whose letters begin with the axis letters.
#include "commands/axis_arguments.h"

#include <cstring>

#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"

std::array<char, 32> AxisLetterList(const char* extra) {
    std::array<char, 32> letters{};
    // A short letter text leaves the remaining slots blank, which no word matches.
    const std::size_t given = strnlen(g_AxisLetters, app::kAxisLettersSize);
    for (int slot = 0; slot < interp::kAxisArgumentSlots; ++slot) {
        letters[slot] = static_cast<std::size_t>(slot) < given ? g_AxisLetters[slot] : ' ';
    }
    std::strncpy(letters.data() + interp::kAxisArgumentSlots, extra,
                 letters.size() - interp::kAxisArgumentSlots - 1);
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
