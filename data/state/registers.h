// The registers R0 to R29 of the register and point-table commands, kept with the
// machine state as lengths.
#pragma once

namespace machine {
constexpr int kRegisterCount = 30;
}  // namespace machine

extern float g_Registers[machine::kRegisterCount];

void ResetRegisters();
