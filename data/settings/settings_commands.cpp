// Job command lines, restart options and L-command texts: definition and reset.
#include "data/settings/settings_commands.h"

#include "data/settings/settings_zero.h"

// Stores the job command lines, restart options and L-command texts in fixed buffers, which
// ResetCommandSettings empties by zeroing them. A zeroed buffer reads as an empty string.
char g_CmdStartText[app::kCommandTextSize];
char g_CmdEndText[app::kCommandTextSize];
char g_CmdAbortText[app::kCommandTextSize];
char g_CmdErrorText[app::kCommandTextSize];
int g_ErrorAbort;
RestartCommand g_CmdRestart;
RestartCommand g_CmdRestartFeed;
RestartCommand g_CmdRestartRapid;
RestartOptions g_RestartOptions;
char g_L201Text[app::kCommandTextSize];
char g_L202Text[app::kCommandTextSize];
char g_L203Text[app::kCommandTextSize];
int g_L203TextGiven;

void ResetCommandSettings() {
    // Each RestartCommand loses its text and its given flag together. maxEntries becomes 0,
    // outside its 1 to 10 range, until defaults are stored.
    ZeroSettings(g_CmdStartText, g_CmdEndText, g_CmdAbortText, g_CmdErrorText, g_ErrorAbort,
                 g_CmdRestart, g_CmdRestartFeed, g_CmdRestartRapid, g_RestartOptions);
    ZeroSettings(g_L201Text, g_L202Text, g_L203Text, g_L203TextGiven);
}
