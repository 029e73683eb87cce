// The calibration maps of the analog outputs, g_DacCalibration (the card D/A's, file
// d2a.map, 11 points) and g_PwmDacCalibration (the PWM output's used as a D/A, file
// pwmda.map, 31 points): their files and the conversion of a requested output value
// into a code through them.
#pragma once

#include <cstdint>

namespace machine {
constexpr int kDacMapPoints = 11;
constexpr int kPwmDacMapPoints = 31;
// The card D/A takes a 9-bit code.
constexpr int kDacCodeMax = 511;
// PWM map points are per mille of the PWM duty range.
constexpr int kPwmMapMax = 1000;
constexpr char kDacMapFile[] = "d2a.map";
constexpr char kPwmDacMapFile[] = "pwmda.map";
}  // namespace machine

// The D/A code of the last D/A map interpolation (0 to 511), and the PWM map value of the
// last PWM map interpolation (per mille, 0 to 1000). Job thread, start-up and dialogs
// write them; the screen reads them.
extern int g_DacCode;
extern int g_PwmMapValue;
void ResetDacCodes();

// Read the program folder's map file into the live map; a missing or unreadable file
// keeps the points as they are, and points the file has no line for keep theirs. The
// word after each map (its "last") becomes its last point.
void LoadDacMap();
void LoadPwmDacMap();
// Write the live map into the program folder's file; false when it could not be written.
bool SaveDacMap();
bool SavePwmDacMap();

// The D/A value g_DacInitial (of full scale g_DacFullScale) through the D/A map into
// g_DacCode.
void InterpolateDacMap();
// The PWM D/A value g_PwmDacInitial (of full scale g_PwmDacFullScale) through the PWM map
// into g_PwmMapValue.
void InterpolatePwmDacMap();

// The 17-bit word the card's D/A is sent for `code`: codes from 256 on sit in bits 8 to
// 16 (bit 16 marking the upper half), lower codes in bits 0 to 7.
std::int32_t DacWordOf(int code);
