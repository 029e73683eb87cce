// Zeroing of plain settings data, for the reset functions of the settings headers.
#pragma once

#include <cstring>
#include <type_traits>

// Sets every object given (scalars, arrays, plain records) to all-zero bytes.
template <class... T>
void ZeroSettings(T&... objects) {
    static_assert((std::is_trivially_copyable_v<T> && ...));
    (std::memset(static_cast<void*>(&objects), 0, sizeof objects), ...);
}
