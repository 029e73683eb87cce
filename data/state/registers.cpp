// The registers.
#include "data/state/registers.h"

// Storage for the registers, which ResetRegisters sets back to zero.
float g_Registers[machine::kRegisterCount] = {};

void ResetRegisters() {
    for (float& value : g_Registers) {
        value = 0.0f;
    }
}
