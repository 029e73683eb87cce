// The Run, Stop and Pause/Resume decisions, case by case.
#include <gtest/gtest.h>

#include <string>

#include "ui/core/jobs/run_control_rules.h"

namespace uicore {
namespace {

// Checks the decision functions on tables of plain arguments, without a shared block or a screen.
// Run is decided from the pause, the queue flag and the preview mode, and its text is then sorted
// by length and by the file it names. Stop, single step and Pause/Resume follow with their own
// tables. Several rows set more than one fact at once, and these fix which fact wins.
TEST(RunControlRules, RunResumesAPauseAndIgnoresARunningRingOrPass) {
    struct Case {
        bool paused;
        int queueRunFlag;
        int previewMode;
        RunDecision expected;
    };
    // A pause outranks preview mode 3, as the second row shows. The queue flag blocks a run when
    // it is negative too, not just at 1, so it has to be compared with 0.
    const Case cases[] = {
        {true, 1, 0, RunDecision::Resume},     // whatever the command line holds
        {true, 1, 3, RunDecision::Resume},
        {false, 1, 0, RunDecision::Ignore},    // the ring runs
        {false, -3, 0, RunDecision::Ignore},   // ended, not yet cleared
        {false, 0, 3, RunDecision::Ignore},    // simulating
        {false, 0, 4, RunDecision::Ignore},    // viewing
        {false, 0, 0, RunDecision::TakeText},
        {false, 0, 1, RunDecision::TakeText},  // Simulate chosen: this Run starts it
        {false, 0, 2, RunDecision::TakeText},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideRun(c.paused, c.queueRunFlag, c.previewMode), c.expected)
            << c.paused << " " << c.queueRunFlag << " " << c.previewMode;
    }
    // Starting turns the chosen modes 1 and 2 into 3 and 4, the very values DecideRun ignores
    // above, so pressing Run again during a pass does nothing.
    EXPECT_EQ(StartedPreviewMode(1), 3);
    EXPECT_EQ(StartedPreviewMode(2), 4);
    EXPECT_EQ(StartedPreviewMode(0), 0);
}

// A drawing is imported when the text is its name, one word or one quoted name; a
// command line that names one runs.
TEST(RunControlRules, RunTextsByLengthAndDrawingExtension) {
    struct Case {
        std::string text;
        RunText expected;
        std::string fileName;
    };
    // 256 characters is the longest text accepted. The file name is given for any single word or
    // single quoted name, even when the text runs as a job or is too long. Further words, a letter
    // before the quote or a second quoted name leave it empty, and then a .DXF inside the text
    // cannot start an import.
    const Case cases[] = {
        {"", RunText::Empty, ""},
        {std::string(256, 'G'), RunText::Job, std::string(256, 'G')},
        {std::string(257, 'G'), RunText::TooLong, std::string(257, 'G')},
        {"PART.DXF", RunText::ImportDxf, "PART.DXF"},
        {"PARTS\\PLATE.DXF", RunText::ImportDxf, "PARTS\\PLATE.DXF"},
        {"  PART.DXF ", RunText::ImportDxf, "PART.DXF"},
        {"part.dxf", RunText::Job, "part.dxf"},  // only the upper-cased command line imports
        {"\"MY PART.DXF\"", RunText::ImportDxf, "MY PART.DXF"},
        {"\"my part.dxf\"", RunText::Job, "my part.dxf"},
        {"PART.PLT", RunText::ImportHpgl, "PART.PLT"},
        {"A.DXF.PLT", RunText::ImportHpgl, "A.DXF.PLT"},  // the extension decides
        {"PARTS.DXF\\PLATE.TAP", RunText::Job, "PARTS.DXF\\PLATE.TAP"},
        {"L811 I0.5 T2 N\"x.dxf\"", RunText::Job, ""},
        {"L811 I0.5 T2 N\"X.DXF\"", RunText::Job, ""},
        {"L811 I0.500 T2 N\"out.DXF\"", RunText::Job, ""},
        {"G0 X1 (.DXF)", RunText::Job, ""},
        {"PART.DXF X1", RunText::Job, ""},
        {"N\"X.DXF\"", RunText::Job, ""},
        {"\"A\" \"B.DXF\"", RunText::Job, ""},
        {"G0 X1", RunText::Job, ""},
    };
    for (const Case& c : cases) {
        // The trace shows 30 characters at most, which keeps the texts of 256 and 257 out of a
        // failure message.
        EXPECT_EQ(ClassifyRunText(c.text), c.expected) << c.text.substr(0, 30);
        EXPECT_EQ(RunTextFileName(c.text), c.fileName) << c.text.substr(0, 30);
    }
    // Only the last extension gives way to .TAP, so a .DXF inside the name survives. The flag is
    // true for an HPGL drawing.
    EXPECT_EQ(ImportJobName("MY PART.DXF", false), "MY PART.TAP");
    EXPECT_EQ(ImportJobName("A.DXF.DXF", false), "A.DXF.TAP");
    EXPECT_EQ(ImportJobName("A.DXF.PLT", true), "A.DXF.TAP");
}

TEST(RunControlRules, StopSparesJogsIdleMachinesAndRunningFollowUps) {
    struct Case {
        bool busy, jog, followUp, paused, stops;
    };
    // The pause matters only for a follow-up job: it turns that row from false to true, while an
    // ordinary busy job stops with or without it.
    const Case cases[] = {
        {false, false, false, false, false},
        {true, false, false, false, true},
        {true, false, false, true, true},
        {true, true, false, false, false},  // UM_JOG_STOP ends a jog
        {true, false, true, false, false},  // a follow-up job runs on
        {true, false, true, true, true},    // until it is paused
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShouldRequestStop(c.busy, c.jog, c.followUp, c.paused), c.stops)
            << c.busy << c.jog << c.followUp << c.paused;
    }
}

TEST(RunControlRules, SingleStepTurnsOffDuringAJobButOnlyOnWhileIdle) {
    struct Case {
        bool busy;
        int before;
        int after;
    };
    // During a job any value ends at 0, including 2, and 0 is not raised to 1. Only the idle rows
    // toggle.
    const Case cases[] = {{false, 0, 1}, {false, 1, 0}, {true, 0, 0}, {true, 1, 0}, {true, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToggledSingleStep(c.busy, c.before), c.after) << c.busy << " " << c.before;
    }
}

TEST(RunControlRules, PauseResumeInItsOrderOfPrecedence) {
    struct Case {
        const char* name;
        PauseFacts facts;
        PauseDecision expected;
    };
    // Facts left out of a row are false. The dwell row also sets paused and jogActive yet expects
    // CancelWait, so the wait is tested before both. In the same way an input wait beats a jog, a
    // pause input that is on beats the resume, and a pause beats a jog.
    const Case cases[] = {
        {"idle", {}, PauseDecision::Ignore},
        {"input wait", {.busy = true, .inputWaiting = true, .jogActive = true}, PauseDecision::Ignore},
        {"dwell wait", {.busy = true, .dwellWaiting = true, .paused = true, .jogActive = true},
         PauseDecision::CancelWait},
        {"paused, input on", {.busy = true, .paused = true, .pauseInputOn = true}, PauseDecision::StayPaused},
        {"paused", {.busy = true, .paused = true, .jogActive = true}, PauseDecision::Resume},
        {"jog", {.busy = true, .jogActive = true}, PauseDecision::StopJog},
        {"running", {.busy = true}, PauseDecision::RequestPause},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecidePause(c.facts), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace uicore
