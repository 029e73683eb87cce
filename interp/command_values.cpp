// Conversion of argument slots into command values.
#include "interp/command_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "interp/command_protocol.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "platform/c_numbers.h"

void ClearCommandValues() { g_CommandValues.fill(interp::kUnsetValue); }

namespace {

// A slot's value, for a slot known to exist: every move converts a dozen slots, most of
// them empty, so the test stays in the loop instead of a call a slot.
inline float SlotValue(int slot) {
    const char* text = g_ArgumentSlots[slot];
    return text == nullptr ? interp::kUnsetValue : static_cast<float>(platform::ReadCDouble(text));
}

}  // namespace

float ArgumentValue(int slot) {
    if (slot < 0 || slot >= interp::kArgumentSlotCount) return interp::kUnsetValue;
    return SlotValue(slot);
}

void StoreArgumentValues(int count) {
    ClearCommandValues();
    const int converted = std::clamp(count, 0, std::min(interp::kCommandValueCount, interp::kArgumentSlotCount));
    for (int slot = 0; slot < converted; ++slot) {
        g_CommandValues[slot] = SlotValue(slot);
    }
}

bool ParseOrExecute(char* text, const char* letters) {
    RequestExecuteStage();
    if (text == nullptr) return true;
    if (ParseArguments(text, letters) != nullptr) StoreArgumentValues(static_cast<int>(std::strlen(letters)));
    return false;
}
