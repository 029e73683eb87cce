// Character-level helpers shared by the parser's sources.
#include "interp/parse_text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings_program.h"
#include "interp/expressions.h"
#include "interp/state.h"
#include "platform/c_numbers.h"

namespace interp {
namespace {

// Copies a number run into a terminated buffer; runs come from lines of at most
// kLineLength characters, so a longer run is cut there.
void CopyRun(const char* text, std::size_t length, char (&out)[kLineLength]) {
    length = std::min(length, sizeof out - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

double ReadDecimal(const char* text, std::size_t length) {
    char run[kLineLength];
    CopyRun(text, length, run);
    return platform::ReadCDouble(run);
}

int ReadInteger(const char* text, std::size_t length) {
    char run[kLineLength];
    CopyRun(text, length, run);
    const long value = std::strtol(run, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

char* EvaluateBraces(char* open, char (&value)[kValueTextSize]) {
    char* close = std::strchr(open + 1, '}');
    if (close == nullptr || close == open + 1) {
        return nullptr;
    }
    *close = '\0';
    platform::FormatC(value, sizeof value, "%g", static_cast<double>(EvaluateValue(open + 1)));
    return close + 1;
}

}  // namespace interp
