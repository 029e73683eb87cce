// Character-level helpers shared by the parser's sources (not for use outside interp/).
#pragma once

#include <cstddef>

#include "data/settings/settings_program.h"

namespace interp {

// Characters of a number as the parser reads it.
constexpr char kNumberChars[] = "0123456789+-.";

// Whether `c` is one of the characters of `set`. NUL never is. The sets are a few
// characters and the texts a line's words, which the parser asks about several times a
// word: a plain loop, not a library scan that first builds a table of the set.
inline bool InSet(char c, const char* set) {
    if (c == '\0') return false;
    for (; *set != '\0'; ++set) {
        if (*set == c) return true;
    }
    return false;
}

// Whether `c` is one of kNumberChars, without walking the set: numbers are most of a
// line's characters.
inline bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// The length of the run of kNumberChars that `text` starts with.
inline std::size_t NumberLength(const char* text) {
    const char* end = text;
    while (IsNumberChar(*end)) ++end;
    return static_cast<std::size_t>(end - text);
}

// Whether `c` starts a comment (g_CommentChars). NUL never does.
inline bool IsCommentChar(char c) { return InSet(c, g_CommentChars); }

// Cuts `text` at its first line feed or carriage return.
inline void CutAtLineEnd(char* text) {
    while (*text != '\0' && *text != '\n' && *text != '\r') ++text;
    *text = '\0';
}

// `text` with the leading characters of `set` skipped.
inline char* Skip(char* text, const char* set) {
    while (InSet(*text, set)) ++text;
    return text;
}
inline const char* Skip(const char* text, const char* set) {
    while (InSet(*text, set)) ++text;
    return text;
}

// Decimal readings of the first `length` characters of `text` (a number run, which may
// be followed by more text): as a double, and as an int clamped to the int range.
double ReadDecimal(const char* text, std::size_t length);
int ReadInteger(const char* text, std::size_t length);

// Size of a "%g" text of any float, terminator included.
constexpr std::size_t kValueTextSize = 32;

// `open` points at a '{'. When the next '}' exists and the braces are not empty: the
// '}' becomes a NUL, the enclosed expression's value is written into `value` as "%g",
// and the result points past the closing brace. Otherwise the result is null and
// nothing changes.
char* EvaluateBraces(char* open, char (&value)[kValueTextSize]);

}  // namespace interp
