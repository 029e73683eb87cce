// The command table: the built-in commands, their registration at start-up and the
// lookup of a word code.
#pragma once

#include <span>

#include "interp/state.h"

namespace interp {
constexpr int kBuiltinCommandCount = 248;

// Marks of a built-in command.
// Waits for the machine: its first call stores its text (DeferCommand) and the text runs
// again once the machine has reached everything queued before it.
constexpr int kCommandDeferred = 1;
// Runs as a chain of steps, each re-arming the same wait with its next step.
constexpr int kCommandMultiStep = 2;
}  // namespace interp

struct BuiltinCommand {
    const char* name;        // the code word as registered, e.g. "G92.3"
    CommandHandler handler;  // null while the command's handler is not built
    int marks;               // interp::kCommandDeferred, interp::kCommandMultiStep
};

// The built-in commands in registration order: ascending by number within each letter,
// the letters G, M, L, then the spindle word S0 and the feed word F0.
std::span<const BuiltinCommand> BuiltinCommands();

// Appends {WordCode(name), built-in, handler} to the table. 0 when memory runs out.
int RegisterCommand(const char* name, CommandHandler handler);

// Builds the built-in part of the table (a command whose handler is not built yet gets
// CommandNotBuilt). Clears g_PendingCommand first. 0 as soon as one registration fails,
// else 1.
int RegisterBuiltinCommands();

// The first entry with `code`, or null.
CommandTableEntry* FindCommand(int code);

// The handler of a command that is not built yet: it asks for no execute stage and ends
// its line with "Error - Command Not Implemented".
void CommandNotBuilt(char* text);
