// The handler protocol: executing a line word by word, the two stages of a handler, and
// the commands that wait for the machine before they act.
//
// Every handler is called once with its argument text while the line is parsed (parse
// stage) and, if it asked for it on entry, once more with null after the line's last
// word (execute stage). At most one command of a line may ask for the execute stage.
// Job thread only.
#pragma once

// Executes the line in g_LineBuffer: per-line resets, every word, the line record, the
// pending execute stage, and the wait for the machine that a deferred command asked for.
// `fromCutterComp` shows g_DisplayLineText instead of the line.
void ExecuteLine(int fromCutterComp);

// Executes the first command word of `line` (g_WorkLine, 256 characters) and leaves the
// unconsumed rest in it: empty when the line is done.
void ExecuteWord(char* line);

// g_PendingCommand = null (start of every line).
void ClearPendingCommand();
// Calls the pending handler with null and clears it.
void RunPendingCommand();

// What a handler calls on entry, in both stages.
void RequestExecuteStage();
void CancelExecuteStage();
// Asks only when no other command of the line has asked (the F word).
void RequestExecuteStageIfFree();

// ---- Commands that wait for the machine ("$" commands).
// Whether a command's first call must defer itself: a normal run with the shared block
// and the segment ring. In Simulate and View passes (and with no card link, so no
// machine to wait for) it acts at once.
bool MustDeferCommand();
// Stores `prefix` (the command's own code and '$', e.g. "g20$", or "s$") followed by
// `text` as the deferred command (only when MustDeferCommand() holds), sets DeferredState 1 and empties `text` (the rest of
// the line runs with the stored text). Returns false with error 2 and DeferredState
// untouched when the stored text would not fit.
bool DeferCommand(const char* prefix, char* text);
// Whether `text` is a deferred re-run: its character at `markAt` is '$' (0 for a command
// word, 1 for the spindle word after its letter). The mark and what precedes it become
// blanks, so the arguments parse as usual.
bool TakeDeferredMark(char* text, int markAt);
// Whether a deferred command waits for its synchronisation point (DeferredState not 0).
bool IsCommandDeferred();
