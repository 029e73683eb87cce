// What the reader and the writer of CNC.POS share: the per-axis lines and the letter
// lists that are read back exactly as they are written.
#pragma once

#include <span>
#include <string>

#include "files/user_data/user_data_file.h"

namespace app {
constexpr char kMachineStateVersion[] = "3.0.18";
// The line that marks CNC.POS as complete.
constexpr char kMachineStateEnd[] = "EF!";
}  // namespace app

// A per-axis line of offsets: `key`, then "%c%f" for every configured axis. Axis a's
// value is first[a * stride].
struct AxisOffsetLine {
    const char* key;
    float* first;
    int stride;
};

// "WRKVAL=", "WRKSFT0=" .. "WRKSFT5=", then "G92=", "LASTG92=" (WRKMODE= goes between
// the two groups).
std::span<const AxisOffsetLine> WorkOffsetLines();
std::span<const AxisOffsetLine> LocalOffsetLines();

// "AUTODIG=" and "LASERSCAN=" letters, in write order.
std::span<const LetterField> AutoDigitizeFields();
std::span<const LetterField> LaserScanFields();

// The letters of the configured axes, in axis order.
std::string ConfiguredAxisLetters();
bool IsRotaryAxis(int axis);
// Whether axis `axis` is configured and enabled (AxisPresent of the shared block).
bool IsAxisEnabled(int axis);

// Writes the whole of CNC.POS.
void WriteMachineState(UserDataWriter& writer);
// Acts on one line of CNC.POS (any key it knows; others are ignored).
void ReadMachineStateLine(UserDataReader& reader);
// The virtual inputs' start modes applied to their saved bits (or to none, when the file
// had no "VIRTUALINPUTS=" line); the result is also the state at start.
void ApplyVirtualInputModes();
