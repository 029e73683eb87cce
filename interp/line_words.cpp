// Letter tables of settings values (ParseLineWords, ParseLetterValues) and TrimBlanks.
#include <cstring>

#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"

// Turns the text of a settings value into tables indexed by letter. Both parsers first clear their
// global table and then walk the text once, so nothing of an earlier call remains and a repeated
// letter keeps its last value. TrimBlanks is independent of them and shifts the text within its
// own buffer.
int TrimBlanks(char* text) {
    const std::size_t lead = std::strspn(text, " ");
    std::size_t length = std::strlen(text + lead);
    while (length > 0 && text[lead + length - 1] == ' ') {
        --length;
    }
    std::memmove(text, text + lead, length);
    text[length] = '\0';
    return 0;
}

int ParseLineWords(const char* text) {
    g_LineWords = {};
    text = interp::Skip(text, " \n");
    while (*text != '\0') {
        text = interp::Skip(text, " ");
        if (*text == '\0') {
            break;
        }
        const char c = *text;
        text = interp::Skip(text + 1, "+ ");
        if (c < 'A' || c > 'Z') {
            continue;
        }
        const std::size_t length = std::strspn(text, "-.0123456789");
        LineWord& word = g_LineWords[c];
        word.value = static_cast<float>(interp::ReadDecimal(text, length));
        word.intValue = interp::ReadInteger(text, length);
        // "X1.5" gives state 2, value 1.5 and intValue 1; a bare "X" gives state 1.
        word.state = length > 0 ? 2 : 1;
        text = interp::Skip(text + length, " \n");
    }
    return 0;
}

void ParseLetterValues(const char* text) {
    g_LetterValues.fill(interp::kUnsetValue);
    while (true) {
        text = interp::Skip(text, " ");
        if (*text == '\0') {
            return;
        }
        // The NUL test above must come first: strchr also finds the terminator, which would give a
        // slot past the last letter.
        const char* slot = std::strchr(interp::kLetterValueLetters, *text);
        text = interp::Skip(text + 1, "+ ");
        const std::size_t length = std::strspn(text, " -+.0123456789");
        if (slot != nullptr) {
            g_LetterValues[slot - interp::kLetterValueLetters] =
                static_cast<float>(interp::ReadDecimal(text, length));
        }
        text += length;
    }
}
