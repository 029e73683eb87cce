// What the Run, Stop and Pause/Resume commands do with the machine as it stands: plain
// decisions over the facts the screen reads, so every combination can be tested without
// a window or a card.
#pragma once

#include <string>
#include <string_view>

namespace uicore {

// The longest text Run hands to the job thread.
inline constexpr int kMaxRunTextLength = 256;

enum class RunDecision {
    Resume,    // the machine is paused: Run resumes it and starts nothing
    Ignore,    // the ring runs, or a simulating or viewing pass runs
    TakeText,  // take the submitted or command-line text and act on it
};
// `previewMode` is the run mode before Run changes it (1 Simulate chosen, 2 View chosen,
// 3 simulating, 4 viewing).
RunDecision DecideRun(bool paused, int queueRunFlag, int previewMode);

// The run mode a chosen pass turns into once its job starts: 1 -> 3, 2 -> 4.
int StartedPreviewMode(int previewMode);

enum class RunText {
    Empty,       // nothing starts; the run mode goes back to 0
    TooLong,     // error 2; nothing starts
    ImportDxf,   // a file name ending in ".DXF" as written
    ImportHpgl,  // a file name ending in ".PLT" as written
    Job,         // a line or a job file for the job thread
};
// A drawing is imported only when the whole text names it; a line that merely holds such
// a name (an outline scan writing "OUT.DXF", a comment) is a line to run.
RunText ClassifyRunText(std::string_view text);
// The file name a run text is, blanks around it and the quotes of a quoted name taken
// off; empty when the text is more than one word.
std::string RunTextFileName(std::string_view text);
// The job file a drawing named in a run text becomes: its ".DXF" (or, for a plot, ".PLT")
// extension replaced by ".TAP", the rest of the name as given.
std::string ImportJobName(std::string_view drawing, bool hpgl);
// The job name the import menu's save dialog starts with: the drawing's file name up to
// its first '.', empty when it has none or begins with one.
std::string ImportPresetJobName(std::string_view drawingPath);

// Stop acts only while the machine is busy, never during a screen jog, and during a
// follow-up job only once it is paused.
bool ShouldRequestStop(bool busy, bool jogActive, bool followUpJob, bool paused);

// The single-step option after the Single Step command: it flips while the machine is
// idle, and while a job runs it can be switched off but not on. The runner's "held at a
// step" value (2) counts as on.
int ToggledSingleStep(bool busy, int singleStep);

struct PauseFacts {
    bool busy = false;
    bool inputWaiting = false;  // a wait for inputs runs
    bool dwellWaiting = false;  // a wait for the operator runs
    bool paused = false;
    bool pauseInputOn = false;  // an input that holds the pause is still active
    bool jogActive = false;
};

enum class PauseDecision {
    Ignore,
    CancelWait,      // end the operator wait
    StayPaused,      // notice 70: a pause input still holds
    Resume,          // notice 66, then resume
    StopJog,         // UM_JOG_STOP for every axis
    RequestPause,    // notice 65 once the engine accepts it
};
PauseDecision DecidePause(const PauseFacts& facts);

}  // namespace uicore
