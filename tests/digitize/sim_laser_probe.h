// A laser probe on a loopback socket that speaks the probe link: properties, lenses,
// acquisition values, single measurements and buffered measuring, with faults on demand.
// One connection at a time, served on its own thread. Wired to a simulated card, it
// buffers one measurement per pulse of the card's trigger line while buffering is on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cardsim/sim_card.h"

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

    // Buffered measuring: the distance at the card's step positions when the trigger
    // pulsed, the width of the measurement counter (8 or 16 bits), and the signal (x 1024).
    std::function<float(const cardsim::StepPositions& positions)> triggeredDistance =
        [](const cardsim::StepPositions&) { return 12.5f; };
    int counterBits = 8;
    std::uint16_t signal = 1024;
    // Faults of buffered lines: the next `linesWithExtra` lines buffer one measurement more
    // (before the first pulse); every `dropEvery`-th measurement is lost (its counter value
    // skipped); a read hands over nothing.
    std::atomic<int> linesWithExtra{0};
    std::atomic<int> dropEvery{0};
    std::atomic<bool> readFails{false};
    // Listens to `line` of `card`'s step outputs; the card must outlive the wiring (call
    // Unwire first).
    void WireTo(cardsim::SimCard& card, int line);
    void Unwire(cardsim::SimCard& card);

    // What the controller asked, in order.
    int Opens() const;
    std::vector<SimAcquisition> Acquisitions() const;
    std::vector<int> ActiveLenses() const;
    int Measurements() const;
    // Buffer start requests with their point counts, and pulses seen while buffering.
    std::vector<int> BufferStarts() const;
    int Pulses() const;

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
    void Pulse(const cardsim::StepPositions& positions);
    bool buffering_ = false;
    int counter_ = 0;
    int pulses_ = 0;
    int seen_ = 0;
    std::vector<int> bufferStarts_;
    std::vector<std::vector<std::uint8_t>> buffer_;
    std::thread thread_;
};

}  // namespace digitizetest
