// The keypad terminal: a serial key pad whose key bytes press the screen's buttons and,
// on the two models with a 4 x 20 display, the axis positions, the jog step and a job
// file list that KEYPADOUT buttons step through and run.
//
// KeypadThread owns the port and the display. The screen's thread only raises the
// redraw request (with what the position panel shows, copied under a lock) and stores
// actions; the thread polls both every 10 ms. Everything it asks of the view it posts
// (UM_KEYPAD_EVENT).
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "devices/keypad_display.h"

namespace platform {
class ViewPost;
}

// UM_KEYPAD_EVENT's wParam: lParam the key byte as a signed character, or what to run.
enum KeypadEvent : int { kKeypadKeyByte = 0, kKeypadRun = 1 };
// lParam of kKeypadRun: the path the thread formed (KeypadRunPath), or the command
// history's last job file, which the screen's thread reads itself.
enum KeypadRunWhat : int { kKeypadRunPath = 0, kKeypadRunHistoryFile = 1 };

// Keypad actions (KEYPADOUT button numbers; -1 the job command button's).
enum KeypadAction : int {
    kKeypadListJobs = -1,
    kKeypadNoAction = 0,
    kKeypadNextJob = 1,
    kKeypadPreviousJob = 2,
    kKeypadRunJob = 3,
    kKeypadListJobsAgain = 4,
    kKeypadRunLastFile = 5,
    kKeypadScrollUp = 6,
    kKeypadScrollDown = 7,
};

// Raised by the view's timer about every 333 ms while the type is 2 or 3; cleared by
// the thread once it has redrawn the axis rows.
extern std::atomic<int> g_KeypadRefreshRequest;
// The next action; written by the screen's thread, taken by the keypad thread.
extern std::atomic<int> g_KeypadAction;
// The first axis shown (keypad thread).
extern std::atomic<int> g_KeypadAxisScroll;

struct KeypadThreadLinks {
    platform::ViewPost* view = nullptr;
    // Pause between the identify request and the answer's read (2 s on the line).
    std::chrono::milliseconds identifyWait{2000};
};

// Starts KeypadThread when "KEYPAD=" set a port and none runs; false otherwise.
bool StartKeypadThread(const KeypadThreadLinks& links);
// Asks the thread to end, waits up to `bound` and joins it when it ended; false when it
// did not end in time (left running).
bool StopKeypadThread(std::chrono::milliseconds bound);

// Screen's thread: what the axes show now, then the redraw request.
void RequestKeypadRedraw(const KeypadScreenShown& shown);
// The path of the last run request (folder "/" name); the screen's thread reads it
// after the thread posted kKeypadRun.
std::string KeypadRunPath();

// UM_KEYPADOUT: with a button copy and a type above 1 stores its number as the next
// action and answers 1; 0 otherwise.
int OnKeypadOut(bool copyPresent, int buttonNumber);
// The job command button's command: the list filled anew.
void OnKeypadJobCommand();

// The rows the thread writes for `shown` with the first axis `scroll` of `axisCount`
// (cursor codes included), as KeypadShowAxes sends them.
std::string KeypadAxisRows(const KeypadScreenShown& shown, int scroll, int axisCount);

// Back to process start (the thread must not run).
void ResetKeypadTerminal();
