// Finding and reading the language files, and splitting their pair lines.
#include "data/texts/language_files.h"

#include "platform/files.h"

namespace app {

namespace {

// Finds a language file, reads it in bounded pieces and splits its pair lines into a fixed table
// that FindExactTranslation searches. ReadPairFile drives ReadLinePiece and ParsePairLine, and
// leaves the stream open for its caller.
constexpr char kLanguageFolder[] = "LANGUAGE";

void StoreSide(std::string_view side, char (&field)[kTextSize]) {
    CopyText(TrimLineEnds(side, 1), field);
    // Comparing i + 1 with the length avoids the unsigned wrap that length - 1 would give for an
    // empty field.
    const size_t length = std::strlen(field);
    // A '|' stands for the TAB between a menu text and its accelerator; a final '|'
    // is kept as written.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (field[i] == '|') {
            field[i] = '\t';
        }
    }
}

}  // namespace

std::string_view TrimLineEnds(std::string_view text, size_t keep) {
    while (text.size() > keep &&
           (text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

FILE* OpenLanguageFile(std::string_view folder, std::string_view name) {
    const std::string inLanguageFolder =
        platform::JoinPath(platform::JoinPath(folder, kLanguageFolder), name);
    // A file in the language folder hides one of the same name in the program folder; the result
    // is null when neither opens.
    if (FILE* file = OpenFileShared(inLanguageFolder.c_str(), "r")) {
        return file;
    }
    return OpenFileShared(platform::JoinPath(folder, name).c_str(), "r");
}

bool ReadLinePiece(FILE* file, std::string& line, size_t maxChars) {
    line.clear();
    int c = 0;
    // The size is tested before reading, so no character is lost at the limit: with maxChars 4,
    // "abcdef" comes back as "abcd", then "ef".
    while (line.size() < maxChars && (c = std::fgetc(file)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    // A last line without a newline still counts; false means nothing was left to read.
    return !line.empty();
}

bool ParsePairLine(std::string_view line, TextReplacement& pair) {
    const size_t equals = line.find('=');
    // The first '=' splits the line, so "A=B=C" gives "A" and "B=C". A line with nothing after
    // that '=' is refused.
    if (equals == std::string_view::npos || equals + 1 == line.size()) {
        return false;
    }
    StoreSide(line.substr(0, equals), pair.source);
    StoreSide(line.substr(equals + 1), pair.translation);
    return true;
}

void ReadPairFile(FILE* file, TextReplacement* table, int count, size_t maxLineChars) {
    std::memset(table, 0, sizeof(TextReplacement) * static_cast<size_t>(count));
    std::string line;
    int used = 0;
    while (used < count && ReadLinePiece(file, line, maxLineChars)) {
        // A refused line leaves used unchanged, so the next pair takes the same entry and the
        // table has no gaps.
        if (ParsePairLine(line, table[used])) {
            ++used;
        }
    }
}

const char* FindExactTranslation(const TextReplacement* table, int count, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (table[i].source[0] != '\0' && std::strcmp(table[i].source, text) == 0) {
            return table[i].translation;
        }
    }
    // Without a match the caller's own pointer comes back, so the result may be text or table
    // memory.
    return text;
}

}  // namespace app
