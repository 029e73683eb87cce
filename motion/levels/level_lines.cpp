// Line records of the current level's lines.
#include "motion/levels/level_lines.h"

#include "motion/display/display_writers.h"

namespace {

// Sends line text with the current line counter to the display, unless the shared off flag is set.
constexpr int kLineRecordKind = 0;

}  // namespace

void ShowLineText(const char* text, int showEmpty) {
    if (g_LineDisplayOff == 0) {
        WriteDisplayLine(text, kLineRecordKind, showEmpty != 0, g_LineCounter);
    }
}

void ShowCurrentLine(int showEmpty) { ShowLineText(g_LineBuffer, showEmpty); }

// The flag is stored inverted: 0 stores 1, any other value stores 0.
void SetLineDisplay(int on) { g_LineDisplayOff = on != 0 ? 0 : 1; }

bool IsLineDisplayOn() { return g_LineDisplayOff == 0; }
