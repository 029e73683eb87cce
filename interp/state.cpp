// Definitions of the interpreter's process-wide state and its reset.
#include "interp/state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Holds the interpreter's shared variables: the line error, the parser's result buffers, the
// command, macro and constant tables, the state of the pending command and the modal motion. Other
// sources read and write them directly. ResetInterpState repeats the initial values given here, so
// a changed initial value or a new variable has to be entered in both places.
int g_LineError = 0;
char g_LineErrorText[interp::kLineLength] = {};

char* g_ArgumentSlots[interp::kArgumentSlotCount] = {};
char g_ArgumentText[interp::kArgumentTextSize] = {};

LineWordTable g_LineWords = {};

namespace {

constexpr LetterValueTable AllUnset() {
    LetterValueTable values{};
    // A value-initialised table holds zeros, and zero is a valid number, so each slot must be
    // filled with the "not given" mark.
    values.fill(interp::kUnsetValue);
    return values;
}

constexpr CommandValues NoCommandValues() {
    CommandValues values{};
    values.fill(interp::kUnsetValue);
    return values;
}

// Frees a heap pool and puts its pointer and count back to empty.
template <class T, class Count>
void FreePool(T*& pool, Count& count) {
    // free accepts null, so resetting twice or before anything was defined does no harm. The pools
    // must come from malloc or realloc.
    std::free(pool);
    pool = nullptr;
    count = 0;
}

}  // namespace

LetterValueTable g_LetterValues = AllUnset();

CommandTableEntry* g_CommandTable = nullptr;
int g_CommandCount = 0;
char* g_MacroText = nullptr;
std::size_t g_MacroTextSize = 0;
ConstantEntry* g_Constants = nullptr;
int g_ConstantCount = 0;
char* g_ConstantNames = nullptr;
std::size_t g_ConstantNamesSize = 0;

CommandHandler g_PendingCommand = nullptr;
int g_ExecuteStageRequested = 0;
int g_ForceBuiltin = 0;
CommandValues g_CommandValues = NoCommandValues();
char g_MacroSpliceText[interp::kLineLength] = {};
int g_MacroExpansionCount = 0;

// Zero is none of the motion codes; ResetMotionMode has to run before G0 is the modal motion.
int g_MotionMode = 0;
float g_CycleDepth = interp::kUnsetValue;
float g_CycleRPlane = interp::kUnsetValue;
int g_CycleAxis = -1;

float g_PromptValues[interp::kPromptValueCount] = {};

void ResetInterpState() {
    g_LineError = 0;
    std::memset(g_LineErrorText, 0, sizeof g_LineErrorText);
    std::fill(std::begin(g_ArgumentSlots), std::end(g_ArgumentSlots), nullptr);
    std::memset(g_ArgumentText, 0, sizeof g_ArgumentText);
    g_LineWords = {};
    g_LetterValues = AllUnset();

    // Entries hold offsets into the text pools, so tables and pools are emptied together. Pointers
    // into them obtained earlier are invalid afterwards, and commands, macros and constants must
    // be defined again.
    FreePool(g_CommandTable, g_CommandCount);
    FreePool(g_MacroText, g_MacroTextSize);
    FreePool(g_Constants, g_ConstantCount);
    FreePool(g_ConstantNames, g_ConstantNamesSize);

    g_PendingCommand = nullptr;
    g_ExecuteStageRequested = 0;
    g_ForceBuiltin = 0;
    g_CommandValues = NoCommandValues();
    std::memset(g_MacroSpliceText, 0, sizeof g_MacroSpliceText);
    g_MacroExpansionCount = 0;

    g_MotionMode = 0;
    g_CycleDepth = interp::kUnsetValue;
    g_CycleRPlane = interp::kUnsetValue;
    g_CycleAxis = -1;
    std::fill(std::begin(g_PromptValues), std::end(g_PromptValues), 0.0f);
}
