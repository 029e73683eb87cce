// The screen's 100 ms refresh applies a changed feed override: the card's word, and a line
// in the override log while one is open. Screen thread.
#pragma once

// While the override is on and a change is waiting: takes the change, writes the card's
// word and logs the shown line with the percentage; true, and the screen shows the new
// percentage. False when nothing changed.
bool TakeOverrideChange();
