// Encoding of the first pendant's display text.
#include "pendant/core/jogbox_display.h"

#include <algorithm>
#include <cstdlib>

namespace pendant {
namespace {

// Turns one colon-separated text into the display's byte buffer. BuildJogboxDisplay peels the text
// from its end, first the unit and then the jog step, reorders what is left and encodes it field
// by field through WordWriter behind the header. "1:2:3:4:5:6:7:8:0.05:inch" gives unit 0x80, step
// code 2 and the words 1, 2, 3, 5, 6, 7, which makes 17 bytes with the header.
constexpr int kMaxFields = 10;
constexpr int kOrderedFields = 8;
constexpr std::uint16_t kNegativeBit = 0x8000;
constexpr std::uint8_t kUnitInch = 0x80;

// The copy gives strtol the terminating null that a view lacks; an empty view reads as 0.
long ReadInteger(std::string_view digits) {
    return std::strtol(std::string(digits).c_str(), nullptr, 10);
}

struct WordWriter {
    DisplayBuffer& buffer;
    // Low byte first: 0x9388 is stored as 88 93. A word that would not fit whole is dropped.
    void Put(std::uint16_t word) {
        if (buffer.length + 2 > kDisplayBufferSize) return;
        buffer.bytes[buffer.length++] = static_cast<std::uint8_t>(word & 0xFF);
        buffer.bytes[buffer.length++] = static_cast<std::uint8_t>(word >> 8);
    }
};

// A blank field writes nothing, a field without a point one word, a field with a point two: the
// whole part, then the fraction in ten-thousandths. "-12.5" gives 12 and 5000 with the top bit
// set, 0x9388. The sign sits in the fraction word, so "-0.5" keeps it although its whole part is
// 0.
void EncodeField(std::string_view field, WordWriter& out) {
    const auto first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    field.remove_prefix(first);
    const bool negative = field.find('-') != std::string_view::npos;
    if (negative) field.remove_prefix(1);
    const auto dot = field.find('.');
    if (dot == std::string_view::npos) {
        out.Put(static_cast<std::uint16_t>(ReadInteger(field.substr(0, field.find('%')))));
        return;
    }
    out.Put(static_cast<std::uint16_t>(ReadInteger(field.substr(0, dot))));
    const std::string_view fraction = field.substr(dot + 1);
    static constexpr int kScale[] = {0, 1000, 100, 10};
    // Digits after the third are cut, not rounded, so the scaled fraction is at most 9990 and
    // leaves the sign bit free.
    const std::size_t digits = std::min<std::size_t>(fraction.size(), 3);
    std::uint16_t word = static_cast<std::uint16_t>(ReadInteger(fraction.substr(0, digits)) * kScale[digits]);
    if (negative) word |= kNegativeBit;
    out.Put(word);
}

}  // namespace

void WriteDisplayHeader(DisplayBuffer& buffer, int dayOfMonth) {
    buffer = DisplayBuffer{};
    buffer.bytes[0] = 0xFE;
    buffer.bytes[1] = 0xFD;
    buffer.bytes[2] = static_cast<std::uint8_t>(dayOfMonth);
    buffer.length = 3;
}

int JogStepCode(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return 0;
    std::string field(text.substr(colon + 1));
    field.erase(field.find_last_not_of(' ') + 1);
    const long whole = ReadInteger(std::string_view(field).substr(0, field.find('.')));
    const double value = std::strtod(field.c_str(), nullptr);
    if (whole >= 10) return 10;
    if (whole >= 5) return 9;
    if (whole != 0) return 8;
    struct Band {
        double upTo;
        int code;
    };
    static constexpr Band kBands[] = {{0.01, 1}, {0.05, 2}, {0.1, 3}, {0.2, 4}, {0.3, 5}, {0.4, 6}, {0.5, 7}};
    // Zero has to leave before the bands, where it would pass as 0.01 and give code 1.
    if (value == 0) return 0;
    for (const Band& band : kBands) {
        if (value <= band.upTo) return band.code;
    }
    return 0;
}

std::string ReorderDisplayFields(std::string_view text, bool orderFlag) {
    std::string_view fields[kOrderedFields];
    std::size_t at = 0;
    for (std::string_view& field : fields) {
        const auto colon = text.find(':', at);
        if (colon == std::string_view::npos) break;
        field = text.substr(at, colon - at);
        at = colon + 1;
    }
    // Without the flag "a:b:c:d:e:f:g:h:" becomes "a:b:c:e:f:g:", with it "d:b:c:h:e:f:". Fields
    // the text lacks stay empty but still get their colon, so later fields keep their position.
    static constexpr int kPlain[] = {0, 1, 2, 4, 5, 6};
    static constexpr int kFourthFirst[] = {3, 1, 2, 7, 4, 5};
    std::string out;
    for (int index : orderFlag ? kFourthFirst : kPlain) {
        out.append(fields[index]);
        out.push_back(':');
    }
    out.append(text.substr(at));
    return out;
}

DisplayBuffer BuildJogboxDisplay(std::string_view text, bool orderFlag, int dayOfMonth) {
    DisplayBuffer buffer;
    if (text.empty()) return buffer;
    WriteDisplayHeader(buffer, dayOfMonth);
    std::uint8_t unit = 0;
    auto colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        if (text.substr(colon + 1).find("inch") != std::string_view::npos) unit = kUnitInch;
        text = text.substr(0, colon);
    }
    const int stepCode = JogStepCode(text);
    colon = text.rfind(':');
    // The step must have been read by now, as this cuts it off. The last colon stays because the
    // loop below encodes only fields that end in one.
    if (colon != std::string_view::npos) text = text.substr(0, colon + 1);
    const std::string ordered = ReorderDisplayFields(text, orderFlag);
    WordWriter out{buffer};
    std::size_t at = 0;
    for (int field = 0; field < kMaxFields; ++field) {
        const auto end = ordered.find(':', at);
        if (end == std::string::npos) break;
        EncodeField(std::string_view(ordered).substr(at, end - at), out);
        at = end + 1;
    }
    // Ten fields of two words take at most 40 bytes after the 3 of the header, so these two bytes
    // have room.
    buffer.bytes[buffer.length++] = static_cast<std::uint8_t>(stepCode);
    buffer.bytes[buffer.length++] = unit;
    return buffer;
}

}  // namespace pendant
