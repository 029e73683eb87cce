// The single-instance lock and the raise request between two starts.
#include "startup/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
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

int CheckSingleInstance(const std::string& folder) {
    if (g_LockFd >= 0) {
        return 0;
    }
    const std::string base = folder.empty() ? DefaultRuntimeFolder() : folder;
    const std::string lockPath = base + "/" + app::kInstanceLockFile;
    const std::string socketPath = base + "/" + app::kInstanceSocketFile;
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return 0;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        if (!held) {
            return 0;
        }
        SendRaiseRequest(socketPath);
        return 1;
    }
    g_LockFd = fd;
    Listen(socketPath);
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
