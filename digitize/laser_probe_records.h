// The laser probe's records as the probe hands them over: fixed sizes, little-endian
// fields at fixed byte offsets. The controller reads only the fields named here; the
// rest of each record travels untouched.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace laserprobe {

inline constexpr std::size_t kPropertiesSize = 131;
inline constexpr std::size_t kLensSize = 256;
inline constexpr std::size_t kMeasurementSize = 128;

using PropertiesRecord = std::array<std::uint8_t, kPropertiesSize>;
using LensRecord = std::array<std::uint8_t, kLensSize>;
using MeasurementRecord = std::array<std::uint8_t, kMeasurementSize>;

// Byte offsets of the fields the controller uses.
inline constexpr std::size_t kMaxFrequencyAt = 22;     // properties: uint16
inline constexpr std::size_t kNominalRangeAt = 0;      // lens: int16, millimetres
inline constexpr std::size_t kRangeStartAt = 4;        // lens: float
inline constexpr std::size_t kRangeEndAt = 8;          // lens: float
inline constexpr std::size_t kCounterAt = 0;           // measurement: uint16
inline constexpr std::size_t kDistanceAt = 4;          // measurement: float
inline constexpr std::size_t kSignalAt = 18;           // measurement: uint16 (x 1024)
inline constexpr std::size_t kStatusAt = 22;           // measurement: uint16, 0 good

template <class T, std::size_t N>
T ReadField(const std::array<std::uint8_t, N>& record, std::size_t at) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (at + sizeof(T) <= N) std::memcpy(&value, record.data() + at, sizeof(T));
    return value;
}

template <class T, std::size_t N>
void WriteField(std::array<std::uint8_t, N>& record, std::size_t at, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (at + sizeof(T) <= N) std::memcpy(record.data() + at, &value, sizeof(T));
}

// What the probe's set-up dialog is handed and gives back: the power word split into its
// bits 6-11 and 0-5, and the measuring frequency.
struct DialogValues {
    int powerHigh = 0;
    int powerLow = 0;
    int frequency = 0;
};

inline int JoinPower(const DialogValues& values) { return (values.powerHigh & 0x3F) << 6 | (values.powerLow & 0x3F); }
inline DialogValues SplitPower(int power, int frequency) {
    return {(power >> 6) & 0x3F, power & 0x3F, frequency};
}

}  // namespace laserprobe
