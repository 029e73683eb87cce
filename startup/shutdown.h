// The controller's exit: working files closed, the machine state saved, the card taken
// down in reverse of its bring-up, buffers freed and the registry saved.
//
// The exit never hangs. The machine state save and the card's take-down and close run on
// a helper thread that the exit waits for at most `cardTimeout`: an engine stuck under the
// interrupt lock, an interrupt thread that does not join or a toolkit call that never
// returns leaves that thread behind, and the exit goes on without it (the card's buffers
// and the process's own are then left to the process end, since the stuck thread may
// still reach them).
#pragma once

#include <chrono>
#include <string>

struct ShutdownOptions {
    // Folder the registry file lives in; empty: the user's.
    std::string registryFolder;
    std::chrono::milliseconds cardTimeout{5000};
};

// Runs the exit once, after the main window has closed or start-up returned false, on
// the user-interface thread. Returns the process exit code: 0 after a job that ended with
// an error or an abort, else 1.
int ExitInstance(const ShutdownOptions& options = {});

// True when the last exit gave up waiting for the card. The process must then end without
// running static destructors (they would wait for the card again).
bool CardTakeDownAbandoned();

// Waits until an abandoned take-down has finished (tests, once they released what held it).
void WaitForAbandonedTakeDown();
