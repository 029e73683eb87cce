// The tool changer commands: L101, L102, L110 and L120 record the tool now in a changer
// with its length offset; L111, L111.1, L112 and L113 test the tool, or a value, and skip
// the next line when the test fails.
//
// The changers' own moves are the job's macros; these commands keep the bookkeeping and
// tell the engine the tool numbers through a command record, so the tool it reports at
// the job's end is the one programmed there. Job thread; none waits for the machine.
#pragma once

// L101 T<tool> R<data>: changer 1 takes the tool, its length from tool data R.
void CmdL101(char* text);
// L102: the same for changer 2.
void CmdL102(char* text);
// L110 T<n> (and its alias L120): the tool change by T number, which names the changer too.
void CmdL110(char* text);
void CmdL120(char* text);
// L111 T<tool> [A<0-2>]: skips the next line unless the tool is current.
void CmdL111(char* text);
// L111.1 T<tool>: skips the next line unless the tool is current in both changers.
void CmdL111_1(char* text);
// L112 T<tool>: skips the next line when the tool is current.
void CmdL112(char* text);
// L113 L<low> V<value> H<high>: skips the next line unless low <= value <= high.
void CmdL113(char* text);
