// Resetting the application core's process-wide state, so every test starts from a
// clean controller.
#pragma once

// Puts every application global back to its start value: settings, the application
// object's tables and history, the message queue, the job status text and the job file
// list.
void ResetAppState();
// The same but for the application object's tables and history, which only the message
// and language files and the command history change: for a caller that resets often
// and never touches those.
void ResetAppStateButTexts();
