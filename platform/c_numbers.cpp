// Conversions under a "C" locale object, so another thread's or the process's locale
// never changes how a number is read or written.
#include "platform/c_numbers.h"

#include <locale.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Made once: "C" needs no locale files, and the object is shared by every thread.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

}  // namespace

double ReadCDouble(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

float ReadCFloat(const char* text, char** end) { return strtof_l(text, end, CLocale()); }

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

}  // namespace platform
