// The MESSAGES.INI overlay of the message table.
//
// A line is: number, "text", red, green, blue. The fields are split the way the file
// format has always been read: the number ends at the first comma or double quote, the
// text runs to the next double quote or comma (leading ones skipped), and the colour
// parts are the next three comma-separated fields. An empty text therefore shifts the
// fields, and the line then lacks its fifth field and is skipped.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "data/texts/app_object.h"
#include "data/texts/language_files.h"
#include "data/settings/settings.h"
#include "platform/files.h"

namespace {

constexpr size_t kMessageLineChars = 255;

// The next field: skips leading delimiters, then runs to the next delimiter, which is
// consumed. Empty when nothing but delimiters is left.
std::string_view NextField(std::string_view& rest, std::string_view delimiters) {
    const size_t start = rest.find_first_not_of(delimiters);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const size_t end = rest.find_first_of(delimiters);
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

// A decimal integer, blanks around it allowed.
bool ReadInteger(std::string_view field, long& value) {
    const std::string text(field);
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) {
        return false;
    }
    return std::string_view(end).find_first_not_of(" \t") == std::string_view::npos;
}

bool ApplyMessageLine(std::string_view line, MessageTableEntry* table) {
    std::string_view rest = line;
    const std::string_view numberField = NextField(rest, ",\"");
    const std::string_view text = NextField(rest, "\",");
    std::string_view colourFields[3];
    for (std::string_view& field : colourFields) {
        field = NextField(rest, ",");
    }
    if (numberField.empty() || text.empty() || colourFields[2].empty()) {
        return false;
    }
    long number = 0;
    if (!ReadInteger(numberField, number) || number < 0 || number >= app::kMessageCount) {
        return false;
    }
    int32_t colour = 0;
    for (int part = 0; part < 3; ++part) {
        const long value = std::atol(std::string(colourFields[part]).c_str());
        colour |= static_cast<int32_t>(value & 0xFF) << (8 * part);
    }
    MessageTableEntry& entry = table[number];
    app::CopyText(text, entry.text);
    entry.colour = colour;
    return true;
}

}  // namespace

void CMorvexApp::LoadMessageFile(const char* name) {
    FILE* file = app::OpenLanguageFile(g_ProgramFolder, name);
    if (file == nullptr) {
        return;
    }
    ReadMessageFile(file);
    CloseFileShared(file);
}

void CMorvexApp::ReadMessageFile(std::FILE* file) {
    std::string line;
    while (app::ReadLinePiece(file, line, kMessageLineChars)) {
        ApplyMessageLine(line, m_MessageTable);
    }
}
