// The point record of the digitizing point file ("temp.bin"): 48 bytes, little-endian, no
// header; the file's length divided by 48 is its number of records.
//
// The probing commands write and read these records and cutter compensation offsets them
// in place, so the layout is defined once, here.
#pragma once

#include <cstdint>

namespace app {
constexpr int kDigitizeAxes = 8;
// Codes of a record: the kind of move that ends at its point.
constexpr std::int32_t kDigitizeBreak = -1;
constexpr std::int32_t kDigitizeRapid = 0;
constexpr std::int32_t kDigitizeLine = 1;
constexpr std::int32_t kDigitizeClockwise = 2;
constexpr std::int32_t kDigitizeCounterClockwise = 3;
constexpr float kDigitizeUnset = 1e8f;
}  // namespace app

#pragma pack(push, 1)
struct DigitizeRecord {
    std::int32_t Code;                 // app::kDigitize...
    float Axis[app::kDigitizeAxes];    // the point per axis slot; 1e8 unset
    float I;                           // arcs: centre less the previous point; 1e8 unset
    float J;
    std::int32_t Closed;               // 1: the points form a closed outline
};
#pragma pack(pop)
static_assert(sizeof(DigitizeRecord) == 48);

// The end record: code -1 with X, Y, I and J unset ends the list, whatever follows it.
inline bool IsDigitizeEndRecord(const DigitizeRecord& record) {
    return record.Code == app::kDigitizeBreak && record.Axis[0] == app::kDigitizeUnset &&
           record.Axis[1] == app::kDigitizeUnset && record.I == app::kDigitizeUnset &&
           record.J == app::kDigitizeUnset;
}
