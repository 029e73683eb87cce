// Display conversion of file texts: UTF-8 where the bytes are UTF-8, else Latin-1.
#include "platform/text_encoding.h"

#include <cstdint>

namespace platform {

// Decides whether a byte string is well-formed UTF-8 and, when it is not, rewrites it from
// Latin-1. ToDisplayUtf8 asks IsValidUtf8 about the whole text, so a single bad byte makes every
// byte from 0x80 up read as Latin-1. Empty text counts as valid and comes back empty.
bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        int length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After 0xE0 a byte below 0xA0 would be an overlong form, and after 0xED one above
            // 0x9F a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (bytes.size() - i < static_cast<size_t>(length)) {
            return false;
        }
        // Only the first continuation byte has a narrowed range.
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if (next < low || next > high) {
                return false;
            }
            low = 0x80;
            high = 0xBF;
        }
        i += length;
    }
    return true;
}

std::string ToDisplayUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            // 0xE9 becomes 0xC3 0xA9: the top two bits go into the first byte and the low six into
            // the second.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

}  // namespace platform
