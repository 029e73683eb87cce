// The few HID operations the pendant libraries need, behind one interface so that the
// libraries run against a scripted device in tests and against hidraw otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pendant {

// One HID node of the wanted vendor and product. Lengths count the report id byte, as
// the device's capabilities state them; 0 when the node has no report of that kind.
struct HidCollection {
    std::string path;
    int inputReportLength = 0;
    int featureReportLength = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual std::vector<HidCollection> Enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Returns a handle, or a negative value when the node cannot be opened.
    virtual int Open(const std::string& path) = 0;
    // Bytes read (report id first), 0 when nothing came within timeoutMs, -1 on failure.
    virtual int Read(int handle, std::uint8_t* buffer, std::size_t length, int timeoutMs) = 0;
    virtual bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) = 0;
    virtual bool GetFeature(int handle, std::uint8_t* report, std::size_t length) = 0;
    virtual void Close(int handle) = 0;
};

// The hidraw backend, one per process.
HidBackend& DefaultHidBackend();

}  // namespace pendant
