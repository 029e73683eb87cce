// Writing one display record as a whole: its size summed from its fields, reserved, then
// the opcode and the fields written in order. Used by the writers only.
//
// A field's C++ type chooses its encoding: std::uint8_t a byte, std::int32_t an int or a
// long (both four bytes), float a float, std::string_view a string and its NUL.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "motion/display/display_queue.h"
#include "motion/display/display_records.h"
#include "motion/state.h"

namespace display_detail {

template <class T>
concept Field = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int32_t> ||
                std::is_same_v<T, float> || std::is_same_v<T, std::string_view>;

inline int FieldSize(std::uint8_t) { return kDisplayByteSize; }
inline int FieldSize(std::int32_t) { return kDisplayIntSize; }
inline int FieldSize(float) { return kDisplayFloatSize; }
inline int FieldSize(std::string_view s) { return DisplayStringSize(s); }

inline void PutField(std::uint8_t b) { PutDisplayByte(b); }
inline void PutField(std::int32_t i) { PutDisplayInt(i); }
inline void PutField(float f) { PutDisplayFloat(f); }
inline void PutField(std::string_view s) { PutDisplayString(s); }

}  // namespace display_detail

// Writes the record when it finds room; false when it was dropped.
template <display_detail::Field... Fields>
bool WriteDisplayRecord(std::uint8_t opcode, Fields... fields) {
    const int size = kDisplayByteSize + (0 + ... + display_detail::FieldSize(fields));
    if (!ReserveDisplaySpace(size)) return false;
    PutDisplayByte(opcode);
    (display_detail::PutField(fields), ...);
    return true;
}

template <display_detail::Field... Fields>
bool WriteDisplayRecord(DisplayOpcode opcode, Fields... fields) {
    return WriteDisplayRecord(OpcodeByte(opcode), fields...);
}

// Writers not marked "always" write nothing in a preview pass.
inline bool DisplayPreviewPass() { return g_PreviewMode.load() != 0; }

inline std::uint8_t DisplayByte(int value) { return static_cast<std::uint8_t>(value); }
