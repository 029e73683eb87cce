// The one program folder a fuzz program works in: a fresh temporary folder made on first
// use and removed at exit, so no input can write into the tree or the operator's machine.
//
// Written for a run of millions of inputs: writing an input and emptying the folder
// allocate nothing, so they cost a few system calls each.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/temp_folder.h"

namespace fuzzing {

inline const testing_support::TempFolder& ProgramFolder() {
    static const testing_support::TempFolder folder;
    return folder;
}

// Writes the input whole as `name` in the program folder, replacing any file of that
// name; returns its path.
inline std::string WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
    std::string path = ProgramFolder() / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return path;
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return path;
}

// Removes everything in the program folder, whatever an input left there.
inline void EmptyProgramFolder() {
    const int folder = ::open(ProgramFolder().Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    alignas(8) char entries[4096];
    // Removing entries while reading the folder may skip some: it is read again from its
    // start until a reading removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(folder, 0, SEEK_SET);
        long bytes;
        while ((bytes = ::syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0) {
            for (long at = 0; at < bytes;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                const std::string_view name(entry->d_name);
                if (name == "." || name == "..") continue;
                std::error_code ignored;
                if (::unlinkat(folder, entry->d_name, 0) == 0 ||
                    std::filesystem::remove_all(ProgramFolder() / name, ignored) > 0) {
                    removed = true;
                }
            }
        }
    }
    ::close(folder);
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
