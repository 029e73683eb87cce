// The feed word of the current line: its value and the axes it names.
//
// Job thread only. The line executor clears both at the start of every line; the F word
// sets them in its parse stage; the motion handler of the same line applies them.
#pragma once

#include "data/settings/settings.h"

// Units per minute; 0 when the line has no feed.
extern float g_ProgrammedFeed;
// One character per axis slot: blank when the F word names no such axis letter.
extern char g_FeedAxisMask[app::kMaxAxes];

// No feed, no axis named.
void ClearProgrammedFeed();
