// The release walk's memo of stopping speeds: for a record of some ticks and acceleration
// that must end at a given speed, the speed it may start at (the backward pass's stop), kept in
// a small table by all four inputs (the speed-step cap included).
//
// The walk asks, for every new record, for the speed each planned record could start at
// and still stop by the end of the newest one, back through every record of the stopping
// distance: on a fast machine with short lines, tens to thousands of records a line. A new
// record moves the chain's far end by its few ticks, and the speed a ramp gives stays the
// same over the square-mark gap it starts in, so the chain from the new end runs through
// the same (speed, ticks, acceleration) steps as the last one, shifted by a record; the
// table answers those without the ramp arithmetic. It is a memo and nothing else: an entry
// answers only the exact inputs it was computed from, so a rewritten record or a changed
// setting only misses it.
//
// Job thread only, like the rest of the speed planning.
#pragma once

#include <array>
#include <cstdint>

#include "motion/speed/ramp.h"

class StoppingSpeeds {
public:
    // The higher of RampSpeedsAt(accel, cap).After(endSpeed, ticks) and the straight fall's
    // reach, as the backward pass stops a record.
    int StartFor(int endSpeed, std::int32_t ticks, std::int32_t accel, int cap) {
        if (cap != cap_) ChangeCap(cap);
        const Entry& e = entries_[Slot(endSpeed, ticks, accel)];
        if (e.end == endSpeed && e.ticks == ticks && e.accel == accel) return e.start;
        return Compute(endSpeed, ticks, accel);
    }
    void Clear();

private:
    // The walk is one chain of look-ups, each waiting on the answer before: 128 kB holds
    // the chains of a few accelerations with few collisions and stays in the near caches.
    static constexpr int kBits = 13;
    struct Entry {
        std::int32_t end = -1;  // no speed is negative: an empty entry matches nothing
        std::int32_t ticks = 0;
        std::int32_t accel = 0;
        std::int32_t start = 0;
    };
    // The record's ticks and acceleration are mixed, the end speed goes in as it is: it is
    // the answer of the look-up before, which this one waits on, and the speeds of a chain
    // differ in their low bits already.
    static std::size_t Slot(int endSpeed, std::int32_t ticks, std::int32_t accel) {
        const std::uint32_t record =
            (static_cast<std::uint32_t>(ticks) * 0x85EBCA77u + static_cast<std::uint32_t>(accel) * 0xC2B2AE3Du) >>
            (32 - kBits);
        return (static_cast<std::uint32_t>(endSpeed) ^ record) & ((std::uint32_t{1} << kBits) - 1);
    }
    // The whole table answers for one cap, which changes only with a setting.
    void ChangeCap(int cap);
    int Compute(int endSpeed, std::int32_t ticks, std::int32_t accel);

    std::array<Entry, std::size_t{1} << kBits> entries_{};
    int cap_ = -1;
    RampSpeedsAt speeds_{0, 0};
};

extern StoppingSpeeds g_StoppingSpeeds;
