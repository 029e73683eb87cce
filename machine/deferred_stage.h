// The parse stage of the machine commands that wait for the machine ("$" commands).
#pragma once

#include "interp/command_protocol.h"

// Whether the parse stage is due now: on the re-run after the wait (its '$' blanked), in
// previews and without a machine. Otherwise stores `prefix` ("l402$" and the like) and
// the rest of the line as the deferred command and returns false.
inline bool ParseStageDue(char* text, const char* prefix) {
    if (TakeDeferredMark(text, 0) || !MustDeferCommand()) return true;
    DeferCommand(prefix, text);
    return false;
}
