// Argument parsing shared by the commands whose letters begin with the axis letters.
#pragma once

#include <array>

#include "data/settings/settings.h"

namespace interp {
// Slots of the axis letters: one per axis slot, whether or not the axis is configured.
constexpr int kAxisArgumentSlots = app::kMaxAxes;
}  // namespace interp

// The axis letters padded to one place per axis slot, followed by `extra`, so the letter
// after the axes always lands in slot 8.
std::array<char, 32> AxisLetterList(const char* extra);

// ParseArguments with AxisLetterList(extra), then slots 0 to count - 1 into
// g_CommandValues. False when the parse failed (its error is set).
bool ParseAxisArguments(char* text, const char* extra, int count);

// Whether any axis slot of g_CommandValues holds a value.
bool AnyAxisValue();
