// Numbers in job lines, settings and data files are written with a decimal point
// whatever language the operator's screen runs in; the screen's toolkit switches the
// process to the operator's locale, so the C library's own conversions cannot be used.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace platform {

// std::strtod and std::strtof as they behave in the "C" locale, whatever the process
// or thread locale: the same leading blanks skipped, the same text taken (".5", "1.",
// "1e3", hexadecimal, "inf", "nan"), the same overflow results and errno, `end` set the
// same way.
double ReadCDouble(const char* text, char** end = nullptr);
float ReadCFloat(const char* text, char** end = nullptr);

// std::snprintf and std::vsnprintf as they print in the "C" locale: same return value
// and truncation, a '.' for the decimal point and no grouping.
[[gnu::format(printf, 3, 4)]] int FormatC(char* out, std::size_t size, const char* format, ...);
int FormatCV(char* out, std::size_t size, const char* format, va_list args);

// An operator's answer to a request for a number: blanks around it aside, an optional
// '-', then digits with at most one '.' among them and at least one digit. Blanks alone
// answer 0. False, `value` untouched, for any other text ("1.2.3", "abc", "1-2", "1e3").
bool ReadNumberAnswer(std::string_view text, float& value);

}  // namespace platform
