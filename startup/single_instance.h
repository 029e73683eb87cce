// One controller per user: a lock file in the user's runtime folder, and a local socket
// through which a second start asks the running one to come to the front.
//
// The lock is held for the life of the process (the kernel drops it when the process
// ends, however it ends), so a crashed controller never blocks the next start.
#pragma once

#include <string>

namespace app {
constexpr char kInstanceLockFile[] = "morvex.lock";
constexpr char kInstanceSocketFile[] = "morvex.sock";
// What a second start sends the first.
constexpr char kRaiseRequest[] = "raise\n";
}  // namespace app

// $XDG_RUNTIME_DIR (an absolute one), else /tmp/morvex-<uid>, created private to the user.
std::string DefaultRuntimeFolder();

// 1 when another controller holds the lock (it has been told to come to the front, if it
// listens), else 0 with the lock held and the socket listening. A lock that cannot be made
// at all (no folder) counts as no other instance, so the controller still starts.
// `folder` empty: DefaultRuntimeFolder().
int CheckSingleInstance(const std::string& folder = {});

// The listening socket of the running instance, or -1. The screen watches it for reading.
int InstanceSocket();
// Takes one waiting request from the socket; true when it asked to raise the window.
// Never blocks.
bool TakeRaiseRequest();

// Drops the lock and the socket (tests; the process end does the same).
void ReleaseSingleInstance();
