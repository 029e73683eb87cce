// The line and word parser: word codes, command arguments, single numbers, and the
// letter tables of settings values.
//
// Everything works in place on NUL-terminated texts and leaves its results in the
// process-wide buffers of interp/state.h; nothing allocates. Texts are expected
// upper-cased outside double quotes (CMorvexApp::UpperCaseOutsideQuotes).
#pragma once

// Removes leading and trailing blanks (' ' only, not tabs) in place. Returns 0.
int TrimBlanks(char* text);

// The word code of the command word that begins `word`: letter x 10000 + number x 10
// rounded, so G92.3 and G92.31 both give 710923. A word that is only an axis letter, I
// or J reads its number as 0. A malformed word gives 0 and sets error 3 unless `quiet`;
// a brace expression without its closing brace, or with nothing inside, sets error 3
// even when quiet. Reuses the argument buffers (ParseNumberArgument); `word` is not
// changed.
int WordCode(const char* word, int quiet);

// Display text of a word code into `out` (at least 12 characters): the letter, then the
// whole part of the number as two or more digits (710923 gives "G92").
void WordText(int code, char* out);

// Parses a command's arguments into g_ArgumentSlots and returns them, or null.
// `spec` is a letter list (a value's slot is its letter's first place in the list) or a
// decimal count ("1" to "30"; more counts as 30; values are slotted in order). `text` is
// cut at its first line feed or carriage return and on return holds only what was not
// consumed. Returns null for a null `spec` and, with error 3 set, for a bad brace
// expression or values that would not fit g_ArgumentText.
char** ParseArguments(char* text, const char* spec);

// The number text at the start of `text` (possibly empty), in g_ArgumentText; a brace
// expression is replaced by its value's "%g" text, its closing brace by a NUL in `text`.
char* ParseNumberArgument(char* text);

// Fills g_LineWords from a settings value: for each letter A to Z whether it occurs,
// with or without a number, and the number's float and integer readings. Returns 0.
int ParseLineWords(const char* text);

// Fills g_LetterValues from a letter list such as "X1.5 Y-2 P100". Every slot starts
// unset; a character that is not one of the 22 letters is skipped with its number.
void ParseLetterValues(const char* text);
