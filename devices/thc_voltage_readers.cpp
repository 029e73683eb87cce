// Arc voltage readings: card A/D and frequency counters.
#include "devices/thc_voltage_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/settings/settings_devices.h"
#include "data/state/run_state.h"
#include "devices/counter_window.h"
#include "devices/height_control_state.h"
#include "data/shared/shared_fields.h"

namespace {

// Card data becomes an arc voltage in two ways. The A/D path steps through a handshake word shared
// with the engine, scales a 12-bit code to volts and feeds a sliding average that lasts between
// calls. The counter path takes its windows within one call and keeps none of them for the next.
// One configured sample count sets the length of both, and neither goes on waiting once the
// program is closing.
constexpr std::int32_t kIdle = 0;
constexpr std::int32_t kRequest = 1;
constexpr std::int32_t kLineLow = 2;
constexpr std::int32_t kReadRequest = 3;
constexpr std::int32_t kValueReady = 4;
constexpr std::int32_t kCodeMask = 0xFFF;
constexpr float kCodeSpan = 4095.0f;
constexpr float kConverterSpanV = 20.0f;
constexpr float kConverterLowV = 10.0f;
constexpr double kCounterVoltsPerRatio = 5000.0;
constexpr double kCounterOffsetV = 31.25;
constexpr double kCounterKeepV = 40.0;

bool Closing() { return g_AppRunning.load() == 0; }

// The upper bound keeps both sample arrays from overflowing; the lower one makes a setting of 0
// mean a single sample.
int SampleCount() { return std::clamp(g_ActiveThcConfig.AdcSamples, 1, devices::kAdcWindow); }

// Waits for the engine to move the handshake on from `from`; false when the pauses left
// ran out or the program closes.
bool WaitWhile(AppDriverSharedMemory* block, std::int32_t from, int& pausesLeft) {
    // The count of pauses is the caller's, so the two waits of one reading share a single bound.
    while (Load(block, shm::AdHandshake) == from) {
        if (pausesLeft <= 0 || Closing()) return false;
        --pausesLeft;
        HeightLoopPause();
    }
    return true;
}

float AverageWith(float volts) {
    ThcAdcAverage& window = g_ThcAdcAverage;
    const int samples = SampleCount();
    // Leaves room for the new value even when the sample count was lowered since the last call.
    window.count = std::clamp(window.count, 0, samples - 1);
    window.values[window.count++] = volts;
    float sum = 0.0f;
    for (int i = 0; i < window.count; ++i) sum += window.values[i];
    const float mean = sum / static_cast<float>(window.count);
    if (window.count >= samples) {
        // A full window drops its oldest value after the mean is taken: with 3 samples, 10, 11 and
        // 12 give 11, and then 11 and 12 remain.
        std::copy(window.values + 1, window.values + window.count, window.values);
        --window.count;
    }
    return mean;
}

}  // namespace

std::optional<float> ReadThcVoltageAdc() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return std::nullopt;
    int pausesLeft = devices::kAdHandshakePauses;
    std::int32_t state = Load(block, shm::AdHandshake);
    if (state == kIdle) {
        Store(block, shm::AdHandshake, kRequest);
        state = kRequest;
    }
    if (state == kRequest) {
        if (!WaitWhile(block, kRequest, pausesLeft)) return std::nullopt;
        state = Load(block, shm::AdHandshake);
    }
    if (state == kLineLow) {
        Store(block, shm::AdHandshake, kReadRequest);
        state = kReadRequest;
    }
    if (state == kReadRequest) {
        if (!WaitWhile(block, kReadRequest, pausesLeft)) return std::nullopt;
        state = Load(block, shm::AdHandshake);
    }
    if (state != kValueReady) {
        // Not a state of the handshake: start it afresh next time.
        Store(block, shm::AdHandshake, kIdle);
        return std::nullopt;
    }
    // Every bit is inverted before the mask, so a raw word of 0 gives code 4095 and one of 4095
    // gives 0.
    const std::int32_t raw = ~Load(block, shm::AdRaw);
    Store(block, shm::AdRaw, raw);
    const std::int32_t code = raw & kCodeMask;
    Store(block, shm::AdValue, code);
    // Set to idle only after the raw word has been taken, since idle is what lets the next call
    // request a new conversion.
    Store(block, shm::AdHandshake, kIdle);
    // Code 0 stands for -10 V and 4095 for +10 V at the converter; AdcScale turns that into arc
    // volts.
    const float volts = (static_cast<float>(code) / kCodeSpan * kConverterSpanV - kConverterLowV) *
                        g_ActiveThcConfig.AdcScale;
    return AverageWith(volts);
}

std::optional<float> ReadThcVoltageCounter() {
    double samples[devices::kAdcWindow];
    int kept = 0;
    const int wanted = SampleCount();
    for (int n = 0; n < wanted; ++n) {
        if (Closing()) return std::nullopt;
        const std::optional<CounterWindow> window = ReadCounterWindow();
        // A window without counts is skipped but still uses up one of the wanted turns; the
        // reference test also prevents a division by zero.
        if (window && window->reference > 0 && window->signal > 0) {
            const double ratio = static_cast<double>(window->signal) / window->reference;
            // A signal of 30 against a reference of 1000 gives 0.03 x 5000 - 31.25 = 118.75 V; a
            // result below zero is held at 0.
            samples[kept++] = std::max(0.0, ratio * kCounterVoltsPerRatio - kCounterOffsetV);
        }
        HeightLoopPause();
    }
    return MeanOfNearSamples(samples, kept, kCounterKeepV);
}
