// The feed override commands.
#include "machine/feed_override_commands.h"

#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_motion.h"
#include "data/state/job_levels.h"
#include "data/state/job_mode.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/override_log.h"
#include "machine/timed_override.h"
#include "platform/files.h"

namespace {

constexpr int kErrorOutOfRange = 33;
constexpr int kSlotA = 0;
constexpr int kSlotP = 1;

char g_OverrideLogName[machine::kOverrideLogNameLength + 1];
// L40.1's name as the parse stage found it; empty for none.
char g_PendingLogName[interp::kArgumentTextSize];

// Whether the execute stage acts: no command waits, a real run, the override on.
bool OverrideActs() {
    return g_LineError == 0 && !IsCommandDeferred() && g_PreviewMode.load() == 0 && g_OverrideEnabled != 0;
}

// A name the log may take: short enough for its field and a plain file of the program
// folder.
bool IsPlainLogName(const char* name) {
    return std::strlen(name) <= machine::kOverrideLogNameLength && std::strpbrk(name, "/\\") == nullptr &&
           std::strstr(name, "..") == nullptr;
}

}  // namespace

void CmdL40(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ClearCommandValues();
        if (ParseStageDue(text, "l40$") && ParseArguments(text, "AP") != nullptr) StoreArgumentValues(2);
        return;
    }
    if (!OverrideActs()) return;
    const float a = g_CommandValues[kSlotA];
    const float p = g_CommandValues[kSlotP];
    bool given = true;
    int candidate = 0;
    if (Given(a) && IntValue(a) == 1) {
        candidate = g_OverrideThirdPercent;
        g_OverrideSwitch = 1;
    } else if (Given(a) && IntValue(a) == 0) {
        g_OverrideThirdPercent = g_OverridePercent;
        candidate = g_OverrideCentrePercent;
        g_OverrideSwitch = 0;
    } else if (Given(p)) {
        candidate = IntValue(p);
    } else {
        given = false;
    }
    if (given && (candidate < g_OverrideLowPercent || candidate > g_OverrideHighPercent)) return;
    ApplyOverridePercent(given ? candidate : g_OverridePercent.load());
}

void CmdL40_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        g_PendingLogName[0] = '\0';
        if (!ParseStageDue(text, "l40.1$")) return;
        char** slots = ParseArguments(text, "1");
        if (slots != nullptr && slots[0] != nullptr) {
            std::snprintf(g_PendingLogName, sizeof g_PendingLogName, "%s", slots[0]);
        }
        return;
    }
    if (!OverrideActs()) return;
    if (g_PendingLogName[0] == '\0') {
        CloseOverrideLog();
        return;
    }
    if (!IsPlainLogName(g_PendingLogName)) {
        g_LineError = kErrorOutOfRange;
        return;
    }
    // A plain name fits; the precision only tells the compiler so.
    std::snprintf(g_OverrideLogName, sizeof g_OverrideLogName, "%.*s", static_cast<int>(sizeof g_OverrideLogName - 1),
                  g_PendingLogName);
    if (g_JobMode != motion::kJobFile || OverrideLogOpen()) return;
    // A log that cannot be opened stays closed without a word.
    OpenOverrideLog(platform::JoinPath(g_ProgramFolder, g_OverrideLogName), g_LevelFileName[0]);
}

void ResetFeedOverrideCommands() {
    g_OverrideLogName[0] = '\0';
    g_PendingLogName[0] = '\0';
    CloseOverrideLog();
}
