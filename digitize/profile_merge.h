// The merge of a section's profile files into one output (L810.2).
#pragma once

#include <cstdio>

// Copies the point lines of `in` (its header line already read) to `out`: top files
// (sign 1) raised by the top offset, bottom files (sign -1) turned over and raised by
// the bottom offset; a bottom slice (`slice` above 0) is closed against the last point of
// the top slice of that number. False with error 62 set when the top slice cannot be
// closed.
bool MergeScanProfile(std::FILE* in, std::FILE* out, int sign, int slice);
