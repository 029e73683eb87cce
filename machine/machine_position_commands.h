// L28 and L28.1: new machine positions declared without moving. L28 waits for the
// machine and asks the operator first when the positions jump away from the last homing;
// L28.1 wraps rotary axes into 0 to 360 at its point of the program.
#pragma once

void CmdL28(char* text);
void CmdL28_1(char* text);
