// Definitions of the interpreter's process-wide state and its reset.
#include "interp/state.h"

#include <algorithm>
#include <cstring>

int g_LineError = 0;
char g_LineErrorText[interp::kLineLength] = {};

char* g_ArgumentSlots[interp::kArgumentSlotCount] = {};
char g_ArgumentText[interp::kArgumentTextSize] = {};

LineWordTable g_LineWords = {};

namespace {

constexpr LetterValueTable AllUnset() {
    LetterValueTable values{};
    values.fill(interp::kUnsetValue);
    return values;
}

}  // namespace

LetterValueTable g_LetterValues = AllUnset();

void ResetInterpState() {
    g_LineError = 0;
    std::memset(g_LineErrorText, 0, sizeof g_LineErrorText);
    std::fill(std::begin(g_ArgumentSlots), std::end(g_ArgumentSlots), nullptr);
    std::memset(g_ArgumentText, 0, sizeof g_ArgumentText);
    g_LineWords = {};
    g_LetterValues = AllUnset();
}
