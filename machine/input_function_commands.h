// L201 and L202 give the texts that inputs with function 201 and 202 run; L204 and L205
// switch the stop conditions and input functions of one input, or of all, on and off.
//
// All four wait for the machine to stop. Job thread; the screen reads the texts when an
// input asks for them and the input monitor reads the switches, plain words.
#pragma once

// L201 <text>: the command line an input of function 201 submits.
void CmdL201(char* text);
// L202 <text>: the same for function 202.
void CmdL202(char* text);
// L204 [C<input>]: the stop conditions and input functions of input C (1 to the input
// count), or of every input, act again.
void CmdL204(char* text);
// L205 [C<input>]: they stop acting, and a request one of them raised is dropped.
void CmdL205(char* text);
