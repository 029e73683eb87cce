// Brace expression evaluation (not built yet: every expression fails its line).
#include "interp/expressions.h"

#include "interp/state.h"

float EvaluateValue(char* text) {
    g_LineError = interp::kErrorNotImplemented;
    return interp::kUnsetValue;
}
