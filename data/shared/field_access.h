// Field descriptors and the accessors that read and write a shared-layout field from a base
// address: the block's, a ring record's.
//
// Packed members may sit at any byte offset, so nothing here forms a reference to one:
// plain fields are copied with memcpy; handshake words ([atomic]) go through
// std::atomic_ref with acquire loads and release stores, which needs the word naturally
// aligned: the buffers are 64-byte aligned and a record is 272 bytes, so the field's
// offset decides, and it is checked at compile time. An index outside an array field
// stops the process: writing past a field would corrupt its neighbours, which the other
// side then acts on. Callers check indexes that come from input before they get here.
// Standard library only: the plug-in includes this too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

enum class FieldAccess {
    Plain,   // one writing side at a time, handed over by a handshake or the interrupt lock
    Atomic,  // handshake word: acquire loads, release stores, from every side
    Locked,  // both sides change it: the controller touches it only under the interrupt lock
};

// A field of type T (scalar, array or array of arrays) at a fixed byte offset.
template <class T, std::size_t Offset, FieldAccess Access = FieldAccess::Plain>
struct SharedField {
    using Type = T;
    using Element = std::remove_all_extents_t<T>;
    static constexpr std::size_t kOffset = Offset;
    static constexpr std::size_t kSize = sizeof(T);
    static constexpr FieldAccess kAccess = Access;

    static_assert(std::is_trivially_copyable_v<Element>);
    static_assert(Access != FieldAccess::Atomic ||
                      (std::is_integral_v<Element> &&
                       std::atomic_ref<Element>::is_always_lock_free &&
                       Offset % std::atomic_ref<Element>::required_alignment == 0 &&
                       sizeof(Element) % std::atomic_ref<Element>::required_alignment == 0),
                  "a handshake word must be a lock-free integer at a naturally aligned offset");
};

namespace field_detail {

[[noreturn]] inline void Fail(const char* what, std::size_t offset, std::size_t value) {
    std::fprintf(stderr, "shared layout: %s (field at byte %zu, value %zu)\n", what, offset, value);
    std::abort();
}

template <class F>
constexpr std::size_t kRank = std::rank_v<typename F::Type>;

template <class F>
std::size_t ElementOffset(std::size_t i) {
    constexpr std::size_t count = std::extent_v<typename F::Type, 0>;
    if (i >= count) Fail("index out of range", F::kOffset, i);
    return F::kOffset + i * sizeof(typename F::Type) / count;
}

template <class F>
std::size_t ElementOffset(std::size_t i, std::size_t j) {
    constexpr std::size_t inner = std::extent_v<typename F::Type, 1>;
    if (j >= inner) Fail("inner index out of range", F::kOffset, j);
    return ElementOffset<F>(i) + j * sizeof(typename F::Element);
}

template <class F>
typename F::Element Read(const void* base, std::size_t offset) {
    using E = typename F::Element;
    const unsigned char* at = static_cast<const unsigned char*>(base) + offset;
    if constexpr (F::kAccess == FieldAccess::Atomic) {
        if (reinterpret_cast<std::uintptr_t>(at) % std::atomic_ref<E>::required_alignment != 0) {
            Fail("misaligned handshake word", offset, reinterpret_cast<std::uintptr_t>(base));
        }
        E& word = *reinterpret_cast<E*>(const_cast<unsigned char*>(at));
        return std::atomic_ref<E>(word).load(std::memory_order_acquire);
    } else {
        E value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
}

template <class F>
void Write(void* base, std::size_t offset, typename F::Element value) {
    using E = typename F::Element;
    unsigned char* at = static_cast<unsigned char*>(base) + offset;
    if constexpr (F::kAccess == FieldAccess::Atomic) {
        if (reinterpret_cast<std::uintptr_t>(at) % std::atomic_ref<E>::required_alignment != 0) {
            Fail("misaligned handshake word", offset, reinterpret_cast<std::uintptr_t>(base));
        }
        std::atomic_ref<E>(*reinterpret_cast<E*>(at)).store(value, std::memory_order_release);
    } else {
        std::memcpy(at, &value, sizeof value);
    }
}

}  // namespace field_detail

template <class F>
concept ScalarField = field_detail::kRank<F> == 0;
template <class F>
concept ArrayField = field_detail::kRank<F> == 1;
template <class F>
concept TableField = field_detail::kRank<F> == 2;
template <class F>
concept TextField = ArrayField<F> && std::is_same_v<typename F::Element, char>;

template <ScalarField F>
typename F::Element Load(const void* base, F) {
    return field_detail::Read<F>(base, F::kOffset);
}

template <ArrayField F>
typename F::Element Load(const void* base, F, std::size_t i) {
    return field_detail::Read<F>(base, field_detail::ElementOffset<F>(i));
}

template <TableField F>
typename F::Element Load(const void* base, F, std::size_t i, std::size_t j) {
    return field_detail::Read<F>(base, field_detail::ElementOffset<F>(i, j));
}

template <ScalarField F>
void Store(void* base, F, std::type_identity_t<typename F::Element> value) {
    field_detail::Write<F>(base, F::kOffset, value);
}

template <ArrayField F>
void Store(void* base, F, std::size_t i, std::type_identity_t<typename F::Element> value) {
    field_detail::Write<F>(base, field_detail::ElementOffset<F>(i), value);
}

template <TableField F>
void Store(void* base, F, std::size_t i, std::size_t j,
           std::type_identity_t<typename F::Element> value) {
    field_detail::Write<F>(base, field_detail::ElementOffset<F>(i, j), value);
}

// The text of a character field up to its first NUL (all of it when there is none).
template <TextField F>
std::string LoadText(const void* base, F) {
    const char* at = static_cast<const char*>(base) + F::kOffset;
    std::size_t length = 0;
    while (length < F::kSize && at[length] != '\0') ++length;
    return std::string(at, length);
}

// Stores the text NUL-terminated and zero-filled; false, with the field untouched, when
// the text and its NUL do not fit or the text holds a NUL of its own.
template <TextField F>
bool StoreText(void* base, F, std::string_view text) {
    if (text.size() >= F::kSize || text.find('\0') != std::string_view::npos) return false;
    char* at = static_cast<char*>(base) + F::kOffset;
    std::memcpy(at, text.data(), text.size());
    std::memset(at + text.size(), 0, F::kSize - text.size());
    return true;
}
