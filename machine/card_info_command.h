// L920: reads one region of the motion card's information memory (version text,
// counters, lost steps) for the screen to show, and sets three of the card's loop
// parameters.
//
// The read is a run of command records, one per bit, each of which the engine sends as
// an acknowledged card command; the last one marks the region's answer slot done, which
// the screen waits for. Waits for the machine to stop; job thread.
#pragma once

// L920 [R<region>] [C<region>] [I<1-255>] [M<size>] [B<level>] [S<loops>].
void CmdL920(char* text);
