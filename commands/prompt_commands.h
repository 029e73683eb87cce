// The operator's part of a job: the message or question of G5 and the number input of
// G5.1. Both wait until the machine has run every move queued before them.
#pragma once

// The message of G5 (also the prompt of G5.1), its whole number and its value; 99999
// for a number not given.
extern char g_PromptText[256];
extern int g_PromptInt;
extern float g_PromptFloat;
// From parse to execute: G5's question (T) and its answer in preview (D); G5.1's prompt
// answer slot (R) and register (H), -1 when none, and whether Cancel aborts (A).
extern int g_MessageKind;
extern int g_MessageDefault;
extern int g_InputPromptSlot;
extern int g_InputRegister;
extern int g_InputAbortOnCancel;

void CmdMessage(char* text);      // G5
void CmdNumberInput(char* text);  // G5.1

void ResetPromptCommands();
