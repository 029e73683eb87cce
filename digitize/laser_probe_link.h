// The controller's link to the laser distance probe: one TCP connection, one request and
// one answer per probe operation.
//
// Wire format (every integer little-endian):
//   request: op (1 byte), payload length (uint32), payload
//   answer:  status (1 byte, 0 = done), payload length (uint32), payload
// Operations and their payloads (request -> answer):
//   1 open             probe address, host address (uint32 each, host order),
//                      time-out in ms (uint32) -> nothing
//   2 properties       nothing -> the 131-byte properties record
//   3 lens count       nothing -> int32
//   4 lens             lens number from 1 (int32) -> the 256-byte lens record
//   5 active lens      lens number from 1 (int32) -> nothing
//   6 acquisition      mode (int32), frequency, power, zero (uint16 each) -> nothing
//   7 one measurement  nothing -> the 128-byte measurement record
//   8 buffer start     measurements to buffer (int32) -> nothing; from here the probe
//                      buffers one measurement per trigger pulse
//   9 stop measuring   nothing -> nothing
//  10 buffer count     nothing -> the number of buffered measurements (int32)
//  11 buffer read      first (uint32), count (uint32), field mask (uint32) -> the
//                      buffered records from `first`, 128 bytes each, at most `count` and
//                      at most kMaxReadRecords of them (fewer when the buffer holds fewer)
// An answer with a non-zero status, a wrong length, a time-out or a closed socket fails
// the call; the link is then closed and every later call fails at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "digitize/laser_probe_records.h"

namespace laserprobe {

enum Op : std::uint8_t {
    kOpOpen = 1,
    kOpProperties = 2,
    kOpLensCount = 3,
    kOpLens = 4,
    kOpActiveLens = 5,
    kOpAcquisition = 6,
    kOpMeasurement = 7,
    kOpBufferStart = 8,
    kOpStopMeasuring = 9,
    kOpBufferCount = 10,
    kOpBufferRead = 11,
};

// Longest payload either side accepts; anything longer breaks the link.
inline constexpr std::uint32_t kMaxPayload = 4096;
inline constexpr int kDefaultTimeoutMs = 10000;
// Records one buffer read request brings back; a longer read is several requests.
inline constexpr std::uint32_t kMaxReadRecords = kMaxPayload / kMeasurementSize;
// Answer size that accepts any length up to kMaxPayload.
inline constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);

// Where the probe is: its address and port, and the controller's own address on the
// probe's network (the connection leaves from it).
struct Endpoint {
    std::string probeAddress;
    std::string hostAddress;
    int port = 0;
    int timeoutMs = kDefaultTimeoutMs;
};

// Calls are serialised: any thread may call, one at a time reaches the probe.
class Link {
public:
    Link() = default;
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Connects and sends the open request; false (nothing left open) on any failure.
    bool Open(const Endpoint& endpoint);
    void Close();
    bool IsOpen() const;

    bool Properties(PropertiesRecord& record);
    bool LensCount(int& count);
    bool Lens(int numberFromOne, LensRecord& record);
    bool SetActiveLens(int numberFromOne);
    bool SetAcquisition(int mode, std::uint16_t frequency, std::uint16_t power, std::uint16_t zero);
    bool SingleMeasurement(MeasurementRecord& record);
    // Buffered measuring for raster lines: one measurement per trigger pulse.
    bool BufferStartMeasuring(int points);
    bool StopMeasuring();
    bool BufferCurrentMeasurementCount(int& count);
    // Copies up to `count` buffered records from `first` into `records`; the number read,
    // 0 on any failure.
    int BufferReadMeasurements(MeasurementRecord* records, int first, int count, std::uint32_t mask);

    // One request and its answer; the answer's payload must be `answerSize` bytes long
    // (any length for kAnyLength).
    bool Call(Op op, std::span<const std::uint8_t> request, std::vector<std::uint8_t>& answer,
              std::size_t answerSize);

private:
    bool CallLocked(Op op, std::span<const std::uint8_t> request, std::vector<std::uint8_t>& answer,
                    std::size_t answerSize);
    void CloseLocked();

    mutable std::mutex m_Lock;
    int m_Socket = -1;
};

}  // namespace laserprobe
