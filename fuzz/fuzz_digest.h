// What one input did, for the isolation check: with MORVEX_FUZZ_DIGESTS naming a file,
// every input appends one line, a hash of its bytes and a hash of what the program saw
// it do (records, files written, texts looked up, boxes shown). The same input must give
// the same line whatever ran before it in the process; scripts/fuzz_isolation.sh runs
// the seeds in two orders and compares. Without the variable nothing is hashed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

class Digest {
public:
    static Digest& Of() {
        static Digest digest;
        return digest;
    }

    bool On() const { return out_ != nullptr; }

    void Add(const void* bytes, std::size_t size) {
        if (On()) hash_ = Fold(hash_, bytes, size);
    }
    void Add(std::string_view text) {
        Add(text.data(), text.size());
        Add(static_cast<std::int64_t>(text.size()));
    }
    void Add(std::int64_t value) { Add(&value, sizeof value); }

    // Drops what was added so far: the set-up before the first input is no input's.
    void Clear() { hash_ = kStart; }

    // Ends the input's line and starts the next.
    void Finish(const std::uint8_t* data, std::size_t size) {
        if (!On()) return;
        std::fprintf(out_, "%016llx %016llx\n", static_cast<unsigned long long>(Fold(kStart, data, size)),
                     static_cast<unsigned long long>(hash_));
        std::fflush(out_);
        hash_ = kStart;
    }

private:
    static constexpr std::uint64_t kStart = 14695981039346656037ull;

    Digest() {
        if (const char* path = std::getenv("MORVEX_FUZZ_DIGESTS")) out_ = std::fopen(path, "a");
    }

    // FNV-1a: enough to tell runs apart, not meant to resist anyone.
    static std::uint64_t Fold(std::uint64_t hash, const void* bytes, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
        return hash;
    }

    std::FILE* out_ = nullptr;
    std::uint64_t hash_ = kStart;
};

}  // namespace fuzzing
