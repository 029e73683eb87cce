// Shared opens with deny-write locking, and the line reader.
//
// Locks are flock() locks: they belong to the open file description, so two opens of
// one file inside this process exclude each other exactly as two processes do. A writer
// opens without truncating, takes its lock and only then truncates, so a refused writer
// never empties a file someone else holds.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/path_resolver.h"

namespace {

struct OpenMode {
    int flags = 0;
    bool truncate = false;
    bool shared = false;
    char stdioMode[3] = {};
};

bool ParseMode(const char* mode, OpenMode& out) {
    if (mode == nullptr) {
        return false;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            out.flags = update ? O_RDWR : O_RDONLY;
            break;
        case 'w':
            out.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT;
            out.truncate = true;
            break;
        case 'a':
            out.flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
            break;
        default:
            return false;
    }
    out.flags |= O_CLOEXEC;
    out.shared = mode[0] == 'r' && !update;
    out.stdioMode[0] = mode[0];
    out.stdioMode[1] = update ? '+' : '\0';
    return true;
}

void SetResult(platform::OpenResult* result, platform::OpenResult value) {
    if (result != nullptr) {
        *result = value;
    }
}

// The line buffer getline grows, freed with its thread.
struct LineBuffer {
    char* text = nullptr;
    std::size_t capacity = 0;
    LineBuffer() = default;
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer() { std::free(text); }
};

}  // namespace

FILE* OpenFileShared(const char* name, const char* mode, platform::OpenResult* result) {
    using platform::OpenResult;
    OpenMode parsed;
    if (name == nullptr || !ParseMode(mode, parsed)) {
        SetResult(result, OpenResult::Unreadable);
        return nullptr;
    }
    const platform::Resolved resolved = platform::ResolvePathDetailed(name);
    if (resolved.ambiguous) {
        // Several files answer to the name: opening or creating any one of them would
        // be a guess.
        SetResult(result, OpenResult::Unreadable);
        return nullptr;
    }
    const int fd = ::open(resolved.path.c_str(), parsed.flags, 0666);
    if (fd < 0) {
        SetResult(result, errno == ENOENT || errno == ENOTDIR ? OpenResult::Missing
                                                              : OpenResult::Unreadable);
        return nullptr;
    }
    struct stat info;
    const bool usable = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode) &&
                        ::flock(fd, (parsed.shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0 &&
                        (!parsed.truncate || ::ftruncate(fd, 0) == 0);
    FILE* file = usable ? ::fdopen(fd, parsed.stdioMode) : nullptr;
    if (file == nullptr) {
        ::close(fd);
        SetResult(result, OpenResult::Unreadable);
        return nullptr;
    }
    SetResult(result, OpenResult::Ok);
    return file;
}

int CloseFileShared(FILE* file) {
    // Closing the only descriptor of the open file description releases its lock.
    return file == nullptr ? EOF : std::fclose(file);
}

namespace platform {

bool ReadLine(FILE* file, std::string& line, bool stopAtEof1A) {
    line.clear();
    if (file == nullptr) {
        return false;
    }
    if (!stopAtEof1A) {
        // The C library finds the line end in its buffer a block at a time; the buffer is
        // the thread's own and grows to the longest line read, so a job reads without
        // allocating.
        thread_local LineBuffer buffer;
        const ssize_t read = ::getline(&buffer.text, &buffer.capacity, file);
        if (read <= 0) {
            return false;
        }
        std::size_t length = static_cast<std::size_t>(read);
        if (buffer.text[length - 1] == '\n') --length;
        line.assign(buffer.text, length);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        return true;
    }
    bool any = false;
    // The characters go into the line a block at a time: appended one by one they cost
    // more than reading them.
    char block[256];
    size_t filled = 0;
    ::flockfile(file);
    for (;;) {
        const int c = ::getc_unlocked(file);
        if (c == EOF) {
            break;
        }
        if (c == 0x1A && stopAtEof1A) {
            // Pushed back so every later call also stops here.
            ::ungetc(c, file);
            break;
        }
        any = true;
        if (c == '\n') {
            break;
        }
        block[filled++] = static_cast<char>(c);
        if (filled == sizeof block) {
            line.append(block, filled);
            filled = 0;
        }
    }
    line.append(block, filled);
    ::funlockfile(file);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return any;
}

}  // namespace platform
