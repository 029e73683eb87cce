// The first pendant's display: the controller's colon-separated text encoded as 16-bit
// words, a step code and a unit flag behind the display header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pendant {

constexpr int kDisplayBufferSize = 64;
constexpr int kDisplayPayloadMax = kDisplayBufferSize - 3;

struct DisplayBuffer {
    std::uint8_t bytes[kDisplayBufferSize] = {};
    int length = 0;
};

// Header 0xFE 0xFD and the day of the month; the payload follows at offset 3.
void WriteDisplayHeader(DisplayBuffer& buffer, int dayOfMonth);

int JogStepCode(std::string_view text);
// Six of the first eight fields, each followed by ':', then the rest of the text; the
// order flag puts the fourth display slot in front.
std::string ReorderDisplayFields(std::string_view text, bool orderFlag);
// An empty text builds nothing (length 0).
DisplayBuffer BuildJogboxDisplay(std::string_view text, bool orderFlag, int dayOfMonth);

}  // namespace pendant
