// Word codes: the integer code of a command word, and its display text.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings.h"
#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "platform/c_numbers.h"

namespace {

constexpr int kLetterScale = 10000;

// Letters that may stand without a number: the axis letters (not the blanks that pad
// them), I and J.
bool MayStandAlone(char letter) {
    if (letter == 'I' || letter == 'J') {
        return true;
    }
    return letter != ' ' && interp::InSet(letter, g_AxisLetters);
}

bool StartsNumber(char c) { return interp::InSet(c, "{0123456789"); }

int Malformed(int quiet) {
    if (quiet == 0) {
        g_LineError = interp::kErrorSyntax;
    }
    return 0;
}

}  // namespace

int WordCode(const char* word, int quiet) {
    const unsigned char letter = static_cast<unsigned char>(word[0]);
    if (letter == '\0' || (!MayStandAlone(static_cast<char>(letter)) && !StartsNumber(word[1]))) {
        return Malformed(quiet);
    }
    // The number is read from a copy, so an expression's closing brace stays in the line
    // for the word executor to step over. A plain number is copied alone: nothing after
    // it changes its reading, and the rest of the line is most of the line.
    char number[interp::kLineLength];
    const char* digits = word + 1;
    const std::size_t whole = interp::IsNumberChar(*digits)
                                  ? interp::NumberLength(digits)
                                  : std::strcspn(digits, "\r\n");
    const std::size_t length = std::min(whole, sizeof number - 1);
    std::memcpy(number, digits, length);
    number[length] = '\0';
    if (number[0] == '{') {
        const char* close = std::strchr(number, '}');
        if (close == nullptr || close == number + 1) {
            g_LineError = interp::kErrorSyntax;
            return 0;
        }
    }
    const double value = platform::ReadCDouble(ParseNumberArgument(number));
    const double code = letter * double{kLetterScale} + std::trunc(value * 10.0 + 0.5);
    if (!std::isfinite(code) || code < INT_MIN || code > INT_MAX) {
        return Malformed(quiet);
    }
    return static_cast<int>(code);
}

void WordText(int code, char* out) {
    const int letter = code / kLetterScale;
    out[0] = static_cast<char>(letter);
    std::snprintf(out + 1, 11, "%02li", static_cast<long>((code - letter * kLetterScale) / 10));
}
