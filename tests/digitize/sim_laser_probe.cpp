/*
 * Plays a laser probe for the tests behind a TCP socket on the loopback address. One thread
 * accepts a client at a time, reads framed requests and answers each from the state the test has
 * set up. Step pulses of the simulated card come in through an observer and become measurement
 * records, but only between a buffer start and a stop; the client then asks for their count and
 * reads them in blocks. `lock_` guards the counters, logs and buffer that requests, pulses and the
 * test's getters share.
 */
#include "sim_laser_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "digitize/laser_probe_link.h"

namespace digitizetest {
namespace {

using laserprobe::ReadField;
using laserprobe::WriteField;

// Takes the lowest byte first, whatever the host's byte order: 01 02 00 00 gives 513.
std::uint32_t U32(const std::vector<std::uint8_t>& in, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | in[at + static_cast<std::size_t>(i)];
    return value;
}

std::uint16_t U16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

// TCP may deliver a frame in pieces, so this reads on until `size` bytes are in. A closed
// connection (0) and an error (below 0) both give false; a size of 0 succeeds without reading, as
// a request with no payload needs.
bool ReceiveAll(int socket, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = recv(socket, data, size, 0);
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// An answer is the status byte, the payload size in four bytes with the lowest first, then the
// payload. A null payload of size 0 makes a bare five-byte frame.
bool SendAnswer(int socket, std::uint8_t status, const std::uint8_t* payload, std::size_t size) {
    std::vector<std::uint8_t> frame{status};
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    frame.insert(frame.end(), payload, payload + size);
    // MSG_NOSIGNAL makes a send to a client that has gone fail here instead of ending the test
    // process with SIGPIPE.
    return send(socket, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
}

// Waits for `socket` to be readable, returning early when the probe stops.
bool WaitReadable(int socket, const std::atomic<bool>& stopping) {
    while (!stopping.load()) {
        pollfd waiting{socket, POLLIN, 0};
        // The 20 ms limit bounds how long a stop goes unnoticed on a quiet socket. A hang-up also
        // counts as ready; the read that follows then reports it.
        const int ready = poll(&waiting, 1, 20);
        if (ready > 0) return true;
        if (ready < 0) return false;
    }
    return false;
}

}  // namespace

SimLaserProbe::SimLaserProbe() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname below reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because Serve waits on `listener_` at once.
    thread_ = std::thread([this] { Serve(); });
}

SimLaserProbe::~SimLaserProbe() {
    // The thread must have ended before the listener closes, or it could still be polling a closed
    // descriptor.
    stopping_ = true;
    thread_.join();
    close(listener_);
}

int SimLaserProbe::Opens() const {
    std::lock_guard lock(lock_);
    return opens_;
}

// Returns a copy made under the lock, so a test can walk it while requests go on adding entries.
std::vector<SimAcquisition> SimLaserProbe::Acquisitions() const {
    std::lock_guard lock(lock_);
    return acquisitions_;
}

std::vector<int> SimLaserProbe::ActiveLenses() const {
    std::lock_guard lock(lock_);
    return activeLenses_;
}

int SimLaserProbe::Measurements() const {
    std::lock_guard lock(lock_);
    return measurements_;
}

std::vector<int> SimLaserProbe::BufferStarts() const {
    std::lock_guard lock(lock_);
    return bufferStarts_;
}

int SimLaserProbe::Pulses() const {
    std::lock_guard lock(lock_);
    return pulses_;
}

void SimLaserProbe::WireTo(cardsim::SimCard& card, int line) {
    card.SetStepObserver([this, line](std::uint8_t bits, const cardsim::StepPositions& positions) {
        if ((bits >> line & 1) != 0) Pulse(positions);
    });
}

void SimLaserProbe::Unwire(cardsim::SimCard& card) { card.SetStepObserver(nullptr); }

void SimLaserProbe::Pulse(const cardsim::StepPositions& positions) {
    std::lock_guard lock(lock_);
    // Pulses outside a buffered line leave no trace, not even in the counter.
    if (!buffering_) return;
    ++pulses_;
    ++seen_;
    const int mask = counterBits == 16 ? 0xFFFF : 0xFF;
    // Wraps at the counter's width: with 8 bits, 255 is followed by 0.
    counter_ = (counter_ + 1) & mask;
    // Drops the record after the counter has moved on, so the reader sees a gap. With `dropEvery`
    // 3 and a counter starting from 0, six pulses leave records 1, 2, 4 and 5, while `pulses_`
    // still grows by six.
    if (const int every = dropEvery.load(); every > 0 && seen_ % every == 0) return;
    laserprobe::MeasurementRecord record{};
    WriteField<std::uint16_t>(record, laserprobe::kCounterAt, static_cast<std::uint16_t>(counter_));
    WriteField<float>(record, laserprobe::kDistanceAt, triggeredDistance(positions));
    WriteField<std::uint16_t>(record, laserprobe::kSignalAt, signal);
    buffer_.emplace_back(record.begin(), record.end());
}

// A second client waits in the listen queue until the first connection ends.
void SimLaserProbe::Serve() {
    while (WaitReadable(listener_, stopping_)) {
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        Answer(connection);
        close(connection);
    }
}

// Returning ends the connection, which Serve then closes. That happens on a stop, a broken or
// oversized frame, or a failed send, but not on a request refused with status 1.
void SimLaserProbe::Answer(int socket) {
    while (WaitReadable(socket, stopping_)) {
        std::uint8_t header[5];
        if (!ReceiveAll(socket, header, sizeof header)) return;
        std::vector<std::uint8_t> length{header + 1, header + 5};
        std::vector<std::uint8_t> request(U32(length, 0));
        if (request.size() > laserprobe::kMaxPayload || !ReceiveAll(socket, request.data(), request.size())) return;
        // The request has been read whole by now, so the next one still starts on a frame
        // boundary; the client just gets no answer.
        if (silent.load()) continue;
        // Refuses before Handle, so the request changes no count, log or buffer.
        if (badStatus.load()) {
            if (!SendAnswer(socket, 1, nullptr, 0)) return;
            continue;
        }
        if (!Handle(socket, header[0], request)) return;
    }
}

bool SimLaserProbe::Handle(int socket, std::uint8_t op, const std::vector<std::uint8_t>& request) {
    // Held for the whole request, sending included, so no pulse can add a record halfway through
    // an answer.
    std::lock_guard lock(lock_);
    switch (op) {
    case laserprobe::kOpOpen:
        // Counts the attempt even when a payload of the wrong size gets it refused.
        ++opens_;
        return SendAnswer(socket, request.size() == 12 ? 0 : 1, nullptr, 0);
    case laserprobe::kOpProperties: {
        laserprobe::PropertiesRecord record{};
        WriteField<std::uint16_t>(record, laserprobe::kMaxFrequencyAt, static_cast<std::uint16_t>(maxFrequency));
        return SendAnswer(socket, 0, record.data(), record.size());
    }
    case laserprobe::kOpLensCount: {
        const std::uint32_t count = static_cast<std::uint32_t>(lenses.size());
        std::uint8_t bytes[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                 static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
        return SendAnswer(socket, 0, bytes, sizeof bytes);
    }
    case laserprobe::kOpLens: {
        const int number = static_cast<int>(U32(request, 0));
        // Lens numbers start at 1: with two lenses, 1 and 2 are answered from indexes 0 and 1,
        // while 0 and 3 are refused.
        if (number < 1 || number > static_cast<int>(lenses.size())) return SendAnswer(socket, 1, nullptr, 0);
        const SimLens& lens = lenses[static_cast<std::size_t>(number - 1)];
        laserprobe::LensRecord record{};
        WriteField<std::int16_t>(record, laserprobe::kNominalRangeAt, static_cast<std::int16_t>(lens.nominalRangeMm));
        WriteField<float>(record, laserprobe::kRangeStartAt, lens.rangeStart);
        WriteField<float>(record, laserprobe::kRangeEndAt, lens.rangeEnd);
        return SendAnswer(socket, 0, record.data(), record.size());
    }
    case laserprobe::kOpActiveLens:
        activeLenses_.push_back(static_cast<int>(U32(request, 0)));
        return SendAnswer(socket, 0, nullptr, 0);
    case laserprobe::kOpAcquisition:
        acquisitions_.push_back({static_cast<int>(U32(request, 0)), U16(request, 4), U16(request, 6), U16(request, 8)});
        return SendAnswer(socket, 0, nullptr, 0);
    case laserprobe::kOpMeasurement: {
        ++measurements_;
        // A single measurement carries only the distance, with its other fields zero, and touches
        // neither the counter nor the buffer.
        laserprobe::MeasurementRecord record{};
        WriteField<float>(record, laserprobe::kDistanceAt, distance());
        return SendAnswer(socket, 0, record.data(), record.size());
    }
    case laserprobe::kOpBufferStart: {
        bufferStarts_.push_back(static_cast<int>(U32(request, 0)));
        buffer_.clear();
        // Dropping counts from each line's own first pulse, whereas `counter_` runs on from line
        // to line.
        seen_ = 0;
        buffering_ = true;
        // A measurement the probe took before the line's first pulse.
        if (linesWithExtra.load() > 0) {
            // One extra record per buffer start until the number set is used up. It advances the
            // counter but not `pulses_` or `seen_`, so with nothing dropped a line of 10 pulses
            // ends with 11 records, the first with distance and signal zero.
            --linesWithExtra;
            const int mask = counterBits == 16 ? 0xFFFF : 0xFF;
            counter_ = (counter_ + 1) & mask;
            laserprobe::MeasurementRecord record{};
            WriteField<std::uint16_t>(record, laserprobe::kCounterAt, static_cast<std::uint16_t>(counter_));
            buffer_.emplace_back(record.begin(), record.end());
        }
        return SendAnswer(socket, 0, nullptr, 0);
    }
    case laserprobe::kOpStopMeasuring:
        // Keeps the records, so they can be counted and read after the stop, until the next buffer
        // start clears them.
        buffering_ = false;
        return SendAnswer(socket, 0, nullptr, 0);
    case laserprobe::kOpBufferCount: {
        const std::uint32_t count = static_cast<std::uint32_t>(buffer_.size());
        std::uint8_t bytes[4] = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                                 static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
        return SendAnswer(socket, 0, bytes, sizeof bytes);
    }
    case laserprobe::kOpBufferRead: {
        if (request.size() != 12 || readFails.load()) return SendAnswer(socket, 1, nullptr, 0);
        const std::size_t first = U32(request, 0);
        // Caps one answer's size; a client wanting more has to ask again from a later `first`.
        const std::size_t wanted = std::min<std::size_t>(U32(request, 4), laserprobe::kMaxReadRecords);
        std::vector<std::uint8_t> payload;
        // Gives what there is: of 10 records, 5 wanted from 8 returns records 8 and 9. A `first`
        // past the end gives an empty payload with status 0.
        for (std::size_t n = first; n < buffer_.size() && n < first + wanted; ++n) {
            payload.insert(payload.end(), buffer_[n].begin(), buffer_[n].end());
        }
        return SendAnswer(socket, 0, payload.data(), payload.size());
    }
    default:
        return SendAnswer(socket, 1, nullptr, 0);
    }
}

}  // namespace digitizetest
