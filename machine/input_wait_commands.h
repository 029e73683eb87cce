// The program commands that wait for inputs (M17, M18) and those that make the next line
// depend on a condition: inputs (M17.1, M18.1), an output (M17.2, M18.2), virtual inputs
// (M17.3, M18.3) or a value (M17.4, M18.4). A test that fails makes the job runner skip
// the next program line. In Simulate and View passes nothing is queued and a test's D
// word stands for the machine's answer.
#pragma once

// Virtual inputs as a Simulate or View pass sees them (the machine's are g_VirtualInputs):
// word 0 holds virtual inputs 1 to 32, word 1 33 to 64.
extern int g_PreviewVirtualInputs[2];

void CmdM17(char* text);
void CmdM18(char* text);
void CmdM17_1(char* text);
void CmdM18_1(char* text);
void CmdM17_2(char* text);
void CmdM18_2(char* text);
void CmdM17_3(char* text);
void CmdM18_3(char* text);
void CmdM17_4(char* text);
void CmdM18_4(char* text);

void ResetInputWaitCommands();
