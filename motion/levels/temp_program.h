// The temporary program CNC.TMP: generated command lines that run as the next nesting
// level of the job.
//
// One stream for the whole run, opened at start-up and kept in the temporary program's
// slot of the job runner's files. Every program ends with the byte 0x1A and the file is
// never truncated while open, so its readers stop at the first 0x1A: the longer text of
// an earlier program behind it is never read. A program that cannot be written ends the
// line with "Error - Could Not Open File", so a generator never goes on as if its moves
// had been made. Job thread only (start-up and shut-down open and close it).
#pragma once

#include <cstdio>

// Creates or empties CNC.TMP in the program folder for reading and writing (others may
// read, no one else may write) and keeps it in the temporary program's slot. Null when
// it cannot be opened.
std::FILE* OpenTempProgram();

// Closes the stream if one is open.
void CloseTempProgram();

// Starts a new program at the beginning of the file. Error 35 when no stream is open.
void RewindTempProgram();

// Writes `text` and a newline. Error 35 when no stream is open or the write fails;
// error 3, with nothing written, for a text holding a line break (it would become two
// lines of the program).
void WriteTempLine(const char* text);

// Ends the program (0x1A) and runs it as the next nesting level: lines not counted,
// shown only with `displayFlag` 1, read on during a deferred wait with `generatedFlag`
// 1. `argumentText` (the rest of the calling line) becomes the new level's argument
// text and is emptied. Error 35, with nothing run and the text untouched, when no
// stream is open or the program cannot be written; nothing is run either when the line
// already has an error (a line of the program could not be written).
void RunTempProgram(char* argumentText, int displayFlag, int generatedFlag);
