// Command lines the job runner issues (start, end, abort, error, restart), the job
// restart options and the texts of the L201, L202 and L203.1 commands.
//
// Plain data, zero at process start; SetDefaultSettings and the settings file give the
// values. Texts are stored upper-cased as the settings file gives them.
#pragma once

namespace app {
constexpr int kCommandTextSize = 256;
constexpr int kMaxRestartEntries = 10;
}  // namespace app

extern char g_CmdStartText[app::kCommandTextSize];
extern char g_CmdEndText[app::kCommandTextSize];
extern char g_CmdAbortText[app::kCommandTextSize];
extern char g_CmdErrorText[app::kCommandTextSize];
extern int g_ErrorAbort;

// A restart command line and whether the settings gave it.
struct RestartCommand {
    char text[app::kCommandTextSize];
    int given;
};
extern RestartCommand g_CmdRestart;
extern RestartCommand g_CmdRestartFeed;
extern RestartCommand g_CmdRestartRapid;

// Options of the job restart ("RESTART=").
struct RestartOptions {
    int feedLineStart;     // S
    int moveVertical;      // V
    int dwellAndProbe;     // W
    int recording;         // H
    int maxEntries;        // M, 1 to 10
};
extern RestartOptions g_RestartOptions;

extern char g_L201Text[app::kCommandTextSize];
extern char g_L202Text[app::kCommandTextSize];
extern char g_L203Text[app::kCommandTextSize];
extern int g_L203TextGiven;

// Puts every setting of this header back to zero.
void ResetCommandSettings();
