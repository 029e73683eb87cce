// System variables of expressions: tool, tool-sensing, offset, position, torch height,
// register, job count, prompt and counter values by name (TR1, AP2, PH12, THS ...).
#pragma once

// When `text` begins with the name of a system variable (tried in a fixed order, so PH12
// is register 12 and not register 1), its value; else false.
bool FindSystemVariable(const char* text, float* value);

// The pierce delay a program should wait (THS): the cold pierce delay while the torch
// counts as cold, else the pierce delay.
float PierceDelay();
