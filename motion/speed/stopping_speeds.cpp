// The release walk's memo of stopping speeds.
#include "motion/speed/stopping_speeds.h"

#include <algorithm>

StoppingSpeeds g_StoppingSpeeds;

void StoppingSpeeds::ChangeCap(int cap) {
    entries_.fill(Entry{});
    cap_ = cap;
}

int StoppingSpeeds::Compute(int endSpeed, std::int32_t ticks, std::int32_t accel) {
    if (!speeds_.Matches(accel, cap_)) speeds_ = RampSpeedsAt(accel, cap_);
    Entry& e = entries_[Slot(endSpeed, ticks, accel)];
    // The backward pass's stop: the ramp's or one straight fall's, whichever starts higher.
    e = {endSpeed, ticks, accel, std::max(speeds_.After(endSpeed, ticks), StraightFallReach(endSpeed, accel, ticks))};
    return e.start;
}

void StoppingSpeeds::Clear() {
    entries_.fill(Entry{});
    cap_ = -1;
}
