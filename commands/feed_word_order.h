// Feed words written before the coordinates of their move, as CAM programs write them.
#pragma once

#include <cstddef>

// In the arguments `text` of a motion command (or a line that begins with F), the
// coordinate words with a value that follow an F word (axis letters, I, J, K, R) are
// moved in front of it: "F800 X40 Y97 M3" becomes "X40 Y97 F800 M3", so the motion
// command receives them and the F word keeps only its feed and the bare axis letters
// that name its axes ("F100 Z"). `capacity` is the size of the buffer `text` lies in.
// Returns whether the text changed; nothing changes when no such word follows an F.
bool MoveFeedWordsLast(char* text, std::size_t capacity);
