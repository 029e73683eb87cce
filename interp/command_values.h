// Conversion of a handler's argument slots into g_CommandValues.
#pragma once

#include <cmath>
#include <limits>

#include "interp/state.h"

// Every value becomes unset.
void ClearCommandValues();

// Converts slots 0 to count - 1 of g_ArgumentSlots into g_CommandValues: a slot's text
// read as a number, interp::kUnsetValue for a slot that was not given. The slots past
// g_CommandValues (a count above 16) are not converted; the values past `count` are unset.
void StoreArgumentValues(int count);

// The value of slot `slot` of the last parse, read as a number; interp::kUnsetValue when
// the argument was not given or the slot is out of range.
float ArgumentValue(int slot);

// Whether a value of g_CommandValues was given.
inline bool Given(float value) { return value != interp::kUnsetValue; }

// A value toward zero as an int, held at the ends of the int range (NaN reads as 0): a
// float past the range has no int to convert to.
inline int IntValue(double value) {
    const double truncated = std::trunc(value);
    if (std::isnan(truncated)) return 0;
    if (truncated <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (truncated >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}

// The two stages of a handler that takes letter values: in the parse stage (`text` set)
// asks for the execute stage and parses `letters` into g_CommandValues, returning false;
// in the execute stage (`text` null) returns true.
bool ParseOrExecute(char* text, const char* letters);
