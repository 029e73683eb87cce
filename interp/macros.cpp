// Macro and constant definitions and the constant lookup.
#include "interp/macros.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interp/command_table.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "platform/c_numbers.h"

namespace {

// Keeps user-defined commands and named numbers in growing heap arrays. Their texts sit in
// character pools, and the table entries refer to them by offset. DefineMacro checks the name,
// turns it into a word code and points that code's command entry at the stored text.
// DefineConstant appends a name and value, which FindConstant later searches for in order of
// definition.
constexpr std::size_t kMacroTextLimit = 256;
constexpr std::size_t kMinNameLength = 2;
constexpr std::size_t kMaxNameLength = 6;
constexpr double kMaxMacroNumber = 999.9;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Appends `text` and its NUL to a heap pool; its offset, or -1 when memory runs out.
long AppendToPool(char*& pool, std::size_t& size, const char* text) {
    const std::size_t length = std::strlen(text) + 1;
    auto* grown = static_cast<char*>(std::realloc(pool, size + length));
    if (grown == nullptr) {
        return -1;
    }
    // realloc may move the block, so callers get an offset, which stays valid as the pool grows,
    // rather than a pointer.
    pool = grown;
    std::memcpy(pool + size, text, length);
    const long offset = static_cast<long>(size);
    size += length;
    return offset;
}

// A letter followed by digits and points, 2 to 6 characters, numbered 0 to 999.9.
bool IsMacroName(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length < kMinNameLength || length > kMaxNameLength || !IsLetter(name[0]) ||
        std::strspn(name + 1, "0123456789.") != length - 1) {
        return false;
    }
    // The leading 0 makes "G.5" read as 0.5; copying `length` bytes from name + 1 takes the NUL
    // along.
    char number[kMaxNameLength + 2] = "0";
    std::memcpy(number + 1, name + 1, length);
    const double value = platform::ReadCDouble(number);
    return value >= 0.0 && value <= kMaxMacroNumber;
}

// The text of a macro as stored: at most 256 characters, blanks trimmed, a sub-program
// call in the macro form.
void PrepareMacroText(const char* text, char (&out)[kMacroTextLimit + 3]) {
    char copy[kMacroTextLimit + 1];
    std::strncpy(copy, text, kMacroTextLimit);
    copy[kMacroTextLimit] = '\0';
    TrimBlanks(copy);
    if (std::strncmp(copy, "M98", 3) == 0 && copy[3] != '.') {
        // "M98 P5" becomes "M98.1 P5". The two added characters are why `out` is larger than
        // `copy`: 256 characters can become 258 plus the NUL.
        std::snprintf(out, sizeof out, "M98.1%s", copy + 3);
    } else {
        std::snprintf(out, sizeof out, "%s", copy);
    }
}

}  // namespace

int DefineMacro(const char* name, const char* text) {
    char trimmedName[interp::kLineLength];
    std::snprintf(trimmedName, sizeof trimmedName, "%s", name);
    TrimBlanks(trimmedName);
    if (!IsMacroName(trimmedName)) {
        return 0;
    }
    const int code = WordCode(trimmedName, 1);
    if (code == 0) {
        return 0;
    }
    char macro[kMacroTextLimit + 3];
    PrepareMacroText(text, macro);
    const long offset = AppendToPool(g_MacroText, g_MacroTextSize, macro);
    if (offset < 0) {
        return 0;
    }
    // A code that already has an entry keeps it, and only its kind and text offset change; the
    // text of an earlier macro stays in the pool unused.
    CommandTableEntry* entry = FindCommand(code);
    if (entry == nullptr) {
        if (RegisterCommand(trimmedName, nullptr) == 0) {
            return 0;
        }
        // Relies on RegisterCommand adding its entry at the end of the table.
        entry = &g_CommandTable[g_CommandCount - 1];
    }
    entry->kind = interp::kCommandKindMacro;
    entry->macroOffset = static_cast<unsigned>(offset);
    return 1;
}

int DefineConstant(const char* name, float value) {
    if (!IsLetter(name[0])) {
        return 0;
    }
    auto* grown = static_cast<ConstantEntry*>(
        std::realloc(g_Constants, sizeof(ConstantEntry) * (g_ConstantCount + 1)));
    if (grown == nullptr) {
        return 0;
    }
    // Stored at once because realloc has released the old block. If the name then cannot be
    // stored, the count is unchanged and the extra slot stays unused.
    g_Constants = grown;
    const long offset = AppendToPool(g_ConstantNames, g_ConstantNamesSize, name);
    if (offset < 0) {
        return 0;
    }
    g_Constants[g_ConstantCount++] = {static_cast<unsigned>(offset), value};
    return 1;
}

int FindConstant(char* name, float* value) {
    for (char* c = name; *c != '\0'; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    // The comparison is exact against the upper-cased key, so constants must be defined in upper
    // case; a later duplicate is stored but never found.
    for (int i = 0; i < g_ConstantCount; ++i) {
        if (std::strcmp(g_ConstantNames + g_Constants[i].nameOffset, name) == 0) {
            *value = g_Constants[i].value;
            return 1;
        }
    }
    *value = interp::kUnsetValue;
    return 0;
}
