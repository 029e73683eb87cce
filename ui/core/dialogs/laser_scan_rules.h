// The laser scan parameters dialog's checks: the measuring frequency a feed, a resolution
// and the lens allow, the power range, and the "T" button's frequency.
#pragma once

#include <string>

namespace uicore {

struct ScanFrequencyLimits {
    int needed;   // one measurement per point at the feed
    int highest;  // the lens's fastest useful rate at the feed
    int lowest;   // the lens's slowest
};

enum class ScanFrequencyVerdict { kPasses, kOutOfRange, kTooLow, kTooHigh };

// `lensStep` in micrometres; feed per minute; resolution in points per unit.
ScanFrequencyLimits ScanFrequencyLimitsFor(int feed, int resolution, int lensStep);
ScanFrequencyVerdict CheckScanFrequency(int frequency, int maxFrequency, const ScanFrequencyLimits& limits);
// The message of a failed check, translated; empty when it passes.
std::string ScanFrequencyMessage(ScanFrequencyVerdict verdict, const ScanFrequencyLimits& limits);

inline constexpr int kMaxScanPower = 4095;
inline bool ScanPowerInRange(int power) { return power >= 0 && power <= kMaxScanPower; }

// The "T" button: the lens's slowest useful rate at the feed, held to 0 .. the probe's
// maximum.
int ComputeScanFrequency(int feed, int lensStep, int maxFrequency);

// A field's text read as an integer: leading blanks, a sign and digits, the rest ignored
// ("12.5" reads 12, "1e3" reads 1); no digits read 0. Held to the int range.
int ReadFieldInt(const std::string& text);

}  // namespace uicore
