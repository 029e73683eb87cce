// The release walk's memo of stopping speeds.
#include "motion/speed/stopping_speeds.h"

StoppingSpeeds g_StoppingSpeeds;

int StoppingSpeeds::StartFor(int endSpeed, std::int32_t ticks, std::int32_t accel, int cap) {
    const std::uint32_t mixed = static_cast<std::uint32_t>(endSpeed) * 0x9E3779B1u ^
                                static_cast<std::uint32_t>(ticks) * 0x85EBCA77u ^
                                static_cast<std::uint32_t>(accel) * 0xC2B2AE3Du ^ static_cast<std::uint32_t>(cap);
    Entry& e = entries_[(mixed * 0x27D4EB2Fu) >> (32 - kBits)];
    if (e.end == endSpeed && e.ticks == ticks && e.accel == accel && e.cap == cap) return e.start;
    if (!speeds_.Matches(accel, cap)) speeds_ = RampSpeedsAt(accel, cap);
    e = {endSpeed, ticks, accel, cap, speeds_.After(endSpeed, ticks)};
    return e.start;
}

void StoppingSpeeds::Clear() { entries_.fill(Entry{}); }
