// The Local Coordinates command without its dialog: the local offset that makes an axis
// read as the number typed for it, and what the answer does to the machine.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace uicore {

// The dialog's rows and the clearance's slot in the answer.
inline constexpr int kSetLocalRows = 6;
inline constexpr int kSetLocalClearance = 8;
// The answer: a new local offset per axis slot and the clearance height, 1e8 unset.
using SetLocalAnswer = std::array<float, 9>;

// The position an axis's row shows: machine position less local and work offsets.
float LocalPosition(float machine, float localOffset, float workOffset);

// One row's answer from its text: unset when empty; with `heightBox` the typed number is
// the offset itself, else the offset that makes `shown` read as the typed number.
float SetLocalRowAnswer(std::string_view typed, bool heightBox, float localOffset, float shown);

// Applies an OK'd answer: every axis's local offset becomes its value, 0 where unset, and
// the whole display is rewritten. Returns the clearance line to run ("G0" and "%c%.4f" for
// each vertical axis) when the clearance is set and a vertical axis exists.
std::optional<std::string> ApplySetLocalAnswer(const SetLocalAnswer& answer);

}  // namespace uicore
