// The job runner's peek at the next line of a job file: while a reader wants it, each
// line read from a user file is followed by a look at the next line that counts (not
// blank, not a comment), which the reader compares with the line just read.
//
// The torch's reader finds the end of a cut: a motion line followed by one that is not,
// so the cut's last move can switch the torch off before its end. Job thread only.
#pragma once

#include <cstdio>

// Whether `text` moves the tool along a cut: after line numbers and an "L90"/"L91"
// prefix it begins with a G1, G2 or G3 word (G01, G1.9 and the like; not G10 to G39), or
// with a word the command table does not hold (an axis word) while the modal motion code
// is G1, G2 or G3. Lines beginning with M, L, F, S, T or P, and empty lines, do not.
// Letters of either case.
bool IsMotionLine(const char* text);

// The torch's reader: g_NextLineIsMotion = 0 when `line` is a motion line and `next` is
// not; otherwise it is left as it is. `next` is judged under the modal motion code `line`
// leaves (G1 X1 then X2 is one cut, G0 X1 then X2 is not), as `line` has not run yet.
void ClassifyMotionLines(const char* line, const char* next);

// A reader of the next line; `line` is the line just read.
using NextLineReader = void (*)(const char* line, const char* next);

// The reader the runner runs now, the first that applies: the knife's direction peek
// (while the knife is on with a look distance), the torch's motion-line test (while the
// torch is on and the torch-on command asked for it), the bevel head's direction peek
// (while the bevel torch is configured). Null when none applies, or when the one that
// applies is the knife's, which comes with the knife's following of the path.
NextLineReader ActiveNextLineReader();

// Runs the active reader on g_LineBuffer and the next line of `file` that counts, and
// leaves `file` where it was; at the end of the file g_NextLineIsMotion = 0 instead.
// Nothing without an active reader.
void PeekNextFileLine(std::FILE* file);

// The same for a line cutter compensation gave: the reader sees the line compensation
// would give next, or g_NextLineIsMotion = 0 when it holds none.
void PeekNextCompensatedLine();
