// The line records of the current level's lines, for the screen's line display.
#pragma once

#include "data/state/job_levels.h"

// Writes g_LineBuffer as a line record with the line counter, unless line display is
// off; with `showEmpty` an empty line still gets its text (one blank).
void ShowCurrentLine(int showEmpty);
// The same for another text (a line that cutter compensation produced).
void ShowLineText(const char* text, int showEmpty);
// Switches the line records on or off (g_LineDisplayOff).
void SetLineDisplay(int on);
bool IsLineDisplayOn();
