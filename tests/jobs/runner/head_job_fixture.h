// Jobs of tool heads on tilting axes: the ring machine's X, Y, Z with a tilt axis B (slot
// 3) and a rotation axis C (slot 4), both at 100 steps per degree on step lines 3 and 4,
// rapids at 900 and feeds at 600 units per minute, and the ends of the records the engine
// ran in card steps.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/state/run_state.h"
#include "motion/feed_rate.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "runner_fixture.h"

namespace runnertest {

constexpr int kHeadAxes = 5;
constexpr int kTiltSlot = 3;
constexpr int kRotationSlot = 4;
constexpr float kStepsPerDegree = 100.0f;

using HeadSteps = std::array<std::int64_t, kHeadAxes>;

// A record the engine ran: its end in card steps, and whether it was a rapid.
struct HeadRecordEnd {
    HeadSteps steps{};
    bool rapid = false;
};

inline float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Adds B and C to the job machine, and the rapid and feed rates of all five axes.
inline void AddHeadAxes() {
    AppDriverSharedMemory* block = g_SharedMemory;
    Store(block, shm::AxisCount, kHeadAxes);
    for (const int slot : {kTiltSlot, kRotationSlot}) {
        Store(block, shm::AxisPresent, slot, 1);
        Store(block, shm::AxisStepMask, slot, 1 << slot);
        Store(block, shm::AxisDirMask, slot, 1 << slot);
        g_AxisAccel[slot] = 100'000;
        g_StepsPerUnit[slot] = kStepsPerDegree;
        g_AxisVelocity[slot] = 8'000.0f * 60.0f / kStepsPerDegree;
        g_AxisKinds[slot] = app::kAxisKindRotary;
    }
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZBC");
    SetFeedRate("*****   ", 900.0f, motion::kFeedRapid);
    SetFeedRate("*****   ", 600.0f, motion::kFeedNormal);
}

// The ends of the move records in `started`, from the card's zero.
inline std::vector<HeadRecordEnd> HeadRecordEnds(const std::vector<e2etest::CapturedRecord>& started) {
    std::vector<HeadRecordEnd> ends;
    HeadSteps at{};
    for (const e2etest::CapturedRecord& record : started) {
        const std::uint8_t* bytes = record.bytes.data();
        if (Load(bytes, rec::Kind) != kRecordMove) continue;
        const double ticks = Load(bytes, rec::Ticks);
        for (int axis = 0; axis < kHeadAxes; ++axis) {
            const double increment = Load(bytes, rec::AxisIncrement, axis);
            at[axis] += Load(bytes, rec::AxisDir, axis) * std::llround(increment * ticks / 16'777'216.0);
        }
        ends.push_back({at, Load(bytes, rec::FeedLimit) == 0});
    }
    return ends;
}

}  // namespace runnertest
