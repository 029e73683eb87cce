// Which motors an axis with a slave drives while a program runs (L213 its own, L214 the
// slave's, L215 both), and the card's step-line setting (L900).
//
// The direction bits change at once, so every move planned after the line uses them;
// the step bits and the engine's limit masks change through a command record when the
// machine reaches the line. A preview pass changes nothing. Job thread.
#pragma once

// L213 <axes>: the named axes drive their own motor only, with its switches.
void CmdL213(char* text);
// L214 <axes>: their slave motor only.
void CmdL214(char* text);
// L215 <axes>: both motors, with both motors' switches.
void CmdL215(char* text);
// L900 <axes>: the card's step-line setting becomes the step bits of the named axes (0
// when none is named).
void CmdL900(char* text);
