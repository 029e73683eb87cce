// The text the job thread puts back into the screen's command line.
//
// A posted message carries two integers, so the text waits here and the message tells
// the view to take it. Any thread; the slot is locked.
#pragma once

#include <string>

// Keeps `text` for the view and posts UM_COMMAND_LINE_TEXT.
void PostCommandLineText(const std::string& text);
// The text of the latest UM_COMMAND_LINE_TEXT (empty when none is waiting); taken once.
std::string TakeCommandLineText();
