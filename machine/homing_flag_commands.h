// L29 to L29.4: the flags that require an axis to be homed before it moves. All wait for
// the machine to stop.
#pragma once

void CmdL29(char* text);
void CmdL29_1(char* text);
void CmdL29_2(char* text);
void CmdL29_3(char* text);
void CmdL29_4(char* text);
