/*
 * Works out which measuring frequencies suit a feed, a resolution and a lens, judges a chosen
 * frequency and words the outcome. The limits are computed first, the check places the frequency
 * against them, and the message quotes a number from those limits, so the check and the message
 * need the same set. A separate calculation goes the other way and proposes a frequency from the
 * feed and lens. Nothing is kept between calls.
 */
#include "ui/core/dialogs/laser_scan_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/texts/texts.h"

namespace uicore {
namespace {

constexpr double kMicrometresPerInch = 25400.0;
constexpr double kFastFactor = 1.2;
constexpr double kSlowFactor = 1.7;
constexpr double kSecondsPerMinute = 60.0;

// The integer part, held to the int range (a lens step of 0 divides by zero).
int WholePart(double value) {
    // A feed of 0 with a lens step of 0 gives 0/0. NaN and values outside int are sorted out first
    // because casting them would be undefined.
    if (std::isnan(value)) return 0;
    if (value <= INT_MIN) return INT_MIN;
    if (value >= INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

double PerSecond(int feed) { return feed / kSecondsPerMinute; }

}  // namespace

// Feed 600, resolution 100 and lens step 50 give 10 per second, so needed is 1000, highest 10 /
// (60 / 25400) = 4233 and lowest 10 / (85 / 25400) = 2988.
ScanFrequencyLimits ScanFrequencyLimitsFor(int feed, int resolution, int lensStep) {
    const double s = PerSecond(feed);
    return {WholePart(s * resolution), WholePart(s / (lensStep * kFastFactor / kMicrometresPerInch)),
            WholePart(s / (lensStep * kSlowFactor / kMicrometresPerInch))};
}

ScanFrequencyVerdict CheckScanFrequency(int frequency, int maxFrequency, const ScanFrequencyLimits& limits) {
    // Judged before the frequency's own bounds, since no choice of frequency helps when the
    // resolution asks too much. With a lowest of 2988, a needed rate of 3000 already fails
    // although the highest is 4233. A frequency equal to the maximum is refused too.
    if (frequency >= maxFrequency || limits.needed > limits.lowest || limits.needed > limits.highest) {
        return ScanFrequencyVerdict::kOutOfRange;
    }
    // The accepted band runs from needed to highest, both included; lowest is not a bound for the
    // frequency itself.
    if (frequency < limits.needed) return ScanFrequencyVerdict::kTooLow;
    if (frequency > limits.highest) return ScanFrequencyVerdict::kTooHigh;
    return ScanFrequencyVerdict::kPasses;
}

std::string ScanFrequencyMessage(ScanFrequencyVerdict verdict, const ScanFrequencyLimits& limits) {
    char text[512];
    switch (verdict) {
    case ScanFrequencyVerdict::kPasses: return {};
    case ScanFrequencyVerdict::kOutOfRange:
        std::snprintf(text, sizeof text, "%s.\n%s.", TranslateText("Frequency Out of Range"),
                      TranslateText("Resolution too high for selected lens"));
        break;
    case ScanFrequencyVerdict::kTooLow:
        std::snprintf(text, sizeof text, "%s.\n%s %d.", TranslateText("Frequency Too Low"),
                      TranslateText("Minimum frequency for current settings is"), limits.needed);
        break;
    case ScanFrequencyVerdict::kTooHigh:
        std::snprintf(text, sizeof text, "%s.\n%s %d.", TranslateText("Frequency Too High"),
                      TranslateText("Maximum frequency for current settings is"), limits.highest);
        break;
    }
    return text;
}

int ComputeScanFrequency(int feed, int lensStep, int maxFrequency) {
    const int frequency = WholePart(PerSecond(feed) / (lensStep * kSlowFactor / kMicrometresPerInch));
    return std::min(std::max(frequency, 0), maxFrequency);
}

int ReadFieldInt(const std::string& text) {
    // strtoll stops at its own limits on overflow and the clamp then narrows the result, so
    // 99999999999 reads as 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace uicore
