// The letters of a settings value read as a letter list (ParseLetterValues), for the key
// handlers: a letter's float or integer, and whether it was given; and the check of an
// axis slot a value names.
#pragma once

#include "data/settings/settings.h"

// Fills the letter table from the current value; every letter starts unset (1e8).
void ReadLetterList(const char* value);
// A letter's float, unset (1e8) when not given or not one of the 22 letters.
float LetterValue(char letter);
bool LetterGiven(char letter);
// A float toward zero, held to the int range: the unset value reads as 100,000,000.
int TruncateToInt(float value);
inline int LetterInt(char letter) { return TruncateToInt(LetterValue(letter)); }

// Whether `slot` indexes the per-axis tables (0 to 7); a key naming another is refused.
inline bool IsAxisSlot(int slot) { return slot >= 0 && slot < app::kMaxAxes; }
