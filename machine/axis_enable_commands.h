// L300 and L301: switching axes off and on. A switched-off axis is left out of every
// move and jog until it is switched on again.
#pragma once

void CmdL300(char* text);
void CmdL301(char* text);
