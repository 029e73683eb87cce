// The outside control library's poller and the view's answers to it: an outside program
// sends command lines, stop, jog and function keys, override and spindle values, and
// pause or resume. The poller posts every event to the view (UM_CONTROL_LIBRARY, wParam
// 0 to 5; -1, -1 when it ends because the library could not be loaded), in order, so the
// main window's close never waits on a poller blocked in a send.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "ui/core/view/worker_clock.h"

namespace uicore {

// UM_CONTROL_LIBRARY's wParam.
enum ControlLibraryEvent : int {
    kLibraryCommand = 0,
    kLibraryAbort = 1,
    kLibraryKey = 2,
    kLibraryOverride = 3,
    kLibrarySpindle = 4,
    kLibraryPause = 5,
};

// The library's entry points as the poller calls them.
class ControlLibraryLink {
public:
    virtual ~ControlLibraryLink() = default;
    virtual bool Load() = 0;
    virtual void Unload() = 0;
    // False while the library is only signed on (the program folder's, no setting).
    virtual bool Polled() { return true; }
    virtual void PublishMachineStatus() = 0;
    // 0 nothing; 1 a key (direction and key characters); 2, 3, 4 values[0], [1], [2].
    virtual int GetUserInput(char& direction, char& key, int (&values)[3]) = 0;
    // The next command line, empty for none.
    virtual std::string GetNextCommand() = 0;
    virtual bool GetAbort() = 0;
};

// The program's link: the library of g_ComDll's mode and path through g_ControlDll.
ControlLibraryLink& ProgramControlLibrary();

// The command text the poller fetched and the view has not yet run (empty: none).
// Poller and screen thread.
class PendingLibraryCommand {
public:
    void Set(std::string text);
    std::string Take();
    bool Empty() const;

private:
    mutable std::mutex m_Lock;
    std::string m_Text;
};
extern PendingLibraryCommand g_LibraryCommand;

class ControlLibraryPoller {
public:
    ControlLibraryPoller(ControlLibraryLink& link, WorkerClock& clock) : m_Link(link), m_Clock(clock) {}
    // One pass while the library is active.
    void Pass();
    // The thread's body: load (on failure post -1, -1 and end), then a pass every
    // millisecond while the link is polled, then unload.
    void Run(const std::function<bool()>& keepRunning);

private:
    ControlLibraryLink& m_Link;
    WorkerClock& m_Clock;
};

// What the view's handler needs of the view.
class ControlLibraryScreen {
public:
    virtual ~ControlLibraryScreen() = default;
    virtual void SubmitCommand(const std::string& text, int direct, int showLines) = 0;
    // A key of the outside keypad (state 1 released, -1 pressed) to the command window.
    virtual void ForwardKeypadKey(int state, char character) = 0;
    // The spindle slider's value; false when there is no spindle slider.
    virtual bool SetSpindleSliderValue(float value) = 0;
    // The worker's end (-1, -1): its thread object goes.
    virtual void DropControlLibraryThread() = 0;
};

void OnControlLibraryEvent(ControlLibraryScreen& screen, std::intptr_t wParam, std::intptr_t lParam);

}  // namespace uicore
