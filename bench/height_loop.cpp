// Benchmark: the height-control loop's work.
//
// BM_CycleReadingToWords: one torch cycle from a finished reading to the height words
// written (the range and deadband checks, the feed table, the jog target under the
// interrupt lock), on a block without a card; readings alternate between 15 V over and
// 15 V under the target, so every cycle turns the axis. Median and 99th percentile of
// the single cycles, in microseconds.
//
// BM_AdReadingOnCard: one A/D reading ("THCDIV=" B1) through the engine's handshake on the
// simulated card with its clock on wall time and the toolkit's interrupt thread, while a
// long move runs; its median against two interrupt periods and 2 ms.
//
// BM_AdChangeToReversal: the whole road on the simulated card with its clock on wall time
// and the toolkit's interrupt thread: the torch loop's thread reads the card A/D through
// the engine's handshake while the move runs; the converter's input is
// switched from 10 V over the target to 10 V under it, and the time until the engine
// steps the height axis up is taken (the card's queue of ticks comes on top before the
// step line moves; it is reported beside it). Printed with the measured interrupt period
// and the bound of two interrupt periods and 2 ms, and split into its four legs (medians):
// until the engine pulls the convert line low for the conversion that sees the change,
// from there until the engine latches that conversion, from there until the loop has
// written the height words, and from there until the engine steps. The latch comes at
// the engine step after the one that started the conversion, and the step at the engine
// step after the words; the handshake starts one conversion per two engine steps, so a
// change waits up to two more interrupt periods for its conversion to start.
// The argument is the card's ticks per interrupt ("L920" I): 30, the card's own, and 10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "files/settings_file/ini_finish_devices.h"
#include "data/state/run_state.h"
#include "files/user_data/state.h"
#include "devices/height_control_state.h"
#include "devices/height_threads.h"
#include "devices/thc_control.h"
#include "devices/thc_voltage_readers.h"
#include "interp/motion_codes.h"
#include "motion/cardlink/card_link.h"
#include "motion/display/display_queue.h"
#include "motion/motion_queue.h"
#include "motion/feed_rate.h"
#include "motion/move_segment.h"
#include "motion/move_target.h"
#include "motion/planner_mode.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"
#include "platform/interrupt_lock.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeightAxis = 2;
constexpr float kStepsPerUnit = 200.0f;
constexpr float kTarget = 110.0f;
// The engine's command that sets the card's loop parameters ("L920").
constexpr int kLoopParametersCommand = 10;
constexpr std::int32_t kAdLineLow = 2;
constexpr std::int32_t kAdValueReady = 4;

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

// "THC=A2 F20", "THCVEL=F50 V5", "THCVEL=F1000 V10", target 110 V, corrections on.
void TorchSettings(AppDriverSharedMemory* block) {
    ThcMaterialRecord& thc = g_ActiveThcConfig;
    thc.ThcEnabled = thc.ThcPanelWanted = thc.ThcOn = thc.TorchOn = 1;
    thc.MinVoltage = 20.0f;
    thc.MaxVoltage = 350.0f;
    thc.Deadband = 0.1f;
    thc.TargetVoltage = kTarget;
    thc.HeightFeed = 20.0f;
    thc.AdcSamples = 1;
    thc.AdcScale = 20.0f;
    const float feeds[] = {20.0f, 50.0f, 1000.0f};
    const float thresholds[] = {0.0f, 5.0f, 10.0f};
    for (int i = 0; i < 3; ++i) {
        thc.StepFeed[i] = feeds[i];
        thc.StepThreshold[i] = thresholds[i];
    }
    thc.StepCount = 3;
    g_StepsPerUnit[kHeightAxis] = kStepsPerUnit;
    Store(block, shm::HeightAxis, kHeightAxis);
    DeriveHeightFeedPeriods(block);
}

