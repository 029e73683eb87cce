// Name and text services of the application object: path splitting, quoting-aware
// upper-casing and the number-text test.
//
// Separators and dots are single ASCII bytes that never occur inside a multi-byte
// UTF-8 character, so plain byte searches are multi-byte safe.
#include <cctype>
#include <cstdint>
#include <cstring>

#include "data/texts/app_object.h"

namespace {

constexpr std::string_view kSeparators = "\\/";

}  // namespace

int CMorvexApp::UpperCaseOutsideQuotes(char* text) {
    // A line without quotes, as nearly every job line is, is folded in one pass, eight
    // characters a step: in each byte, its low seven bits plus (128 - 'a') reach the top
    // bit from 'a' on, plus (128 - 'z' - 1) from past 'z', and neither sum carries into
    // the next byte; a byte whose own top bit is set is no letter and stays as it is.
    const std::size_t size = std::strlen(text);
    if (std::memchr(text, '"', size) == nullptr) {
        constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, text + i, sizeof bytes);
            const std::uint64_t low = bytes & (0x7F * kEachByte);
            const std::uint64_t fromA = low + (0x80 - 'a') * kEachByte;
            const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kEachByte;
            const std::uint64_t letters = fromA & ~pastZ & ~bytes & (0x80 * kEachByte);
            bytes ^= letters >> 2;  // 0x20 in each lower-case letter's byte
            std::memcpy(text + i, &bytes, sizeof bytes);
        }
        for (; i < size; ++i) {
            const char c = text[i];
            text[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        return static_cast<int>(size);
    }
    bool quoted = false;
    int length = 0;
    for (char* c = text; *c != '\0'; ++c, ++length) {
        if (*c == '"') {
            quoted = !quoted;
        } else if (!quoted && *c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    return length;
}

std::string CMorvexApp::GetFileName(std::string_view path) {
    const size_t at = path.find_last_of(kSeparators);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string CMorvexApp::GetFolder(std::string_view path) {
    const size_t at = path.find_last_of(kSeparators);
    return std::string(at == std::string_view::npos ? path : path.substr(0, at));
}

std::string CMorvexApp::GetBaseName(std::string_view name) {
    const size_t at = name.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(name.substr(0, at));
}

std::string CMorvexApp::GetExtension(std::string_view name) {
    const size_t at = name.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(name.substr(at + 1));
}

std::string CMorvexApp::ReplaceFileName(std::string_view path, std::string_view name) {
    const size_t at = path.find_last_of(kSeparators);
    if (at == std::string_view::npos) {
        return std::string(name);
    }
    std::string result(path.substr(0, at + 1));
    result += name;
    return result;
}

bool CMorvexApp::IsNumberText(const char* text, int length) {
    int dots = 0;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '.') {
            if (++dots > 1) {
                return false;
            }
        } else if (c != '-' && (std::isalpha(c) || std::ispunct(c))) {
            return false;
        }
    }
    return true;
}
