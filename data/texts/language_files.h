// Reading the language and message files: where they are looked for, how their lines
// are read and how a translation pair is split.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "data/texts/texts.h"

namespace app {

// Opens `name` for reading from the LANGUAGE sub-folder of `folder`, else from `folder`
// itself; null when neither opens. Close with CloseFileShared.
FILE* OpenLanguageFile(std::string_view folder, std::string_view name);

// Reads at most `maxChars` characters, stopping after a line end; the rest of a longer
// line comes as the next piece. The line end (LF, and a CR before it) is dropped. False
// at the end of the file with nothing read.
bool ReadLinePiece(FILE* file, std::string& line, size_t maxChars);

// Copies a text into a fixed field, cut to the field's size less its terminator.
template <size_t N>
void CopyText(std::string_view text, char (&field)[N]) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The text without its trailing TAB, CR and LF characters; the first `keep` characters
// always stay.
std::string_view TrimLineEnds(std::string_view text, size_t keep);

// Splits "source=translation" into a pair: both sides lose trailing TAB, CR and LF (never
// their first character), are cut to 255 characters, and every '|' but a side's last
// character becomes a TAB. False for a line without '=' or with nothing after it.
bool ParsePairLine(std::string_view line, TextReplacement& pair);

// Empties `count` entries, then fills them with the file's pairs in file order until the
// file or the table ends. Lines are read in pieces of `maxLineChars`.
void ReadPairFile(FILE* file, TextReplacement* table, int count, size_t maxLineChars);

// The first entry, in table order, whose non-empty source equals `text` exactly.
const char* FindExactTranslation(const TextReplacement* table, int count, const char* text);

}  // namespace app
