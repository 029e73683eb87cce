// The line grammar shared by the two readers of the machine settings file: pieces of at
// most 255 characters, upper-casing, comment and blank removal, and the number readings
// every key line gets.
#pragma once

#include <cstdio>

namespace app {
// A settings line buffer: 255 characters and the terminator.
constexpr int kIniLineSize = 256;
}  // namespace app

// Reads the next piece of a line: up to and including its line feed, or 255 characters,
// whichever comes first; the rest of a longer line is the next piece. A CR before the
// LF is dropped, so files written on Windows read the same. False at end of file.
bool ReadIniPiece(std::FILE* file, char (&piece)[app::kIniLineSize]);

// Upper-cases ASCII a-z in place; other bytes stay as they are.
void UpperCaseAscii(char* text);

// Turns TABs into blanks, cuts the line at its first '[', LF or CR, and removes leading
// and trailing blanks, in place.
void CleanIniLine(char* line);

// The decimal reading of the number that begins `value` (leading blanks skipped); 0 when
// there is none. Beyond the float range it saturates at the largest float.
float ReadIniFloat(const char* value);

// The integer reading of `value`: a leading 0x reads hexadecimal, a leading 0 octal,
// anything else decimal; text after the number is ignored; no number gives 0. Beyond the
// int range it saturates.
int ReadIniInteger(const char* value);
