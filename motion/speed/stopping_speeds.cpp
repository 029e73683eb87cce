// The release walk's memo of stopping speeds.
#include "motion/speed/stopping_speeds.h"

StoppingSpeeds g_StoppingSpeeds;

void StoppingSpeeds::ChangeCap(int cap) {
    entries_.fill(Entry{});
    cap_ = cap;
}

int StoppingSpeeds::Compute(int endSpeed, std::int32_t ticks, std::int32_t accel) {
    if (!speeds_.Matches(accel, cap_)) speeds_ = RampSpeedsAt(accel, cap_);
    Entry& e = entries_[Slot(endSpeed, ticks, accel)];
    e = {endSpeed, ticks, accel, speeds_.After(endSpeed, ticks)};
    return e.start;
}

void StoppingSpeeds::Clear() {
    entries_.fill(Entry{});
    cap_ = -1;
}
