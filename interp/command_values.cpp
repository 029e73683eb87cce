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

float ArgumentValue(int slot) {
    if (slot < 0 || slot >= interp::kArgumentSlotCount || g_ArgumentSlots[slot] == nullptr) {
        return interp::kUnsetValue;
    }
    return static_cast<float>(platform::ReadCDouble(g_ArgumentSlots[slot]));
}

void StoreArgumentValues(int count) {
    ClearCommandValues();
    const int converted = std::clamp(count, 0, interp::kCommandValueCount);
    for (int slot = 0; slot < converted; ++slot) {
        g_CommandValues[slot] = ArgumentValue(slot);
    }
}

bool ParseOrExecute(char* text, const char* letters) {
    RequestExecuteStage();
    if (text == nullptr) return true;
    if (ParseArguments(text, letters) != nullptr) StoreArgumentValues(static_cast<int>(std::strlen(letters)));
    return false;
}
