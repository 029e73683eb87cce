// The log of feed override changes a job asks for (L40.1): one line per change the
// screen applies, with the program line it happened at.
//
// The job thread opens and closes it, the screen thread writes to it; one lock keeps a
// line from meeting a closed file.
#pragma once

#include <string>

// Opens `path` for writing (the file starts afresh) and writes its heading with the job
// file's name. False, and the log stays closed, when the file cannot be opened.
bool OpenOverrideLog(const std::string& path, const char* jobName);
// Closes the log when it is open.
void CloseOverrideLog();
bool OverrideLogOpen();
// One change: the shown program line and the percentage in force, while the log is open.
void LogOverrideChange(int line, int percent);
