// The probe link's socket side: connect with a bounded wait, framed requests and answers.
#include "digitize/laser_probe_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace laserprobe {
namespace {

// Talks to the laser probe's peer over one TCP connection, one request and one answer at a time.
// Public calls build a payload and go through Call, which takes m_Lock, to CallLocked, which sends
// the frame and reads the answer. A request is an op byte, a 32-bit length and the payload; an
// answer has a status byte in place of the op. A failed transfer closes the socket, and later
// calls return false until Open succeeds in connecting again, while a refused request or an answer
// of unexpected size leaves the connection up.
constexpr std::size_t kHeaderSize = 5;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t GetU32(const std::uint8_t* in) {
    // Widening before the shift matters: a top byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
           std::uint32_t{in[3]} << 24;
}

bool ParseAddress(const std::string& text, in_addr& address) {
    // inet_pton takes numeric IPv4 addresses and no host names, so no name lookup can delay Open.
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool SendAll(int socket, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; without it
        // SIGPIPE could end the process. send may take part of the data, hence the loop.
        const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Each receive waits at most the socket's time-out.
bool ReceiveAll(int socket, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = recv(socket, data, size, 0);
        if (got < 0 && errno == EINTR) continue;
        // 0 means the peer has closed, and a time-out arrives as -1; both give up. A size of 0
        // never gets here and succeeds at once, which suits answers without a payload.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ConnectWithin(int socket, const sockaddr_in& peer, int timeoutMs) {
    // A blocking connect would wait as long as the system likes. In non-blocking mode poll sets
    // the limit, and the old flags are put back at the end because SendAll and ReceiveAll count on
    // a blocking socket.
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        if (errno != EINPROGRESS) return false;
        pollfd waiting{socket, POLLOUT, 0};
        int ready = 0;
        do {
            ready = poll(&waiting, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) return false;
        // The socket also turns writable when the connect has failed; SO_ERROR tells the two
        // apart.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
    }
    return fcntl(socket, F_SETFL, flags) == 0;
}

void SetTimeouts(int socket, int timeoutMs) {
    // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const int on = 1;
    // Sends small request frames at once instead of holding them back to be merged.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

Link::~Link() { Close(); }

bool Link::IsOpen() const {
    std::lock_guard lock(m_Lock);
    return m_Socket >= 0;
}

void Link::Close() {
    std::lock_guard lock(m_Lock);
    CloseLocked();
}

// The caller must hold m_Lock. Setting -1 makes a second close do nothing and marks the link as
// closed for IsOpen and CallLocked.
void Link::CloseLocked() {
    if (m_Socket >= 0) close(m_Socket);
    m_Socket = -1;
}

bool Link::Open(const Endpoint& endpoint) {
    std::lock_guard lock(m_Lock);
    // An earlier connection goes first, even if the new endpoint is then refused.
    CloseLocked();
    sockaddr_in probe{};
    sockaddr_in host{};
    probe.sin_family = AF_INET;
    host.sin_family = AF_INET;
    // A time-out of 0 has to be refused: as a socket option it means waiting without limit, as a
    // negative value does for poll.
    if (endpoint.port <= 0 || endpoint.port > 0xFFFF || endpoint.timeoutMs <= 0 ||
        !ParseAddress(endpoint.probeAddress, probe.sin_addr) ||
        !ParseAddress(endpoint.hostAddress, host.sin_addr)) {
        return false;
    }
    probe.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
    m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Socket < 0) return false;
    // Leaving from the probe network's own address keeps the link off other interfaces.
    if (bind(m_Socket, reinterpret_cast<const sockaddr*>(&host), sizeof host) != 0 ||
        !ConnectWithin(m_Socket, probe, endpoint.timeoutMs)) {
        CloseLocked();
        return false;
    }
    SetTimeouts(m_Socket, endpoint.timeoutMs);
    std::vector<std::uint8_t> request;
    // ntohl gives the address as a plain number, which PutU32 then writes in the frame's byte
    // order.
    PutU32(request, ntohl(probe.sin_addr.s_addr));
    PutU32(request, ntohl(host.sin_addr.s_addr));
    PutU32(request, static_cast<std::uint32_t>(endpoint.timeoutMs));
    std::vector<std::uint8_t> answer;
    // Open already holds m_Lock, so it uses CallLocked; Call would lock again.
    return CallLocked(kOpOpen, request, answer, 0);
}

bool Link::Call(Op op, std::span<const std::uint8_t> request, std::vector<std::uint8_t>& answer,
                std::size_t answerSize) {
    std::lock_guard lock(m_Lock);
    return CallLocked(op, request, answer, answerSize);
}

bool Link::CallLocked(Op op, std::span<const std::uint8_t> request, std::vector<std::uint8_t>& answer,
                      std::size_t answerSize) {
    if (m_Socket < 0 || request.size() > kMaxPayload) return false;
    std::vector<std::uint8_t> frame{op};
    PutU32(frame, static_cast<std::uint32_t>(request.size()));
    frame.insert(frame.end(), request.begin(), request.end());
    std::uint8_t header[kHeaderSize];
    bool done = SendAll(m_Socket, frame.data(), frame.size()) && ReceiveAll(m_Socket, header, sizeof header);
    // Byte 0 of the header is the status and bytes 1 to 4 are the length, which stays 0 if the
    // header never arrived.
    const std::uint32_t length = done ? GetU32(header + 1) : 0;
    // Checked before the buffer is sized, so a garbled length cannot ask for up to 4 GB.
    done = done && length <= kMaxPayload;
    if (done) {
        answer.assign(length, 0);
        done = ReceiveAll(m_Socket, answer.data(), answer.size());
    }
    // A late or partial answer would pair with the next request: the link goes.
    if (!done) {
        CloseLocked();
        return false;
    }
    // The status is judged after the payload has been read. Leaving early on an error status would
    // leave that payload in the stream, to be taken for the next header.
    return header[0] == 0 && (answerSize == kAnyLength || answer.size() == answerSize);
}

namespace {

// Relies on Call having checked the answer's size, as the copy itself has no bound. Returns true
// so that it can close an && chain.
template <std::size_t N>
bool CopyAnswer(const std::vector<std::uint8_t>& answer, std::array<std::uint8_t, N>& record) {
    std::copy(answer.begin(), answer.end(), record.begin());
    return true;
}

// A negative value goes out as its two's complement pattern.
std::vector<std::uint8_t> Int32Payload(int value) {
    std::vector<std::uint8_t> out;
    PutU32(out, static_cast<std::uint32_t>(value));
    return out;
}

}  // namespace

bool Link::Properties(PropertiesRecord& record) {
    std::vector<std::uint8_t> answer;
    return Call(kOpProperties, {}, answer, kPropertiesSize) && CopyAnswer(answer, record);
}

bool Link::LensCount(int& count) {
    std::vector<std::uint8_t> answer;
    if (!Call(kOpLensCount, {}, answer, 4)) return false;
    // Call has made sure of 4 bytes, which GetU32 needs. On failure count keeps its old value.
    count = static_cast<int>(GetU32(answer.data()));
    return true;
}

bool Link::Lens(int numberFromOne, LensRecord& record) {
    std::vector<std::uint8_t> answer;
    return Call(kOpLens, Int32Payload(numberFromOne), answer, kLensSize) && CopyAnswer(answer, record);
}

bool Link::SetActiveLens(int numberFromOne) {
    std::vector<std::uint8_t> answer;
    return Call(kOpActiveLens, Int32Payload(numberFromOne), answer, 0);
}

bool Link::SetAcquisition(int mode, std::uint16_t frequency, std::uint16_t power, std::uint16_t zero) {
    // The payload is 10 bytes: the mode as 4, then three 16-bit values in this order.
    std::vector<std::uint8_t> request = Int32Payload(mode);
    PutU16(request, frequency);
    PutU16(request, power);
    PutU16(request, zero);
    std::vector<std::uint8_t> answer;
    return Call(kOpAcquisition, request, answer, 0);
}

bool Link::SingleMeasurement(MeasurementRecord& record) {
    std::vector<std::uint8_t> answer;
    return Call(kOpMeasurement, {}, answer, kMeasurementSize) && CopyAnswer(answer, record);
}

bool Link::BufferStartMeasuring(int points) {
    std::vector<std::uint8_t> answer;
    return Call(kOpBufferStart, Int32Payload(points), answer, 0);
}

bool Link::StopMeasuring() {
    std::vector<std::uint8_t> answer;
    return Call(kOpStopMeasuring, {}, answer, 0);
}

bool Link::BufferCurrentMeasurementCount(int& count) {
    std::vector<std::uint8_t> answer;
    if (!Call(kOpBufferCount, {}, answer, 4)) return false;
    count = static_cast<int>(GetU32(answer.data()));
    return true;
}

// Reads in chunks of at most kMaxReadRecords; with a limit of 100, a count of 250 would ask for
// 100, 100 and 50. The caller provides room for count records. A failure in a later chunk returns
// 0 although earlier records have been written, so the return value decides what is valid. The
// lock is taken per chunk, and another thread's call may come in between.
int Link::BufferReadMeasurements(MeasurementRecord* records, int first, int count, std::uint32_t mask) {
    if (records == nullptr || first < 0 || count <= 0) return 0;
    int read = 0;
    while (read < count) {
        const std::uint32_t wanted = std::min<std::uint32_t>(kMaxReadRecords, static_cast<std::uint32_t>(count - read));
        std::vector<std::uint8_t> request;
        PutU32(request, static_cast<std::uint32_t>(first + read));
        PutU32(request, wanted);
        PutU32(request, mask);
        std::vector<std::uint8_t> answer;
        if (!Call(kOpBufferRead, request, answer, kAnyLength)) return 0;
        const std::size_t got = answer.size() / kMeasurementSize;
        // A torn record or more than was asked for is no answer to trust.
        if (answer.size() % kMeasurementSize != 0 || got > wanted) return 0;
        for (std::size_t n = 0; n < got; ++n) {
            std::copy_n(answer.begin() + static_cast<std::ptrdiff_t>(n * kMeasurementSize), kMeasurementSize,
                        records[read + static_cast<int>(n)].begin());
        }
        read += static_cast<int>(got);
        // Fewer records than wanted means that no more are to be had now; the count read so far is
        // returned.
        if (got < wanted) break;
    }
    return read;
}

}  // namespace laserprobe
