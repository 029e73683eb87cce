// A scripted pendant behind the HID interface: its nodes, the input reports it delivers,
// the feature reports it was sent, and an unplug switch.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "pendant/core/hid_backend.h"

namespace pendant_test {

class FakeHid final : public pendant::HidBackend {
public:
    // Nodes: one with the input role, one with the display role.
    void Plug(int inputReportLength);
    void Unplug();
    void Deliver(std::vector<std::uint8_t> report);
    void FailFeatureAfter(int reports);

    std::vector<std::vector<std::uint8_t>> Features();
    int Enumerations();
    int OpenHandles();

    std::vector<pendant::HidCollection> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    int Open(const std::string& path) override;
    int Read(int handle, std::uint8_t* buffer, std::size_t length, int timeoutMs) override;
    bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override;
    bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override;
    void Close(int handle) override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool plugged_ = false;
    int inputLength_ = 0;
    std::deque<std::vector<std::uint8_t>> reports_;
    std::vector<std::vector<std::uint8_t>> features_;
    int featuresLeft_ = -1;
    int enumerations_ = 0;
    int nextHandle_ = 1;
    std::vector<int> open_;
};

}  // namespace pendant_test