void BM_CycleReadingToWords(benchmark::State& state) {
    ResetAppState();
    ResetMotionState();
    ResetHeightControlState();
    auto* block = new AppDriverSharedMemory{};
    g_SharedMemory = block;
    Store(block, shm::TickClock, 1'093'984);
    Store(block, shm::AxisCount, 3);
    TorchSettings(block);
    ThcLoopState loop;
    std::vector<double> cycles;
    cycles.reserve(1 << 20);
    bool over = true;
    for (auto _ : state) {
        const float reading = over ? kTarget + 15.0f : kTarget - 15.0f;
        over = !over;
        const auto start = Clock::now();
        ThcUseReading(loop, reading);
        const auto end = Clock::now();
        if (cycles.size() < cycles.capacity()) {
            cycles.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    state.counters["median_us"] = Percentile(cycles, 0.5);
    state.counters["p99_us"] = Percentile(cycles, 0.99);
    g_SharedMemory = nullptr;
    delete block;
    ResetHeightControlState();
    ResetMotionState();
    ResetAppState();
}
BENCHMARK(BM_CycleReadingToWords);

// The card link brought up on the simulated card, three axes on step lines 0 to 2, as the
// end-to-end tests have it, but with the card clock on wall time.
class CardMachine {
public:
    CardMachine() {
        ResetAppState();
        ResetMotionState();
        ResetPlannerMode();
        ResetMoveTarget();
        ResetCardLinkState();
        ResetHeightControlState();
        cardkit::ResetToolkit();
        setenv(cardsim::kSimCardVariable, "1", 1);
        cardkit::OpenOptions options;
        options.pluginFolder = MORVEX_BIN_DIR;
        g_DriverLink.SetToolkitOptions(options);
        g_MotionQueueLength = 500;
        ok_ = g_DriverLink.Open(false) == motion::kOpenCard && g_DriverLink.CheckVersion() == 1 &&
              g_DriverLink.AllocSharedMemory() == 1 && g_DriverLink.AllocMotionQueue() == 1;
        if (!ok_) return;
        AppDriverSharedMemory* block = g_SharedMemory;
        Store(block, shm::FreqCountersEnabled, 0);
        Store(block, shm::AdInputEnabled, 1);
        ok_ = g_DriverLink.SetupCardRegisters() == 1 && g_DriverLink.SetupPortAddresses() == 1;
        card_ = cardkit::SimulatedCard();
        if (!ok_ || card_ == nullptr) return;
        SetUpAxes(block);
        TorchSettings(block);
        Store(block, shm::HeightHold, 1);
        ok_ = g_DriverLink.ResetCard() == 2 && g_DriverLink.ResetEngineState() == 1 &&
              g_DriverLink.EnableInterrupt() == 1 && g_DriverLink.StartCardInterrupt() == 1;
        ResetMotionQueue();
        // The first engine step unmasks the card's interrupt; the interrupt thread serves
        // the rest.
        ok_ = ok_ && g_DriverLink.SimulateInterrupt() == 1;
    }
    ~CardMachine() {
        g_AppRunning = 0;
        StopHeightControlThreads(std::chrono::seconds(5));
        g_DriverLink.DisableInterrupt();
        ResetCardLinkState();
        ResetHeightControlState();
        ResetMotionState();
        ResetAppState();
        cardkit::ResetToolkit();
        unsetenv(cardsim::kSimCardVariable);
        g_AppRunning = 1;
    }

    bool Ok() const { return ok_; }
    cardsim::SimCard* Card() const { return card_; }

    // Axis 0 moves on for far longer than the benchmark runs; the card raises its interrupt
    // every `ticksPerInterrupt` ticks from the move's start.
    void StartLongMove(int ticksPerInterrupt = 0) {
        if (ticksPerInterrupt > 0) {
            QueueCommandRecord(kLoopParametersCommand, 0, 0, 0, ticksPerInterrupt, 0, 0);
        }
        g_StepDelta[0] = 4'000'000;
        g_AxisMoveSpeed[0] = g_AxisFeedRate[0] = 4000;
        g_MoveKind = interp::kCodeG1;
        QueueLinearMove(DisplayWritePosition());
        QueueEndMarker(DisplayWritePosition());
        RunUnderInterruptLock([] { Store(g_SharedMemory, shm::QueueRunFlag, 1); });
    }

private:
    static void SetUpAxes(AppDriverSharedMemory* block) {
        Store(block, shm::MotionQueueLength, 500);
        Store(block, shm::TickClock, 1'093'984);
        Store(block, shm::AxisCount, 3);
        Store(block, shm::MaxSpeedStep, std::uint16_t{50});
        Store(block, shm::LoopsPerInterrupt, 50);
        Store(block, shm::OutputImage, 0x04000001);
        Store(block, shm::OutputRegister, 0x04000001);
        Store(block, shm::IdleAndMask, -1);
        Store(block, shm::RunAndMask, -1);
        Store(block, shm::FeedOverride, std::uint16_t{0xFFFF});
        Store(block, shm::KnifeAxis, -1);
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            Store(block, shm::SlaveMaster, axis, -1);
            Store(block, shm::MasterSlave, axis, -1);
            g_AxisJumpSpeed[axis] = 20;
            g_CornerFactor[axis] = 1.0f;
            g_AxisCornerSpeed[axis] = 50;
        }
        for (int axis = 0; axis < 3; ++axis) {
            Store(block, shm::AxisStepMask, axis, 1 << axis);
            Store(block, shm::AxisDirMask, axis, 1 << axis);
            g_AxisAccel[axis] = 200'000;
            g_StepsPerUnit[axis] = kStepsPerUnit;
            g_AxisVelocity[axis] = 16'000.0f * 60.0f / kStepsPerUnit;
        }
        g_MatchThreshold = 0.98f;
        g_PlannerVariant = 2;
        g_PlannerMode = motion::kPlannerIterative;
        g_MoveTarget[motion::kTargetDwell] = 1e8f;
    }

    bool ok_ = false;
    cardsim::SimCard* card_ = nullptr;
};

std::int32_t EngineHeight() { return LockedLoad(g_SharedMemory, shm::AxisPosition, kHeightAxis); }

// Waits until `done` or `limit` passed; false on the limit.
template <class Done>
bool PollUntil(Done done, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    return true;
}

// The converter's input that reads `volts` at "THCDIV=M20".
double AdInput(float volts) { return volts / 20.0; }

// Interrupts the card delivered from `interrupts` on, over the wall time since `from`.
double InterruptPeriodMs(cardsim::SimCard* card, std::uint64_t interrupts, Clock::time_point from) {
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    const std::uint64_t delivered = card->State().interruptsDelivered - interrupts;
    return delivered > 0 ? seconds * 1000.0 / static_cast<double>(delivered) : 0.0;
}

// One A/D reading through the engine's handshake, taken on the benchmark's thread while
// the move runs: the Part's own figure for the reading.
void BM_AdReadingOnCard(benchmark::State& state) {
    CardMachine machine;
    if (!machine.Ok()) {
        state.SkipWithError("the simulated card did not come up");
        return;
    }
    cardsim::SimCard* card = machine.Card();
    card->SetAdVoltage(AdInput(kTarget));
    machine.StartLongMove();
    std::vector<double> reads;
    const std::uint64_t interrupts = card->State().interruptsDelivered;
    const auto from = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        const std::optional<float> volts = ReadThcVoltageAdc();
        reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!volts) {
            state.SkipWithError("a reading timed out");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double periodMs = InterruptPeriodMs(card, interrupts, from);
    state.counters["interrupt_period_ms"] = periodMs;
    state.counters["bound_ms"] = 2.0 * periodMs + 2.0;
    state.counters["read_median_ms"] = Percentile(reads, 0.5);
    state.counters["read_max_ms"] = Percentile(reads, 1.0);
}
BENCHMARK(BM_AdReadingOnCard)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

std::int32_t HeightTargetWord() { return LockedLoad(g_SharedMemory, shm::HeightTarget); }

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The times the handshake word became each of the engine's two answers after a change,
// and from them the conversion that led to the reversal: the last latch before the
// height words changed and the last line-low before that latch.
class HandshakeWatch {
public:
    void Start() {
        seen_ = Load(g_SharedMemory, shm::AdHandshake);
        lows_.clear();
        latches_.clear();
    }
    void Poll() {
        const std::int32_t now = Load(g_SharedMemory, shm::AdHandshake);
        if (now == seen_) return;
        seen_ = now;
        if (now == kAdLineLow) lows_.push_back(Clock::now());
        if (now == kAdValueReady) latches_.push_back(Clock::now());
    }
    // The conversion's line-low and latch before `words`; false when either was missed.
    bool ConversionBefore(Clock::time_point words, Clock::time_point& low, Clock::time_point& latch) const {
        auto latchIt = std::find_if(latches_.rbegin(), latches_.rend(), [&](auto t) { return t <= words; });
        if (latchIt == latches_.rend()) return false;
        auto lowIt = std::find_if(lows_.rbegin(), lows_.rend(), [&](auto t) { return t <= *latchIt; });
        if (lowIt == lows_.rend()) return false;
        latch = *latchIt;
        low = *lowIt;
        return true;
    }

private:
    std::int32_t seen_ = 0;
    std::vector<Clock::time_point> lows_;
    std::vector<Clock::time_point> latches_;
};

void BM_AdChangeToReversal(benchmark::State& state) {
    CardMachine machine;
    if (!machine.Ok()) {
        state.SkipWithError("the simulated card did not come up");
        return;
    }
    cardsim::SimCard* card = machine.Card();
    card->SetAdVoltage(AdInput(kTarget + 10.0f));
    machine.StartLongMove(static_cast<int>(state.range(0)));
    StartThcControlThread();
    std::vector<double> engine;
    std::vector<double> line;
    std::vector<double> toLineLow;
    std::vector<double> toLatch;
    std::vector<double> toWords;
    std::vector<double> toStep;
    HandshakeWatch handshake;
    const std::uint64_t interrupts = card->State().interruptsDelivered;
    const auto from = Clock::now();
    for (auto _ : state) {
        // Down for a few steps first.
        card->SetAdVoltage(AdInput(kTarget + 10.0f));
        const std::int32_t height = EngineHeight();
        if (!PollUntil([&] { return EngineHeight() <= height - 3; }, std::chrono::seconds(2))) {
            state.SkipWithError("the height axis did not step down");
            break;
        }
        const std::int64_t lineFrom = card->State().lines[kHeightAxis].position;
        std::int32_t low = EngineHeight();
        std::int64_t lineLow = lineFrom;
        const std::int32_t targetDown = HeightTargetWord();
        Clock::time_point words{};
        handshake.Start();
        const auto changed = Clock::now();
        card->SetAdVoltage(AdInput(kTarget - 10.0f));
        const bool turned = PollUntil(
            [&] {
                handshake.Poll();
                if (words == Clock::time_point{} && HeightTargetWord() != targetDown) words = Clock::now();
                const std::int32_t now = EngineHeight();
                low = std::min(low, now);
                return now > low;
            },
            std::chrono::seconds(2));
        const auto engineTurned = Clock::now();
        PollUntil(
            [&] {
                const std::int64_t now = card->State().lines[kHeightAxis].position;
                lineLow = std::min(lineLow, now);
                return now > lineLow;
            },
            std::chrono::seconds(2));
        const auto lineTurned = Clock::now();
        if (!turned) {
            state.SkipWithError("the height axis did not turn");
            break;
        }
        engine.push_back(Ms(changed, engineTurned));
        line.push_back(Ms(changed, lineTurned));
        Clock::time_point convertStart{};
        Clock::time_point latch{};
        if (words != Clock::time_point{} && handshake.ConversionBefore(words, convertStart, latch)) {
            toLineLow.push_back(Ms(changed, convertStart));
            toLatch.push_back(Ms(convertStart, latch));
            toWords.push_back(Ms(latch, words));
            toStep.push_back(Ms(words, engineTurned));
        }
    }
    const double periodMs = InterruptPeriodMs(card, interrupts, from);
    state.counters["interrupt_period_ms"] = periodMs;
    state.counters["bound_ms"] = 2.0 * periodMs + 2.0;
    state.counters["engine_median_ms"] = Percentile(engine, 0.5);
    state.counters["engine_max_ms"] = Percentile(engine, 1.0);
    state.counters["step_line_median_ms"] = Percentile(line, 0.5);
    state.counters["to_line_low_ms"] = Percentile(toLineLow, 0.5);
    state.counters["low_to_latch_ms"] = Percentile(toLatch, 0.5);
    state.counters["latch_to_words_ms"] = Percentile(toWords, 0.5);
    state.counters["words_to_step_ms"] = Percentile(toStep, 0.5);
}
BENCHMARK(BM_AdChangeToReversal)
    ->Arg(30)
    ->Arg(10)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
