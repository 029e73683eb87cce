// L11 and L12 remap the program's axis letters onto the axis slots; L13 slaves one axis's
// motor to another's steps (and releases every slave). In a View or Simulate run they
// change nothing and only keep their text for a later restart.
#pragma once

void CmdL11(char* text);
void CmdL12(char* text);
void CmdL13(char* text);

// What L11 without letters does: every slot takes its own letter again.
void ClearAxisLetterRemap();
