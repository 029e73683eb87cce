// G09, the corner-speed command, kept with the corner speeds it sets: the settings
// file's "G09=" key runs it too.
#pragma once

// The saved high corner term that G09 R puts back (set by G09 S).
extern int g_CornerHighSaved;

void CmdG09(char* text);
