// The Restart command's rules: the list's lines, which answers restart anything, the line
// field, and what a restart sets before its job is submitted.
#include <gtest/gtest.h>

#include <cstdio>

#include "data/settings/settings_commands.h"
#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "motion/file_restart.h"
#include "jobs/job_runner.h"
#include "ui/core/jobs/restart_setup.h"
#include "ui/core/dialogs/set_local_rules.h"

namespace {

// Exercises the restart helpers in two ways. The list text, the restart check and the line reader
// are called as plain functions on small tables, while BeginRequestedRestart is judged by the
// globals it leaves behind. That test shares g_FileRestart, g_RestartOptions and the local offsets
// with the rest of the process, so it resets some first and clears up at its end. The set-local
// test then checks the offset arithmetic on arguments alone.
TEST(RestartSetup, ListLinesSayWhetherTheJobFinished) {
    RestartEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", "C:\\JOBS\\PART.TAP");
    EXPECT_EQ(uicore::RestartListText(entry), "Finished: C:\\JOBS\\PART.TAP");
    entry.stopped = 1;
    EXPECT_EQ(uicore::RestartListText(entry), "Unfinished: C:\\JOBS\\PART.TAP");
}

TEST(RestartSetup, OnlyALineAboveZeroOfARunnableFileRestarts) {
    struct Case {
        const char* path;
        int line;
        bool wanted;
    };
    // Path and line must both pass. The extension is compared without regard to case, and in
    // DIR.X/PART the dot belongs to the folder, so that file counts as having no extension.
    const Case cases[] = {
        {"PART.TAP", 3, true},  {"PART.TAP", 0, false}, {"PART.TAP", -2, false}, {"", 5, false},
        {"A.PLT", 5, false},    {"a.dxf", 5, false},    {"b.Bmp", 5, false},     {"NODOT", 5, true},
        {"DIR.X/PART", 5, true},
    };
    for (const Case& c : cases) {
        uicore::RestartRequest request;
        request.path = c.path;
        request.line = c.line;
        EXPECT_EQ(uicore::RestartWanted(request), c.wanted) << c.path << " " << c.line;
    }
}

TEST(RestartSetup, TheLineFieldMustHoldAWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        int line;
    };
    // Blanks around the number are accepted and a sign is read, so -3 succeeds here although
    // RestartWanted refuses such a line. 2147483648 is one above the largest 32-bit int and tests
    // the range, not the spelling.
    const Case cases[] = {{"12", true, 12}, {" 7 ", true, 7},    {"-3", true, -3},     {"0", true, 0},
                          {"", false, 0},   {"abc", false, 0},   {"1.5", false, 0},    {"12x", false, 0},
                          {"-", false, 0},  {"99999999999", false, 0}, {"2147483648", false, 0}};
    for (const Case& c : cases) {
        // No case expects -99, so a reader that reports success without storing a number fails the
        // second check.
        int line = -99;
        EXPECT_EQ(uicore::ReadRestartLine(c.text, line), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(line, c.line) << c.text;
        }
    }
}

TEST(RestartSetup, TheChoicesGoBackToTheirSettingsAndTheViewPassIsPrepared) {
    g_FileRestart.Reset();
    g_RestartOptions = {};
    uicore::RestartRequest request;
    request.path = "sub/part.tap";
    request.line = 12;
    request.choices = {.singleStep = 1, .restoreVertical = 1, .useRestartCommand = 1, .useRestartFeed = 0,
                       .useRestartRapid = 1, .skipToFeed = 1, .waitForUser = 1, .useSavedStart = 1};
    // Each position is its index plus one, so a shifted copy shows: index 7 must hold 8 and index
    // 2 must hold 3.
    request.startPositions = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(uicore::BeginRequestedRestart(request), "SUB/PART.TAP");
    const uicore::RestartChoices back = uicore::CurrentRestartChoices();
    EXPECT_EQ(back.singleStep, 1);
    EXPECT_EQ(back.restoreVertical, 1);
    EXPECT_EQ(back.useRestartCommand, 1);
    EXPECT_EQ(back.useRestartFeed, 0);
    EXPECT_EQ(back.useRestartRapid, 1);
    EXPECT_EQ(back.skipToFeed, 1);
    EXPECT_EQ(back.waitForUser, 1);
    EXPECT_EQ(back.useSavedStart, 1);
    EXPECT_EQ(g_RestartLine, 12);
    EXPECT_EQ(g_PreviewMode.load(), motion::kRunModeRestartView);
    EXPECT_FLOAT_EQ(g_FileRestart.restartOffsets[7], 8.0f);
    EXPECT_FLOAT_EQ(g_LocalOffset[2], 3.0f) << "saved start positions in use";

    // This second restart builds on the first: the new 9s reach restartOffsets, but with
    // useSavedStart off g_LocalOffset[0] must keep the 1 that the first call put there.
    request.choices.useSavedStart = 0;
    request.startPositions.fill(9.0f);
    uicore::BeginRequestedRestart(request);
    EXPECT_FLOAT_EQ(g_FileRestart.restartOffsets[0], 9.0f);
    EXPECT_FLOAT_EQ(g_LocalOffset[0], 1.0f) << "the local offsets stay";

    for (float& offset : g_LocalOffset) offset = 0.0f;
    g_FileRestart.Reset();
    g_RestartOptions = {};
    g_CmdRestart = {};
    g_CmdRestartRapid = {};
    g_SingleStepState = 0;
    g_PreviewMode = 0;
}

TEST(SetLocal, ARowsAnswerMakesTheAxisReadAsTyped) {
    // An empty answer returns exactly this value, whichever way the flag stands, so it is compared
    // with EXPECT_EQ.
    const float unset = 1e8f;
    // Local 12.5 on X (offset 2): typing 0 shifts the offset by 12.5.
    EXPECT_FLOAT_EQ(uicore::SetLocalRowAnswer("0", false, 2.0f, 12.5f), 14.5f);
    // The new offset is the old offset plus the local position minus the typed number: 0 + 12.5 -
    // 10 = 2.5. With the flag set, as in the next check, neither the old offset nor the position
    // enters.
    EXPECT_FLOAT_EQ(uicore::SetLocalRowAnswer("10", false, 0.0f, 12.5f), 2.5f);
    EXPECT_FLOAT_EQ(uicore::SetLocalRowAnswer("3", true, 7.0f, 12.5f), 3.0f) << "Height: the offset itself";
    EXPECT_EQ(uicore::SetLocalRowAnswer("", false, 2.0f, 12.5f), unset);
    EXPECT_EQ(uicore::SetLocalRowAnswer("", true, 2.0f, 12.5f), unset);
    // Both offsets are taken off the first argument: 20 - 5 - 2.5 = 12.5.
    EXPECT_FLOAT_EQ(uicore::LocalPosition(20.0f, 5.0f, 2.5f), 12.5f);
}

}  // namespace
