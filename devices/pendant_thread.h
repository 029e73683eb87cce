// The pendant thread: loads the pendant library that "XHC=" names from the program
// folder, opens the pendant with the view as its window, keeps its display up to date
// and asks the view (UM_PENDANT) to start or stop a continuous jog or run queued wheel
// steps. It only reads state, talks to the library and posts; the view changes the
// machine. The view starts it once after its window exists (its table of worker
// threads); it ends when the program's keep-running flag drops or StopPendantThread asks.
#pragma once

#include <chrono>
#include <string>

#include "devices/pendant_display_text.h"

namespace platform {
class ViewPost;
}

struct PendantThreadLinks {
    platform::ViewPost* view = nullptr;  // gets UM_PENDANT and the library's messages
    std::string programFolder;           // empty: the controller's program folder
    // What the display shows; the default reads the engine, planner and settings.
    void (*readDisplayInputs)(PendantDisplayInputs& in) = nullptr;
};

// "<folder>/Jogbox.so" for type 1, "<folder>/JogboxB.so" for type 2, else empty.
std::string PendantLibraryPath(const std::string& programFolder, int type);

// Starts PendantThread when "XHC=" T is 1 or 2 and none runs; false otherwise.
bool StartPendantThread(const PendantThreadLinks& links);
// Asks the thread to end, waits up to `bound` for it and joins it when it ended. False
// when it did not end in time; it is left running.
bool StopPendantThread(std::chrono::milliseconds bound);
bool PendantThreadAlive();
// Whether the library loaded and bound; false before that or when it did not.
bool PendantLibraryBound();

// The default display inputs: step counters while busy, else the planner's position;
// the work and local offsets in force; override, spindle speed, jog mode and unit.
void ReadPendantDisplayInputs(PendantDisplayInputs& in);
