// Letter-list readings of settings values.
#include "files/settings_file/ini_letter_list.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "interp/parser.h"
#include "interp/state.h"

// Reads settings values through the interpreter's letter parser; the lookups use the global table
// this fills, so it must run first.
void ReadLetterList(const char* value) { ParseLetterValues(value); }

float LetterValue(char letter) {
    const char* place = std::strchr(interp::kLetterValueLetters, letter);
    // strchr also finds the terminating zero, which would give an index past the last letter.
    if (letter == '\0' || place == nullptr) {
        return interp::kUnsetValue;
    }
    return g_LetterValues[static_cast<std::size_t>(place - interp::kLetterValueLetters)];
}

bool LetterGiven(char letter) { return LetterValue(letter) != interp::kUnsetValue; }

int TruncateToInt(float value) {
    const double truncated = std::trunc(static_cast<double>(value));
    // NaN fails both limit tests below and would reach the cast, which is undefined for it.
    if (std::isnan(truncated)) return 0;
    if (truncated <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (truncated >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}
