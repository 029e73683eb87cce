// Conversions under a "C" locale object, so another thread's or the process's locale
// never changes how a number is read or written.
#include "platform/c_numbers.h"

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace platform {
namespace {

// Made once: "C" needs no locale files, and the object is shared by every thread.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

constexpr int kMostDigits = 19;             // fit a 64-bit mantissa
constexpr std::uint64_t kExactMantissa = 1ull << 53;
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::uint64_t kExactFloatMantissa = 1ull << 24;
constexpr float kExactFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A plain decimal's parts: [sign] digits [. digits], nothing the C library reads further.
struct PlainDecimal {
    bool negative;
    std::uint64_t mantissa;
    int fraction;  // digits after the point
    const char* end;
};

// The numbers of job lines, "-12.3456" and the like, read without the C library: a
// mantissa and a power of ten that are both exact in the floating type give a quotient
// that is the correctly rounded value strtod and strtof give. Anything else (blanks in
// front, an exponent, hexadecimal, infinities, long mantissas) is left to them.
bool ReadPlainDecimal(const char* text, PlainDecimal& number) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; IsDigit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p, ++digits, ++fraction) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    const char next = *p;
    if (digits == 0 || digits > kMostDigits || next == 'e' || next == 'E' || next == 'x' || next == 'X') return false;
    number = {negative, mantissa, fraction, p};
    return true;
}

}  // namespace

double ReadCDouble(const char* text, char** end) {
    PlainDecimal number{};
    if (ReadPlainDecimal(text, number) && number.mantissa <= kExactMantissa &&
        number.fraction < static_cast<int>(std::size(kExactPowers))) {
        if (end != nullptr) *end = const_cast<char*>(number.end);
        const double magnitude = static_cast<double>(number.mantissa) / kExactPowers[number.fraction];
        return number.negative ? -magnitude : magnitude;
    }
    return strtod_l(text, end, CLocale());
}

float ReadCFloat(const char* text, char** end) {
    PlainDecimal number{};
    if (ReadPlainDecimal(text, number) && number.mantissa <= kExactFloatMantissa &&
        number.fraction < static_cast<int>(std::size(kExactFloatPowers))) {
        if (end != nullptr) *end = const_cast<char*>(number.end);
        const float magnitude = static_cast<float>(number.mantissa) / kExactFloatPowers[number.fraction];
        return number.negative ? -magnitude : magnitude;
    }
    return strtof_l(text, end, CLocale());
}

int FormatC(char* out, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int length = FormatCV(out, size, format, args);
    va_end(args);
    return length;
}

int FormatCV(char* out, std::size_t size, const char* format, va_list args) {
    // uselocale changes the calling thread alone, and only until the text is printed.
    const locale_t previous = uselocale(CLocale());
    const int length = std::vsnprintf(out, size, format, args);
    uselocale(previous);
    return length;
}

bool ReadNumberAnswer(std::string_view text, float& value) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        value = 0.0f;
        return true;
    }
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    std::size_t at = text.front() == '-' ? 1 : 0;
    int digits = 0;
    int points = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c != '.' || ++points > 1) {
            return false;
        }
    }
    if (digits == 0) return false;
    const std::string whole(text);
    value = ReadCFloat(whole.c_str());
    return true;
}

}  // namespace platform
