// Handlers of cutter radius compensation: G40 off, G41 and G42 on with the offset O, or
// the current tool's wear ((actual - nominal diameter) / 2) when O is not given.
#pragma once

void CmdG40(char* text);
void CmdG41(char* text);
void CmdG42(char* text);
