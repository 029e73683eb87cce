// The axis remap and slave commands a View or Simulate pass met, kept for the restart
// preamble, which writes the first one that is not empty back as a command.
//
// Job thread only.
#pragma once

namespace motion {
// At most this many characters of a command's text are kept.
constexpr int kRemapTextLength = 10;
constexpr int kRemapTextL11 = 0;
constexpr int kRemapTextL12 = 1;
constexpr int kRemapTextL13 = 2;
constexpr int kRemapTextCount = 3;
}  // namespace motion

// The last text of L11, L12 and L13 met in a preview run, in that order; empty when none.
extern char g_RestartRemapText[motion::kRemapTextCount][motion::kRemapTextLength + 1];

// Keeps at most kRemapTextLength characters of `text` as command `which`'s text.
void KeepRestartRemapText(int which, const char* text);
// Every text empty.
void ResetRestartRemapTexts();
