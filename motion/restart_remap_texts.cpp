// The remap and slave texts kept for the restart preamble.
#include "motion/restart_remap_texts.h"

#include <cstdio>

char g_RestartRemapText[motion::kRemapTextCount][motion::kRemapTextLength + 1];

void KeepRestartRemapText(int which, const char* text) {
    if (which < 0 || which >= motion::kRemapTextCount) return;
    // snprintf cuts to the buffer and always writes the ending zero: a 12-character text keeps its
    // first 10. Null is stored as an empty text.
    std::snprintf(g_RestartRemapText[which], sizeof g_RestartRemapText[which], "%s",
                  text != nullptr ? text : "");
}

void ResetRestartRemapTexts() {
    for (char(&text)[motion::kRemapTextLength + 1] : g_RestartRemapText) text[0] = '\0';
}
