// The serial port object every serial device talks through: a terminal device in raw
// mode (no echo, no line editing, no CR or flow-control translation), opened by its COM
// number, with reads that never wait and writes that wait for room at most 5 seconds.
//
// A second opener of the same device is refused while one holds it (TIOCEXCL for other
// users, a non-blocking flock for root and this process), so two devices never share a
// line by mistake. Results only: 1 or 0, or a count; nothing is shown or logged here.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace devices {
// Parity codes of Open.
constexpr int kParityNone = 0;
constexpr int kParityOdd = 1;
constexpr int kParityEven = 2;
constexpr int kParityMark = 3;
constexpr int kParitySpace = 4;
// Stop-bit codes of Open.
constexpr int kStopOne = 0;
constexpr int kStopOneAndHalf = 1;
constexpr int kStopTwo = 2;
// COM numbers a port can have.
constexpr unsigned kFirstComPort = 1;
constexpr unsigned kLastComPort = 255;
// How long a write waits for room in the output queue.
constexpr int kWriteTimeoutMs = 5000;
}  // namespace devices

// The device path of COM `port`: the registry value Ports\COM<n>, else the environment
// variable MORVEX_COM<n>, else /dev/ttyS<n-1>; empty for a number outside 1 to 255.
std::string ComPortDevicePath(unsigned port);
// The folder of the registry file the device names are read from; empty: the user's.
void SetComPortRegistryFolder(const std::string& folder);

// The termios control bits (CSIZE, PARENB, PARODD, CMSPAR, CSTOPB) of a frame; false
// for a data-bit count, parity or stop-bit code the line does not have.
bool ComFrameBits(int dataBits, int parity, int stopBits, unsigned& bits);

class CComPort {
public:
    CComPort() = default;
    ~CComPort() { Close(); }
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // 1 when the port is open (at once when it already was, with its first settings),
    // 0 when the device cannot be opened or held, or a setting is not one the line has
    // (a baud rate that is not a standard rate, 0 included).
    int Open(unsigned port, unsigned baud, int dataBits, int parity, int stopBits);
    // The same on a device path; the COM number form resolves its path and comes here.
    int OpenPath(const std::string& path, unsigned baud, int dataBits, int parity, int stopBits);
    // Closes the port if open; 1 always.
    int Close();
    // Bytes written, waiting for room at most 5 s; 0 when closed or the write failed.
    int Write(const void* bytes, std::size_t count);
    // What the input queue holds, up to `count` bytes, without waiting; 0 when nothing
    // is waiting, the port is closed or the read failed. The bytes are not terminated.
    int Read(void* buffer, std::size_t count);
    int IsOpen() const { return m_Open.load(); }
    // Why the last Open failed, in a few words ("Permission denied", "in use by another
    // program", ...); empty after an open that succeeded. Read by the thread that opened.
    const std::string& OpenFailure() const { return m_OpenFailure; }

    // Microseconds one character takes on the line at the open port's settings (start,
    // data, parity and stop bits); 0 when closed.
    long CharacterMicros() const;

private:
    int m_Fd = -1;
    std::atomic<int> m_Open{0};
    unsigned m_Baud = 0;
    int m_BitsPerCharacter = 0;
    std::string m_OpenFailure;
};
