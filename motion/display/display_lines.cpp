// The program line record: the line number, with the line's text unless it has none or
// line texts are switched off.
#include <cstdint>
#include <string_view>

#include "motion/display/display_inputs.h"
#include "motion/display/display_record_writer.h"
#include "motion/display/display_writers.h"

void WriteDisplayLine(std::string_view text, int kind, bool showEmpty, std::int32_t line) {
    if (DisplayPreviewPass()) return;
    text = text.substr(0, text.find('\0'));
    if (!text.empty() || showEmpty) {
        const std::size_t end = text.find_last_not_of(' ');
        text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
        if (text.empty() && showEmpty) text = " ";
    }
    if (text.empty() || !DisplayLineTextOn()) {
        WriteDisplayRecord(DisplayOpcode::LineNumber, line);
        return;
    }
    WriteDisplayRecord(DisplayByte(OpcodeByte(DisplayOpcode::LineText) + (kind & 3)), line, text);
}
