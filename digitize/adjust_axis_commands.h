// L820 and L821 switch the adjust axis's movement off and on; L822 picks the adjust axis
// (A or B by the selector input) and derives its step period.
#pragma once

void CmdL820(char* text);
void CmdL821(char* text);
void CmdL822(char* text);
