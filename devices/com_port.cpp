// CComPort on a Linux terminal device.
#include "devices/com_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Opens a terminal device as an exclusively held raw serial line and moves bytes over it. Open
// turns a COM number into a path and hands over to OpenPath, which checks the settings before
// touching the device, then locks it and sets the line. Read, Write and CharacterMicros do their
// work between a successful open and Close, going by the m_Open, m_Fd and m_Baud those two
// maintain. A failed open leaves its reason in m_OpenFailure.
struct BaudRate {
    unsigned bitsPerSecond;
    speed_t code;
};

constexpr BaudRate kBaudRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Exact match only: a rate between two table entries, or 0, gives false and leaves code untouched.
bool SpeedCode(unsigned baud, speed_t& code) {
    for (const BaudRate& rate : kBaudRates) {
        if (rate.bitsPerSecond == baud) {
            code = rate.code;
            return true;
        }
    }
    return false;
}

bool SizeBits(int dataBits, tcflag_t& bits) {
    switch (dataBits) {
        case 5: bits = CS5; return true;
        case 6: bits = CS6; return true;
        case 7: bits = CS7; return true;
        case 8: bits = CS8; return true;
        default: return false;
    }
}

bool ParityBits(int parity, tcflag_t& bits) {
    switch (parity) {
        case devices::kParityNone: bits = 0; return true;
        case devices::kParityOdd: bits = PARENB | PARODD; return true;
        case devices::kParityEven: bits = PARENB; return true;
        // CMSPAR makes the parity bit constant: 1 together with PARODD (mark), 0 without it
        // (space).
        case devices::kParityMark: bits = PARENB | PARODD | CMSPAR; return true;
        case devices::kParitySpace: bits = PARENB | CMSPAR; return true;
        default: return false;
    }
}

// The line has no one-and-a-half stop bits; two are what a receiver of one and a half
// accepts.
bool StopBits(int stopBits, tcflag_t& bits) {
    switch (stopBits) {
        case devices::kStopOne: bits = 0; return true;
        case devices::kStopOneAndHalf:
        case devices::kStopTwo: bits = CSTOPB; return true;
        default: return false;
    }
}

// Raw mode: bytes pass as they are, reads return at once with what is there.
bool SetLine(int fd, speed_t speed, tcflag_t controlBits) {
    termios line{};
    if (tcgetattr(fd, &line) != 0) return false;
    line.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                           IXON | IXOFF | IXANY | INPCK);
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    line.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The old frame bits must be cleared before the new ones are ORed in, or a previous CS8 would
    // survive a request for CS7. CLOCAL then makes the line ignore the modem control signals, and
    // CREAD enables the receiver.
    line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    line.c_cflag |= CLOCAL | CREAD | controlBits;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (cfsetispeed(&line, speed) != 0 || cfsetospeed(&line, speed) != 0) return false;
    return tcsetattr(fd, TCSANOW, &line) == 0;
}

// Exclusive mode belongs to the terminal rather than to this descriptor, so it is lifted before
// the close. Closing the descriptor also ends the flock.
void Release(int fd) {
    ioctl(fd, TIOCNXCL);
    close(fd);
}

}  // namespace

bool ComFrameBits(int dataBits, int parity, int stopBits, unsigned& bits) {
    tcflag_t size = 0, parityBits = 0, stopBitsFlag = 0;
    if (!SizeBits(dataBits, size) || !ParityBits(parity, parityBits) || !StopBits(stopBits, stopBitsFlag)) {
        return false;
    }
    bits = size | parityBits | stopBitsFlag;
    return true;
}

int CComPort::Open(unsigned port, unsigned baud, int dataBits, int parity, int stopBits) {
    if (IsOpen() != 0) return 1;
    const std::string path = ComPortDevicePath(port);
    if (path.empty()) {
        m_OpenFailure = "no such port number";
        return 0;
    }
    return OpenPath(path, baud, dataBits, parity, stopBits);
}

int CComPort::OpenPath(const std::string& path, unsigned baud, int dataBits, int parity, int stopBits) {
    if (IsOpen() != 0) return 1;
    speed_t speed = 0;
    unsigned frame = 0;
    if (!SpeedCode(baud, speed)) {
        m_OpenFailure = "baud rate " + std::to_string(baud) + " not supported";
        return 0;
    }
    if (!ComFrameBits(dataBits, parity, stopBits, frame)) {
        m_OpenFailure = "frame not supported";
        return 0;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier and makes a full output queue return
    // EAGAIN, which Write relies on for its timeout. O_NOCTTY stops the line from becoming the
    // controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_OpenFailure = std::strerror(errno);
        return 0;
    }
    if (!isatty(fd)) {
        m_OpenFailure = "not a serial device";
        close(fd);
        return 0;
    }
    // Taken before TIOCEXCL, and a refusal here uses a plain close: Release would lift the
    // exclusive mode that the current holder has set on the same terminal.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_OpenFailure = errno == EWOULDBLOCK ? "in use by another program" : std::strerror(errno);
        close(fd);
        return 0;
    }
    if (ioctl(fd, TIOCEXCL) != 0 || !SetLine(fd, speed, frame)) {
        // The reason is taken from errno before Release, whose own calls could overwrite it.
        m_OpenFailure = std::strerror(errno);
        Release(fd);
        return 0;
    }
    m_OpenFailure.clear();
    m_Fd = fd;
    m_Baud = baud;
    // Start bit, data, parity and stop bits: 8 data bits without parity and one stop bit make 10,
    // with even parity 11. One and a half stop bits count as two, as StopBits sets them.
    m_BitsPerCharacter = 1 + dataBits + (parity != devices::kParityNone ? 1 : 0) +
                         (stopBits == devices::kStopOne ? 1 : 2);
    m_Open = 1;
    return 1;
}

int CComPort::Close() {
    if (IsOpen() != 0 && m_Fd >= 0) {
        // Cleared first, so IsOpen already answers 0 when the descriptor is given up.
        m_Open = 0;
        Release(m_Fd);
        m_Fd = -1;
        m_Baud = 0;
    }
    return 1;
}

int CComPort::Write(const void* bytes, std::size_t count) {
    if (IsOpen() == 0 || m_Fd < 0) return 0;
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call; progress on part of the data does not extend it.
    const auto until = Clock::now() + std::chrono::milliseconds(devices::kWriteTimeoutMs);
    const auto* next = static_cast<const unsigned char*>(bytes);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = write(m_Fd, next + written, count - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        // A full queue or an interrupting signal leads to another try. Other errors give 0, even
        // when earlier rounds have already sent some bytes.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // Out of time: the result is the count sent so far, which may be less than asked.
        if (left <= 0) break;
        pollfd room{m_Fd, POLLOUT, 0};
        // The result of poll is not needed, because the next write shows whether there is room or
        // an error.
        poll(&room, 1, static_cast<int>(left));
    }
    return static_cast<int>(written);
}

int CComPort::Read(void* buffer, std::size_t count) {
    if (IsOpen() == 0 || m_Fd < 0 || count == 0) return 0;
    const ssize_t n = read(m_Fd, buffer, count);
    return n > 0 ? static_cast<int>(n) : 0;
}

long CComPort::CharacterMicros() const {
    if (IsOpen() == 0 || m_Baud == 0) return 0;
    // At 9600 baud with 10 bits per character this is 10,000,000 / 9600 = 1041, rounded down.
    return static_cast<long>(1'000'000LL * m_BitsPerCharacter / m_Baud);
}
