// Character-level helpers shared by the parser's sources (not for use outside interp/).
#pragma once

#include <cstddef>

namespace interp {

// Characters of a number as the parser reads it.
constexpr char kNumberChars[] = "0123456789+-.";

// Whether `c` starts a comment (g_CommentChars). NUL never does.
bool IsCommentChar(char c);

// Cuts `text` at its first line feed or carriage return.
void CutAtLineEnd(char* text);

// `text` with the leading characters of `set` skipped.
char* Skip(char* text, const char* set);
const char* Skip(const char* text, const char* set);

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
