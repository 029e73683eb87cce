// The height loops on the simulated card: the real engine behind the card link, the card
// clock run by hand, the loops' 1 ms pauses turned into 1 ms of card time with every
// interrupt served, and a long feed move on axis 0 for the engine to follow the height
// axis (2, at 200 steps per unit) beside.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "../motion/e2e/ring_run_fixture.h"
#include "platform/recording_services.h"

namespace heighttest {

class HeightCardTest : public e2etest::RingRunTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a move of axis 0 long enough for any test and starts the run.
    void StartLongMove();
    // Card time in 1 ms pauses, as the loops take them.
    void PassCardTime(double seconds);
    // Times (card seconds) of the height axis's step pulses so far, and its position on
    // the card.
    std::vector<double> HeightPulseSeconds() const;
    std::int64_t HeightLinePosition() const;
    // The average period in TickClock ticks between the height pulses from `from` on.
    double MeanPulsePeriodTicks(std::size_t from) const;

    // Called at every pause before the card moves on (tests change the inputs there).
    std::function<void(int pause)> onPause_;
    int pauses_ = 0;
    platform::RecordingViewPost view_;

    // The pause the fixture gives the loops.
    static void PauseOnCard();

private:
    platform::ScopedOperatorServices* services_ = nullptr;
};

// The input frequency that reads `volts` on the torch path (5000 V per unit ratio,
// less 31.25 V).
double TorchHz(double volts);

}  // namespace heighttest
