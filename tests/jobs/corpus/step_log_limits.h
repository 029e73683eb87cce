// The card's executed ticks held against each axis's configured velocity and
// acceleration, tick by tick, as a job runs.
//
// The card shows a speed only as a whole tick period, and the engine rounds that period
// to the nearest one (up where that would pass the move's ceiling): a tick of period p ran
// an engine speed s with p - 1 < clock / s <= p + 1/2. The checks take
// the most the engine's speed may have been (for a rate) or the least it may have changed
// (for a change), so they hold to the limits without a tolerance for the period's counts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/cardsim/sim_card.h"

namespace corpustest {

struct AxisLimits {
    int stepLine = -1;        // the card's step line of the axis
    double stepsPerS = 0.0;   // the configured velocity
    double stepsPerS2 = 0.0;  // the configured acceleration
};

// The limits the loaded settings give the first `axes` axes, in steps: the velocity, the
// higher of the rapid and feed accelerations, and the step line from the axis's mask.
std::vector<AxisLimits> LoadedAxisLimits(int axes);

class StepLogLimits {
public:
    explicit StepLogLimits(std::vector<AxisLimits> axes);

    // The next ticks the card executed, in order.
    void Take(const std::vector<cardsim::ExecutedTick>& ticks);

    // The highest share of its limit any check reached (1.0 is at the limit).
    double WorstRateShare() const { return worstRate_; }
    double WorstChangeShare() const { return worstChange_; }
    std::int64_t StepTicks() const { return stepTicks_; }
    // The first few checks that failed, as text; empty when none did.
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    void CheckTickRate(const cardsim::ExecutedTick& tick);
    void CheckChange(const cardsim::ExecutedTick& before, const cardsim::ExecutedTick& tick);
    void CheckAxisWindows(const cardsim::ExecutedTick& tick);
    void Fault(const std::string& text);

    std::vector<AxisLimits> axes_;
    std::vector<std::deque<std::int64_t>> pulses_;  // each axis's newest pulse times
    bool havePrevious_ = false;
    cardsim::ExecutedTick previous_{};
    double worstRate_ = 0.0;
    double worstChange_ = 0.0;
    std::int64_t stepTicks_ = 0;
    std::vector<std::string> faults_;
};

}  // namespace corpustest
