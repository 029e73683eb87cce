// Program-text settings the line parser reads: the comment characters and the spindle
// word letter.
#pragma once

namespace app {
constexpr int kCommentCharsSize = 256;
constexpr char kBuiltinCommentChars[] = "[(%";
constexpr char kDefaultSpindleLetter = 'S';
}  // namespace app

// Characters that start a comment: the built-in ones, then those the settings add.
extern char g_CommentChars[app::kCommentCharsSize];
// Letter of the spindle speed word.
extern char g_SpindleLetter;

// Puts the program-text settings back to their defaults.
void ResetProgramSettings();
