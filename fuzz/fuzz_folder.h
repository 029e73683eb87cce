// The one program folder a fuzz program works in: a fresh temporary folder made on first
// use and removed at exit, so no input can write into the tree or the operator's machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/temp_folder.h"

namespace fuzzing {

inline const testing_support::TempFolder& ProgramFolder() {
    static const testing_support::TempFolder folder;
    return folder;
}

// Writes the input whole as `name` in the program folder; returns its path.
inline std::string WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
    return ProgramFolder().Write(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using MemoryFile = std::unique_ptr<std::FILE, CloseFile>;

// The input as a read-only file held in memory, for readers that take an open file: no
// folder, no open or lock per input.
inline MemoryFile OpenInput(const std::uint8_t* data, std::size_t size) {
    return MemoryFile(fmemopen(const_cast<std::uint8_t*>(data), size, "r"));
}

}  // namespace fuzzing
