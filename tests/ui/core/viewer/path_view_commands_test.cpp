// The View command's rules: when it may run, what it makes of the command line's text,
// the message it leaves and the run mode it sets; the import menu's preset job name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_folders.h"
#include "data/settings/settings_limits.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "files/user_data/state.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/core/viewer/path_view_commands.h"
#include "ui/core/jobs/run_control_rules.h"

namespace uicore {
namespace {

// Runs DecideView on files in a temporary folder and checks the choice it returns, the messages it
// queues and two globals, g_PreviewMode and g_PendingRestartLine. ViewLines empties the shared
// queue as it reads, so one call discards old messages and the next returns just the new ones. The
// fixture points the global work and program folders at the temporary ones and puts the old paths
// back afterwards. The import name test is a plain table and needs none of this state.
std::vector<std::string> ViewLines() {
    std::vector<std::string> lines;
    CCmdDisplayMsg line;
    while (!g_MessageQueue.IsEmpty()) {
        g_MessageQueue.Front(line);
        g_MessageQueue.Pop();
        lines.push_back(line.text);
    }
    return lines;
}

class ViewCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        savedWork_ = g_WorkFolder;
        savedProgram_ = g_ProgramFolder;
        // The folder globals are fixed-size character arrays, so the paths are copied with the
        // array's size as the bound.
        std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", (folder_ / "work").c_str());
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", (folder_ / "program").c_str());
        folder_.Write("work/part.tap", "G0 X1\n");
        folder_.Write("work/logo.BMP", "BM");
        folder_.Write("work/shape.dxf", "0\nEOF\n");
        folder_.Write("program/plot.plt", "PU0,0;\n");
        g_GraphicsEnabled = 1;
        g_PreviewMode = 0;
        // Drops whatever set-up queued, so that the first case sees only its own messages.
        ViewLines();
    }
    void TearDown() override {
        std::snprintf(g_WorkFolder, sizeof g_WorkFolder, "%s", savedWork_.c_str());
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", savedProgram_.c_str());
        g_GraphicsEnabled = 0;
        g_PreviewMode = 0;
        g_PendingRestartLine = 0;
        ViewLines();
    }
    testing_support::TempFolder folder_;
    std::string savedWork_;
    std::string savedProgram_;
};

TEST_F(ViewCommandTest, AJobFileIsViewedABitmapShownADrawingOrAMissingFileLeftAlone) {
    struct Case {
        std::string text;
        ViewChoice::Kind kind;
        std::string path;
        int previewMode;
        std::vector<std::string> lines;
    };
    const std::string work = folder_ / "work";
    // PART.TAP finds part.tap whatever the letter case, yet the path and message keep the letters
    // as typed. A bitmap is announced like a job but leaves the run mode at 0. The 257 letters go
    // over the length limit and are the one refusal here that leaves a message.
    const Case cases[] = {
        {"part.tap", ViewChoice::Job, work + "/part.tap", 2, {"Viewing - " + work + "/part.tap"}},
        {"PART.TAP", ViewChoice::Job, work + "/PART.TAP", 2, {"Viewing - " + work + "/PART.TAP"}},
        {"logo.BMP", ViewChoice::Bitmap, work + "/logo.BMP", 0, {"Viewing - " + work + "/logo.BMP"}},
        {"shape.dxf", ViewChoice::Nothing, "", 0, {}},
        {"plot.plt", ViewChoice::Nothing, "", 0, {}},
        {"missing.tap", ViewChoice::Nothing, "", 0, {}},
        {"", ViewChoice::Nothing, "", 0, {}},
        {std::string(257, 'A'), ViewChoice::Nothing, "", 0, {"Error - Line Too Long"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        g_PreviewMode = 0;
        // Set again for each case, because a call that gets past the busy check clears it even
        // when it chooses Nothing.
        g_PendingRestartLine = 7;
        const ViewChoice choice = DecideView(c.text);
        EXPECT_EQ(choice.kind, c.kind);
        // Compared in normal form, so a difference in separators alone does not fail a case.
        EXPECT_EQ(std::filesystem::path(choice.path).lexically_normal(), std::filesystem::path(c.path).lexically_normal());
        EXPECT_EQ(g_PreviewMode.load(), c.previewMode);
        EXPECT_EQ(g_PendingRestartLine.load(), 0) << "the held-back restart line goes";
        EXPECT_EQ(ViewLines(), c.lines);
    }
}

TEST_F(ViewCommandTest, NothingHappensWhileBusyOrWithDrawingOffAndTheItemSaysSo) {
    EXPECT_TRUE(ViewCommandState().enabled);
    g_PreviewMode = 3;
    EXPECT_FALSE(ViewCommandState().enabled);
    // A refused call must leave the held-back line at 7, whereas an accepted one sets it to 0; the
    // busy check therefore has to come before the clearing.
    g_PendingRestartLine = 7;
    EXPECT_EQ(DecideView("part.tap").kind, ViewChoice::Nothing);
    EXPECT_EQ(g_PreviewMode.load(), 3);
    EXPECT_EQ(g_PendingRestartLine.load(), 7);
    // Back to idle first, so that drawing being off is the only reason left to refuse.
    g_PreviewMode = 0;
    g_GraphicsEnabled = 0;
    EXPECT_FALSE(ViewCommandState().enabled);
    EXPECT_EQ(DecideView("part.tap").kind, ViewChoice::Nothing);
    EXPECT_EQ(g_PreviewMode.load(), 0);
    EXPECT_TRUE(ViewLines().empty());
}

TEST(ImportPresetJobNameTest, TheDrawingsNameUpToItsFirstDot) {
    // Only the last path part counts: the dot in op.d is ignored, and a backslash separates parts
    // too. A name without a dot, or one starting with it, gives an empty preset.
    const std::pair<const char*, const char*> cases[] = {
        {"/home/op/part.dxf", "part"},   {"/home/op/a.b.plt", "a"}, {"/home/op/PART", ""},
        {"/home/op/.hidden.dxf", ""},    {"C:\\CNC\\Logo.DXF", "Logo"}, {"plot.plt", "plot"},
        {"/home/op.d/part", ""},
    };
    for (const auto& [drawing, preset] : cases) EXPECT_EQ(ImportPresetJobName(drawing), preset) << drawing;
}

}  // namespace
}  // namespace uicore
