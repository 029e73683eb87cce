// Zeroing and filling of plain settings data, for the resets and the defaults.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

// Sets every object given (scalars, arrays, plain records) to all-zero bytes.
template <class... T>
void ZeroSettings(T&... objects) {
    static_assert((std::is_trivially_copyable_v<T> && ...));
    (std::memset(static_cast<void*>(&objects), 0, sizeof objects), ...);
}

// Sets every element of an array setting to `value`.
template <class T, std::size_t N>
void FillSetting(T (&values)[N], T value) {
    std::fill(std::begin(values), std::end(values), value);
}
