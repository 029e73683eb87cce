// Program-text settings and their defaults.
#include "data/settings/settings_program.h"

#include <cstring>

// Holds the comment characters as a zero-terminated list, and the spindle letter, both usable
// before any reset has run.
char g_CommentChars[app::kCommentCharsSize] = "[(%";
char g_SpindleLetter = app::kDefaultSpindleLetter;

void ResetProgramSettings() {
    // Clears characters added behind the built-in ones; the copy below covers just four bytes, the
    // three characters and their terminator.
    std::memset(g_CommentChars, 0, sizeof g_CommentChars);
    std::memcpy(g_CommentChars, app::kBuiltinCommentChars, sizeof app::kBuiltinCommentChars);
    g_SpindleLetter = app::kDefaultSpindleLetter;
}
