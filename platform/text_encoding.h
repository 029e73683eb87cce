// Texts read from files are bytes; the screen wants UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The bytes as UTF-8 for display: valid UTF-8 is returned as it is, anything else is
// read as Latin-1, byte for byte.
std::string ToDisplayUtf8(std::string_view bytes);

}  // namespace platform
