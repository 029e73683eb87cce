// The texts of the gas console's error codes, for the two dialects that report errors.
// No state; any thread.
#pragma once

namespace devices {
// Room of the text buffers, terminator included.
constexpr int kGasErrorTextChars = 256;
}  // namespace devices

// The dialect-1 text of `code`; "UNKNOWN ERROR - <code>" for a code the table lacks.
void GasErrorText1(int code, char* text);
// The dialect-3 text of `code`, and 1 when it is a failure (its text begins
// "FAILURE - "), else 0. A code the table lacks gives "UNKOWN - <code>" when negative,
// "UNKOWN" otherwise, and 0.
int GasErrorText3(int code, char* text);
