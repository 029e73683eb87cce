// The splitting of the gas console's list replies (dialect 3): its active errors, a
// blank-ended number each, and its error history, a blank-ended record of six
// underscore-separated numbers each. No state; any thread.
#pragma once

namespace devices {
// Values (or records) the parsers store at most.
constexpr int kGasListValues = 100;
// The longest token each parser takes; a longer one is skipped whole.
constexpr int kGasNumberTokenChars = 15;
constexpr int kGasRecordTokenChars = 111;
}  // namespace devices

// Each blank ends a token, read as a decimal integer (an empty token as 0, reading
// stops at a non-digit) into the next place of `values`; a last token no blank ends is
// not taken. Returns the count, at most kGasListValues.
int ParseNumberList(const char* text, int* values);
// Each blank ends a token; a token of at least six fields (runs of underscores separate
// them) gives its first six as integers into the six arrays at the next place, a token
// of fewer fields is skipped. Returns the records stored, at most kGasListValues.
int ParseErrorHistory(const char* text, int* values1, int* values2, int* values3, int* values4, int* values5,
                      int* values6);
