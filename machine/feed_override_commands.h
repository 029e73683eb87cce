// L40 and L40.1: the feed override set or suspended by a job, and the log of its changes.
//
// Both wait for the machine to stop, act only outside previews and only on a machine
// whose feed override is on ("OVERRIDE=" E).
#pragma once

namespace machine {
// The longest name L40.1 keeps (its field holds 40 characters with the terminator).
constexpr int kOverrideLogNameLength = 39;
}  // namespace machine

// L40 A0 suspends the override (the percentage kept, 100 % in force, the slider off), A1
// brings the kept percentage back and the slider on, P sets the percentage; a percentage
// outside the override's limits changes nothing.
void CmdL40(char* text);
// L40.1 with a file name opens the override log in the program folder (file jobs only);
// without one closes it.
void CmdL40_1(char* text);

// The log's name back to none.
void ResetFeedOverrideCommands();
