// The view's Run, Stop and Pause/Resume commands and the jobs it starts, over the real
// run control, job thread and message list; the screen supplies only what a window has
// (the command line, jogs, the main window).
//
// Every function runs on the screen's thread.
#pragma once

#include <string>

namespace uicore {

// What the run and job-end handlers need from the screen.
class RunControlScreen {
public:
    virtual ~RunControlScreen() = default;
    // The text Run starts: the submitted direct text when one waits (its flag cleared),
    // else the command line's text, which is cleared.
    virtual std::string TakeRunText() = 0;
    virtual void SetCommandText(const std::string& text) = 0;
    // UM_JOG_STOP for every axis, handled before this returns.
    virtual void StopAllJogs() = 0;
    virtual bool AnyJogAxisHeld() const = 0;
    virtual void RestartContinuousJog() = 0;
    // Closes the main window as the Exit command does, once the caller has returned.
    virtual void CloseMainWindow() = 0;
    // A command for the main window, queued behind the current handler.
    virtual void PostMainCommand(int commandId) = 0;
    // The position panel after a job: its inverse-time indicator off, its axis letters
    // redrawn in the colours of the axes' homing marks.
    virtual void InverseTimeIndicatorOff() = 0;
    // The frame digitizer's calibrate button reads "Calibrate" again (when it is open).
    virtual void ResetCalibrateButton() {}
    virtual void RedrawAxisLetters() = 0;
    // Runs the import dialog for a drawing (`hpgl` false: DXF) that is to become the job
    // file `job`: 1 when it wrote the job, -1 when its conversion failed, 0 for Cancel.
    virtual int RunImportDialog(bool hpgl, const std::string& drawing, const std::string& job) = 0;
};

// Jobs the view started whose UM_JOB_ENDED has not been handled yet.
extern int g_ViewJobsRunning;

void RunCommand(RunControlScreen& screen);
// The import dialog turns `drawing` into the job file `job`: written, the job goes into
// the command line and the View command follows; a failed conversion reports notice 38
// (DXF) or 39 (HPGL); Cancel does nothing.
void ImportDrawingAs(RunControlScreen& screen, const std::string& drawing, const std::string& job, bool hpgl);
void StopJob();
void PauseResumeJob(RunControlScreen& screen);
void ToggleSingleStep();

// Starts `text` on the job thread; a follow-up (CMDERROR=, CMDABORT=) is marked so Stop
// spares it until it is paused and its own end asks for no further follow-up.
void StartViewJob(const std::string& text, bool followUp);

void ResetRunControlCommands();

}  // namespace uicore
