// Macros and named constants of the macro file CNC.MAC.
//
// A macro is a command code whose text the word executor splices into the line in place
// of the code; it may take the code of a built-in command, which then stays reachable
// with "~" and through deferred re-runs. A constant is a named number for expressions.
// Both are defined during start-up only, after the built-in commands are registered.
#pragma once

// Reads CNC.MAC from the program folder and defines its macros and constants. A missing
// file is reported (error 1) and start-up goes on without macros; refused lines are
// reported and skipped.
void LoadMacroFile();

// Defines the macro `name` (a letter and a number 0 to 999.9, 2 to 6 characters) with
// `text` (at most 256 characters, blanks trimmed; a leading M98 call becomes M98.1).
// 1 when defined; 0 when the name or text is refused or memory runs out.
int DefineMacro(const char* name, const char* text);

// Appends a constant. 1 when defined; 0 when the name does not begin with a letter or
// memory runs out.
int DefineConstant(const char* name, float value);

// Upper-cases `name` in place; 1 and the value of the first constant of exactly that
// name, else 0 and interp::kUnsetValue.
int FindConstant(char* name, float* value);
