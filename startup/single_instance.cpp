// The single-instance lock of a program folder and the raise request between two starts.
#include "startup/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_LockFd = -1;
int g_ListenFd = -1;
std::string g_SocketPath;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Tells the running instance to come to the front; it may not listen yet, which is fine.
void SendRaiseRequest(const std::string& path) {
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        return;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const ssize_t written = send(fd, app::kRaiseRequest, std::strlen(app::kRaiseRequest),
                                     MSG_NOSIGNAL);
        (void)written;
    }
    close(fd);
}

// The socket the lock file names; empty when it names none.
std::string ReadSocketPath(int fd) {
    char text[sizeof(sockaddr_un::sun_path) + 1] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) {
        return {};
    }
    std::string path(text, static_cast<std::size_t>(got));
    path.erase(std::min(path.find('\n'), path.size()));
    return path;
}

// The lock file's text: the socket's path and a line feed, or nothing when none listens.
void WriteSocketPath(int fd, const std::string& path) {
    if (ftruncate(fd, 0) != 0 || path.empty()) {
        return;
    }
    const std::string text = path + "\n";
    const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
    (void)written;
}

void Listen(const std::string& path) {
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        return;
    }
    unlink(path.c_str());  // left by an instance that ended; we hold the lock now
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return;
    }
    g_ListenFd = fd;
    g_SocketPath = path;
}

}  // namespace

std::string DefaultRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return runtime;
    }
    std::string folder = "/tmp/morvex-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

std::string DefaultCardLockFolder() {
    const char* chosen = std::getenv("MORVEX_LOCK_DIR");
    if (chosen != nullptr && chosen[0] == '/') {
        return chosen;
    }
    struct stat info;
    return ::stat("/run/lock", &info) == 0 && S_ISDIR(info.st_mode) ? "/run/lock" : "/tmp";
}

std::string InstanceSocketPath(const std::string& programFolder, const std::string& runtimeFolder) {
    // FNV-1a of the folder's path: short enough for a socket's name, one per folder.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : programFolder) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    char name[40];
    std::snprintf(name, sizeof name, "morvex-%016llx.sock", static_cast<unsigned long long>(hash));
    return runtimeFolder + "/" + name;
}

int CheckSingleInstance(const std::string& programFolder, const std::string& runtimeFolder) {
    if (g_LockFd >= 0) {
        return 0;
    }
    const std::string lockPath = programFolder + "/" + app::kInstanceLockFile;
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A folder that cannot be written may still hold the lock file of a running one.
        fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        return 0;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        const std::string socketPath = held ? ReadSocketPath(fd) : std::string();
        close(fd);
        if (!held) {
            return 0;
        }
        std::fprintf(stderr, "morvex: another controller is already running in %s\n", programFolder.c_str());
        if (!socketPath.empty()) {
            SendRaiseRequest(socketPath);
        }
        return 1;
    }
    g_LockFd = fd;
    const std::string base = runtimeFolder.empty() ? DefaultRuntimeFolder() : runtimeFolder;
    Listen(InstanceSocketPath(programFolder, base));
    WriteSocketPath(fd, g_SocketPath);
    return 0;
}

int InstanceSocket() { return g_ListenFd; }

bool TakeRaiseRequest() {
    if (g_ListenFd < 0) {
        return false;
    }
    const int peer = accept4(g_ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) {
        return false;
    }
    // The sender writes before it closes; a short wait for the text keeps a slow one from
    // being lost without ever blocking the screen for long.
    char text[16] = {};
    ssize_t got = -1;
    for (int attempt = 0; attempt < 50 && got < 0; ++attempt) {
        got = recv(peer, text, sizeof text - 1, 0);
        if (got < 0 && errno == EAGAIN) {
            usleep(1000);
        } else if (got < 0) {
            break;
        }
    }
    close(peer);
    return got > 0 && std::strncmp(text, app::kRaiseRequest, std::strlen(app::kRaiseRequest)) == 0;
}

void ReleaseSingleInstance() {
    if (g_ListenFd >= 0) {
        close(g_ListenFd);
        unlink(g_SocketPath.c_str());
        g_ListenFd = -1;
        g_SocketPath.clear();
    }
    if (g_LockFd >= 0) {
        close(g_LockFd);
        g_LockFd = -1;
    }
}
