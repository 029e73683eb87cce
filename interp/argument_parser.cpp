// Command arguments: ParseArguments (by letter or by position) and ParseNumberArgument.
//
// All values of one call share g_ArgumentText; a call whose values would not fit is
// refused with error 3 rather than writing past it.
#include <algorithm>
#include <cstring>

#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"

namespace {

using interp::kArgumentSlotCount;
using interp::kArgumentTextSize;

constexpr char kBlanks[] = " \t";
constexpr char kSeparators[] = " ,\t";

// How much of g_ArgumentText the values since the last clear may have written (all of it
// before the first clear): a clear, twice a line, need zero no more than that.
std::size_t g_ArgumentTextWritten = kArgumentTextSize;

// Appends NUL-terminated values to g_ArgumentText one after the other.
class ValueWriter {
public:
    // The copy of the value, or null (error 3 set) when it and its terminator do not fit.
    char* Append(const char* value, std::size_t length) {
        if (length >= kArgumentTextSize - used_) {
            g_LineError = interp::kErrorSyntax;
            return nullptr;
        }
        char* copy = g_ArgumentText + used_;
        std::memcpy(copy, value, length);
        copy[length] = '\0';
        used_ += length + 1;
        g_ArgumentTextWritten = std::max(g_ArgumentTextWritten, used_);
        return copy;
    }

private:
    std::size_t used_ = 0;
};

void ClearArguments() {
    std::fill(std::begin(g_ArgumentSlots), std::end(g_ArgumentSlots), nullptr);
    std::memset(g_ArgumentText, 0, g_ArgumentTextWritten);
    g_ArgumentTextWritten = 0;
}

// A positive leading count in `spec`, at most the slot count; 0 when `spec` is a letter
// list.
int SlotCount(const char* spec) {
    int count = 0;
    for (const char* c = spec; *c >= '0' && *c <= '9'; ++c) {
        count = std::min(count * 10 + (*c - '0'), kArgumentSlotCount);
    }
    return count;
}

// Reads a quoted value; `text` points at the opening quote. An unterminated quote takes
// the rest. Returns where parsing goes on (past the closing quote).
char* ReadQuoted(char* text, ValueWriter& writer, char*& value) {
    char* begin = text + 1;
    char* close = std::strchr(begin, '"');
    const std::size_t length = close != nullptr ? close - begin : std::strlen(begin);
    value = writer.Append(begin, length);
    return close != nullptr ? close + 1 : begin + length;
}

// Reads the value after a letter. Returns where parsing goes on, or null (error 3 set)
// on a bad brace expression or a full buffer.
char* ReadLetterValue(char* text, ValueWriter& writer, char*& value) {
    if (*text == '"') {
        text = ReadQuoted(text, writer, value);
    } else if (*text == '{') {
        char number[interp::kValueTextSize];
        char* after = interp::EvaluateBraces(text, number);
        if (after == nullptr) {
            g_LineError = interp::kErrorSyntax;
            return nullptr;
        }
        value = writer.Append(number, std::strlen(number));
        text = after;
    } else {
        const std::size_t length = interp::NumberLength(text);
        value = writer.Append(text, length);
        text += length;
    }
    return value != nullptr ? text : nullptr;
}

// Letter mode: a value's slot is its letter's first place in `spec`. Returns the
// unconsumed rest, or null on error.
char* ParseByLetter(char* text, const char* spec, ValueWriter& writer) {
    text = interp::Skip(text, kBlanks);
    while (*text != '\0') {
        const char* place = spec;
        while (*place != '\0' && *place != *text) ++place;
        if (*place == '\0' || place - spec >= kArgumentSlotCount) {
            break;
        }
        char* value = nullptr;
        text = ReadLetterValue(interp::Skip(text + 1, kBlanks), writer, value);
        if (text == nullptr) {
            return nullptr;
        }
        g_ArgumentSlots[place - spec] = value;
        text = interp::Skip(text, kBlanks);
        if (interp::IsCommentChar(*text)) {
            text += std::strlen(text);
        }
    }
    return text;
}

// Count mode: values are slotted in order, separated by blanks or commas. Returns the
// unconsumed rest, or null on error.
char* ParseByPosition(char* text, int count, ValueWriter& writer) {
    for (int slot = 0; slot < count; ++slot) {
        text = interp::Skip(text, kSeparators);
        if (*text == '\0') {
            break;
        }
        char* value = nullptr;
        if (*text == '"') {
            text = ReadQuoted(text, writer, value);
        } else {
            const std::size_t length = std::strcspn(text, " ,");
            value = writer.Append(text, length);
            text += length;
        }
        if (value == nullptr) {
            return nullptr;
        }
        g_ArgumentSlots[slot] = value;
    }
    return text;
}

}  // namespace

char** ParseArguments(char* text, const char* spec) {
    interp::CutAtLineEnd(text);
    char* start = interp::Skip(text, kSeparators);
    ClearArguments();
    if (spec == nullptr) {
        return nullptr;
    }
    if (interp::IsCommentChar(*start)) {
        text[0] = '\0';
        return g_ArgumentSlots;
    }
    ValueWriter writer;
    const int count = SlotCount(spec);
    char* rest =
        count > 0 ? ParseByPosition(start, count, writer) : ParseByLetter(start, spec, writer);
    if (rest == nullptr) {
        std::fill(std::begin(g_ArgumentSlots), std::end(g_ArgumentSlots), nullptr);
        return nullptr;
    }
    std::memmove(text, rest, std::strlen(rest) + 1);
    return g_ArgumentSlots;
}

char* ParseNumberArgument(char* text) {
    ClearArguments();
    interp::CutAtLineEnd(text);
    char* start = interp::Skip(text, kSeparators);
    if (interp::IsCommentChar(*start)) {
        return g_ArgumentText;
    }
    start = interp::Skip(start, kBlanks);
    ValueWriter writer;
    if (*start == '{') {
        char number[interp::kValueTextSize];
        if (interp::EvaluateBraces(start, number) == nullptr) {
            g_LineError = interp::kErrorSyntax;
        } else {
            writer.Append(number, std::strlen(number));
        }
    } else {
        writer.Append(start, interp::NumberLength(start));
    }
    return g_ArgumentText;
}
