// A laser probe on a loopback socket that speaks the probe link: properties, lenses,
// acquisition values and single measurements, with faults on demand. One connection at a
// time, served on its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace digitizetest {

struct SimLens {
    int nominalRangeMm;
    float rangeStart;
    float rangeEnd;
};

struct SimAcquisition {
    int mode;
    int frequency;
    int power;
    int zero;
};

class SimLaserProbe {
public:
    SimLaserProbe();
    ~SimLaserProbe();

    int Port() const { return port_; }

    // What the probe reports; set before the controller connects.
    int maxFrequency = 3000;
    std::vector<SimLens> lenses{{25, 5.0f, 30.0f}};
    // The distance each single measurement reads.
    std::function<float()> distance = [] { return 12.5f; };
    // Faults: accept connections but never answer; answer every request with a bad status.
    std::atomic<bool> silent{false};
    std::atomic<bool> badStatus{false};

    // What the controller asked, in order.
    int Opens() const;
    std::vector<SimAcquisition> Acquisitions() const;
    std::vector<int> ActiveLenses() const;
    int Measurements() const;

private:
    void Serve();
    void Answer(int socket);
    bool Handle(int socket, std::uint8_t op, const std::vector<std::uint8_t>& request);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    int opens_ = 0;
    int measurements_ = 0;
    std::vector<SimAcquisition> acquisitions_;
    std::vector<int> activeLenses_;
    std::thread thread_;
};

}  // namespace digitizetest
