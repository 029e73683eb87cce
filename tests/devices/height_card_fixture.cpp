// The height loops' card fixture.
#include "height_card_fixture.h"

#include "data/settings/settings.h"
#include "data/state/run_state.h"
#include "devices/height_control_state.h"
#include "height_fixture.h"
#include "interp/motion_codes.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/interrupt_lock.h"

namespace heighttest {
namespace {

// Lets the height loops run against the simulated card by replacing their pause with a function
// that moves the card clock on. That function is static, so it finds the running test through this
// pointer, which SetUp sets and TearDown clears. A test can change inputs at each pause and
// afterwards measure the step pulses the card logged.
HeightCardTest* g_heightCard = nullptr;
// Serves both as the bit number in a tick's stepBits and as the index into the card's lines.
constexpr int kHeightLine = 2;
constexpr int kLongMoveSteps = 4'000'000;
constexpr int kLongMoveRate = 4000;

}  // namespace

// For 110 V this gives 141.25 / 5000 * 4,000,000 = 113,000 Hz; 0 V is 25,000 Hz, not silence.
double TorchHz(double volts) { return (volts + 31.25) / 5000.0 * 4'000'000.0; }

void HeightCardTest::SetUp() {
    e2etest::RingRunTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the block and the card are used.
    if (HasFatalFailure()) return;
    ResetHeightControlState();
    services_ = new platform::ScopedOperatorServices(nullptr, &view_, nullptr);
    AppDriverSharedMemory* block = g_SharedMemory;
    Store(block, shm::HeightAxis, kHeightAxis);
    Store(block, shm::HeightHold, 1);
    g_StepsPerUnit[kHeightAxis] = kHeightStepsPerUnit;
    // The counters as "THC=" leaves them: counter 1 fed from the outside input, both
    // running freely.
    Store(block, shm::FreqCountersEnabled, 1);
    ASSERT_EQ(g_DriverLink.SetupCardRegisters(), 1);
    ASSERT_EQ(g_DriverLink.StartFrequencyCounters(), 1);
    // The pointer has to be set before the first pause, because PauseOnCard uses it unchecked. The
    // five pauses below already count, so pauses_ stands at 5 when the test body begins.
    g_heightCard = this;
    g_HeightLoopPause = PauseOnCard;
    PassCardTime(0.005);
}

void HeightCardTest::TearDown() {
    g_HeightLoopPause = nullptr;
    g_heightCard = nullptr;
    ResetHeightControlState();
    // TearDown also runs after a SetUp that stopped early; services_ is then still null, which
    // delete accepts.
    delete services_;
    e2etest::RingRunTest::TearDown();
}

void HeightCardTest::StartLongMove() {
    Move(interp::kCodeG1, {kLongMoveSteps, 0, 0}, kLongMoveRate);
    // The end marker releases the move, which the planner holds while nothing follows.
    QueueEndMarker(DisplayWritePosition());
    RunUnderInterruptLock([] { Store(g_SharedMemory, shm::QueueRunFlag, 1); });
    PassCardTime(0.05);
}

// The callback sees the number of pauses already finished, starting at 0, and its input changes
// take effect in the millisecond that follows. Two card steps make up that millisecond.
void HeightCardTest::PauseOnCard() {
    HeightCardTest* self = g_heightCard;
    if (self->onPause_) self->onPause_(self->pauses_);
    ++self->pauses_;
    self->AdvanceCard();
    self->AdvanceCard();
}

void HeightCardTest::PassCardTime(double seconds) {
    // Adding 0.5 rounds to the nearest millisecond, so a product just under 5 still gives five
    // pauses.
    for (int ms = 0; ms < static_cast<int>(seconds * 1000.0 + 0.5); ++ms) PauseOnCard();
}

std::vector<double> HeightCardTest::HeightPulseSeconds() const {
    // Earlier ticks come first and the card's current log is appended, which keeps the times in
    // ascending order.
    std::vector<cardsim::ExecutedTick> ticks = ticks_;
    const std::vector<cardsim::ExecutedTick> recent = card_->TickLog();
    ticks.insert(ticks.end(), recent.begin(), recent.end());
    std::vector<double> seconds;
    for (const cardsim::ExecutedTick& tick : ticks) {
        if ((tick.stepBits & (1u << kHeightLine)) != 0) {
            seconds.push_back(static_cast<double>(tick.startPs) / cardsim::kPsPerSecond);
        }
    }
    return seconds;
}

std::int64_t HeightCardTest::HeightLinePosition() const { return card_->State().lines[kHeightLine].position; }

double HeightCardTest::MeanPulsePeriodTicks(std::size_t from) const {
    const std::vector<double> times = HeightPulseSeconds();
    // A period needs two pulses from `from` on; with fewer the result is 0. With five pulses and
    // `from` 1, the span from times[1] to times[4] is divided by 3.
    if (times.size() < from + 2) return 0.0;
    return (times.back() - times[from]) / static_cast<double>(times.size() - 1 - from) * e2etest::kTickClock;
}

}  // namespace heighttest
