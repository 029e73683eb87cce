// The keypad terminal's display texts.
#include "devices/keypad_display.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Formats the position panel's values as text for the keypad display. Axis and feed fields are
// padded and cut to an exact width, so one written over another leaves no old characters.
// KeypadCursor supplies the bytes that place a field.
constexpr std::size_t kAxisLineChars = 13;
constexpr std::size_t kFeedFieldChars = 5;
constexpr std::size_t kJobLineChars = 19;
constexpr double kUnsetValue = 1e8;
constexpr float kLargestFeed = 9999.0f;

// A text field of the panel, up to its terminator or its size.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

bool ReadsAsUnset(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Text without a leading number is not unset. The inner fabs drops the sign, so 100000000 and
    // -100000000 both count.
    return end != text.c_str() && std::fabs(std::fabs(value) - kUnsetValue) < 1.0;
}

std::string Cut(std::string text, std::size_t size) {
    if (text.size() > size) text.resize(size);
    return text;
}

}  // namespace

std::string KeypadAxisLine(char letter, const KeypadAxisShown* axis) {
    if (axis == nullptr) return std::string(kAxisLineChars, ' ');
    const std::string position = FieldText(axis->position, sizeof axis->position);
    if (ReadsAsUnset(position)) return std::string(kAxisLineChars, '*');
    // Three characters of marks and letter, then at least ten of position: "12.500" gets four
    // blanks before it. A longer text loses its tail in Cut.
    char line[64];
    std::snprintf(line, sizeof line, "%c%c%c%10.20s", axis->firstLimitMark != 0 ? '*' : ' ',
                  letter != '\0' ? letter : ' ', axis->secondLimitMark != 0 ? '*' : ' ', position.c_str());
    return Cut(line, kAxisLineChars);
}

std::string KeypadFeedField(const KeypadAxisShown* axis) {
    if (axis == nullptr) return std::string(kFeedFieldChars, ' ');
    // Tested on the number because the text is cut: a feed of 12345 would otherwise show as F1234.
    if (axis->feedValue > kLargestFeed) return std::string(kFeedFieldChars, '*');
    char field[32];
    std::snprintf(field, sizeof field, "F%4.10s", FieldText(axis->feed, sizeof axis->feed).c_str());
    return Cut(field, kFeedFieldChars);
}

std::string KeypadJogStep(int jogMode) {
    static constexpr const char* kSteps[] = {".001", " .01", "  .1", "   1", "SLOW", " MED", "FAST", "CUST"};
    if (jogMode < 1 || jogMode > 8) return {};
    return kSteps[jogMode - 1];
}

std::string KeypadJobLine(const std::string& name) {
    if (name.empty()) return std::string(kJobLineChars, ' ');
    return Cut("JOB:" + name, kJobLineChars);
}

std::string KeypadCursor(const char* code, int row, int column) {
    std::string bytes(code, strnlen(code, 4));
    // A shorter code has no row and column bases to move. With a row base of 32, row 3 sends 35.
    if (bytes.size() < 4) return bytes;
    bytes[2] = static_cast<char>(bytes[2] + row);
    bytes[3] = static_cast<char>(bytes[3] + column);
    return bytes;
}
