// Checks a shared layout against a table of (name, offset, width) rows: each field is
// written through its accessor into a buffer filled with a pattern, and the bytes must
// land exactly at the row's offset, little-endian, with nothing else touched.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "data/shared/field_access.h"

namespace layout_check {

inline constexpr unsigned char kFill = 0xA5;

// Byte k of a written field: never kFill, never 0, so a missed or shifted byte shows.
inline unsigned char PatternByte(std::size_t k) { return static_cast<unsigned char>(1 + k % 160); }

// Writes every element of the field through Store, element n taking pattern bytes
// n * sizeof(element) onwards, and reads each back through Load.
template <auto Field>
void WritePattern(void* base) {
    using F = decltype(Field);
    using E = typename F::Element;
    using T = typename F::Type;
    auto valueAt = [](std::size_t n) {
        unsigned char bytes[sizeof(E)];
        for (std::size_t b = 0; b < sizeof(E); ++b) bytes[b] = PatternByte(n * sizeof(E) + b);
        E value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    };
    auto same = [](const E& a, const E& b) { return std::memcmp(&a, &b, sizeof(E)) == 0; };
    if constexpr (std::rank_v<T> == 0) {
        Store(base, Field, valueAt(0));
        EXPECT_TRUE(same(Load(base, Field), valueAt(0)));
    } else if constexpr (std::rank_v<T> == 1) {
        for (std::size_t i = 0; i < std::extent_v<T, 0>; ++i) {
            Store(base, Field, i, valueAt(i));
            EXPECT_TRUE(same(Load(base, Field, i), valueAt(i)));
        }
    } else {
        constexpr std::size_t inner = std::extent_v<T, 1>;
        for (std::size_t i = 0; i < std::extent_v<T, 0>; ++i) {
            for (std::size_t j = 0; j < inner; ++j) {
                Store(base, Field, i, j, valueAt(i * inner + j));
                EXPECT_TRUE(same(Load(base, Field, i, j), valueAt(i * inner + j)));
            }
        }
    }
}

struct Row {
    const char* name;
    std::size_t offset;
    std::size_t width;
    void (*write)(void* base);  // null for a row checked elsewhere
};

// Writes each row's field into a fresh pattern-filled buffer and compares every byte.
inline void CheckRows(void* base, std::size_t size, const std::vector<Row>& rows) {
    auto* bytes = static_cast<unsigned char*>(base);
    for (const Row& row : rows) {
        if (row.write == nullptr) continue;
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.offset));
        std::memset(bytes, kFill, size);
        row.write(base);
        std::size_t wrong = 0;
        for (std::size_t k = 0; k < size; ++k) {
            const bool inside = k >= row.offset && k < row.offset + row.width;
            const unsigned char want = inside ? PatternByte(k - row.offset) : kFill;
            if (bytes[k] != want && wrong++ < 4) {
                ADD_FAILURE() << "byte " << k << " is " << int(bytes[k]) << ", expected " << int(want);
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// The rows follow each other without gap or overlap from `start` and end at `end`.
inline void CheckContiguous(const std::vector<Row>& rows, std::size_t start, std::size_t end) {
    std::size_t next = start;
    for (const Row& row : rows) {
        EXPECT_EQ(row.offset, next) << row.name;
        next = row.offset + row.width;
    }
    EXPECT_EQ(next, end);
}

inline const Row* FindRow(const std::vector<Row>& rows, const std::string& name) {
    for (const Row& row : rows) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// Another name for a field, with the offset quoted for it.
struct Alias {
    const char* otherName;
    std::size_t offset;
    const char* name;
};

inline void CheckAliases(const std::vector<Row>& rows, const std::vector<Alias>& aliases) {
    for (const Alias& alias : aliases) {
        const Row* row = FindRow(rows, alias.name);
        ASSERT_NE(row, nullptr) << alias.name;
        EXPECT_EQ(row->offset, alias.offset) << alias.otherName << " / " << alias.name;
    }
}

}  // namespace layout_check
