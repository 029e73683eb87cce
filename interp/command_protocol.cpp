// The two stages of a handler: execute-stage requests and the pending command.
#include "interp/command_protocol.h"

#include "interp/state.h"

void ClearPendingCommand() { g_PendingCommand = nullptr; }

void RunPendingCommand() {
    CommandHandler pending = g_PendingCommand;
    // Cleared first: an execute stage may run a whole line of its own.
    g_PendingCommand = nullptr;
    if (pending != nullptr) {
        pending(nullptr);
    }
}

void RequestExecuteStage() { g_ExecuteStageRequested = 1; }

void CancelExecuteStage() { g_ExecuteStageRequested = 0; }

void RequestExecuteStageIfFree() { g_ExecuteStageRequested = g_PendingCommand == nullptr ? 1 : 0; }
