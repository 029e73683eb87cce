// L60 and L61: virtual inputs cleared and set from a program once the machine has reached
// the line; a Simulate or View pass changes only its own copy.
#pragma once

// L60 C<n> ...: clears virtual inputs n (1 to 64; other numbers are passed over).
void CmdL60(char* text);
// L61 C<n> ...: sets them.
void CmdL61(char* text);

void ResetVirtualInputCommands();
