// One controller per program folder: a lock file in the folder itself, and a local socket
// through which a second start asks the running one to come to the front.
//
// The lock lives in the program folder, so two starts on one folder meet whatever their
// users' runtime folders, and starts on different folders never do. The lock file names
// the running controller's socket (in its runtime folder), so a second start finds it
// from any runtime folder it may see. The lock is held for the life of the process (the
// kernel drops it when the process ends, however it ends), so a crashed controller never
// blocks the next start.
#pragma once

#include <string>

namespace app {
constexpr char kInstanceLockFile[] = "morvex.lock";
// What a second start sends the first.
constexpr char kRaiseRequest[] = "raise\n";
}  // namespace app

// $XDG_RUNTIME_DIR (an absolute one), else /tmp/morvex-<uid>, created private to the user.
std::string DefaultRuntimeFolder();

// Where the motion card's lock is kept, so that one controller at a time drives a card
// whoever runs it: $MORVEX_LOCK_DIR (an absolute one), else /run/lock, else /tmp.
std::string DefaultCardLockFolder();

// The socket a controller on `programFolder` listens on, in `runtimeFolder`: one name per
// program folder, so controllers on different folders never share one.
std::string InstanceSocketPath(const std::string& programFolder, const std::string& runtimeFolder);

// 1 when another controller holds the lock of `programFolder`: it has been told to come
// to the front (if it listens) and a line naming the folder went to stderr. Else 0 with
// the lock held and the socket listening. A lock that cannot be made at all (a folder
// that cannot be written) counts as no other instance; start-up finds that folder out
// itself. `runtimeFolder` empty: DefaultRuntimeFolder().
int CheckSingleInstance(const std::string& programFolder, const std::string& runtimeFolder = {});

// The listening socket of the running instance, or -1. The screen watches it for reading.
int InstanceSocket();
// Takes one waiting request from the socket; true when it asked to raise the window.
// Never blocks.
bool TakeRaiseRequest();

// Drops the lock and the socket (tests; the process end does the same).
void ReleaseSingleInstance();
