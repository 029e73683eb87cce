// The job-run machine for the offset, work mode and cycle jobs: X, Y, Z at 1000 steps per
// unit and a rotary A (slot 3) at 10 steps per degree on step line 3, rapids at 900 and
// feeds at 600 units per minute, and the trace of the records the engine ran: each move's
// end in card steps, rapid or feed, and each dwell's ticks.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/axis_positions.h"
#include "files/user_data/positions.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "runner_fixture.h"

namespace runnertest {

constexpr int kTraceAxes = 4;
constexpr int kRotarySlot = 3;
constexpr float kRotaryStepsPerDegree = 10.0f;

using Steps = std::array<std::int64_t, kTraceAxes>;

// One record the engine ran: 'R' rapid and 'F' feed with the end they reach, 'D' a dwell
// of `ticks`.
struct TraceStep {
    char kind;
    Steps end{};
    std::int64_t ticks = 0;
    bool operator==(const TraceStep&) const = default;
};

inline TraceStep Rapid(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t a = 0) {
    return {'R', {x, y, z, a}};
}
inline TraceStep Feed(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t a = 0) {
    return {'F', {x, y, z, a}};
}
inline TraceStep DwellTicks(std::int64_t ticks) { return {'D', {}, ticks}; }

inline std::ostream& operator<<(std::ostream& out, const TraceStep& step) {
    if (step.kind == 'D') return out << "D" << step.ticks;
    return out << step.kind << "(" << step.end[0] << "," << step.end[1] << "," << step.end[2] << "," << step.end[3] << ")";
}

class OffsetJobTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        if (HasFatalFailure()) return;
        AppDriverSharedMemory* block = g_SharedMemory;
        Store(block, shm::AxisCount, kTraceAxes);
        Store(block, shm::AxisPresent, kRotarySlot, 1);
        Store(block, shm::AxisStepMask, kRotarySlot, 1 << kRotarySlot);
        Store(block, shm::AxisDirMask, kRotarySlot, 1 << kRotarySlot);
        g_AxisAccel[kRotarySlot] = 100'000;
        g_StepsPerUnit[kRotarySlot] = kRotaryStepsPerDegree;
        g_AxisVelocity[kRotarySlot] = 8'000.0f * 60.0f / kRotaryStepsPerDegree;
        g_AxisKinds[kRotarySlot] = app::kAxisKindRotary;
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZA");
        SetFeedRate("****    ", 900.0f, motion::kFeedRapid);
        SetFeedRate("****    ", 600.0f, motion::kFeedNormal);
    }

    // One more job after an earlier one: the run flag the last job's end left is cleared
    // first, as the job thread does between jobs.
    int Run(const std::string& jobText) {
        SetQueueRunFlag(0);
        // Each job starts the ring over.
        RestartCaptures();
        return RunJob(jobText);
    }

    // The user data file `name` with the unit line of the current unit.
    void WriteUserData(const std::string& name, const std::string& lines) {
        static const char* const kUnits[] = {"IN", "CM", "MM"};
        WriteFile(name, std::string("[Do Not Change This File]\nUNIT=") + kUnits[g_CurrentUnit] + "\n" + lines);
    }

    // The records the engine ran, from the machine's zero.
    std::vector<TraceStep> Trace() const {
        std::vector<TraceStep> trace;
        Steps at{};
        for (const e2etest::CapturedRecord& record : started_) {
            const std::uint8_t* bytes = record.bytes.data();
            const int kind = Load(bytes, rec::Kind);
            if (kind == kRecordDwell) {
                trace.push_back(DwellTicks(Load(bytes, rec::Ticks)));
            } else if (kind == kRecordMove) {
                const double ticks = Load(bytes, rec::Ticks);
                for (int axis = 0; axis < kTraceAxes; ++axis) {
                    const double increment = Load(bytes, rec::AxisIncrement, axis);
                    at[axis] += Load(bytes, rec::AxisDir, axis) * std::llround(increment * ticks / 16'777'216.0);
                }
                trace.push_back({Load(bytes, rec::FeedLimit) == 0 ? 'R' : 'F', at});
            }
        }
        return trace;
    }

    // Trace() less the two dwells that end every job that ran to its end.
    std::vector<TraceStep> JobTrace() const {
        std::vector<TraceStep> trace;
        for (const TraceStep& step : Trace()) {
            if (step == DwellTicks(12) && !trace.empty() && trace.back() == DwellTicks(60)) {
                trace.pop_back();
                continue;
            }
            trace.push_back(step);
        }
        return trace;
    }

    // The moves of Trace().
    std::vector<TraceStep> Moves() const {
        std::vector<TraceStep> moves;
        for (const TraceStep& step : Trace()) {
            if (step.kind != 'D') moves.push_back(step);
        }
        return moves;
    }

    // The engine's step count of each axis.
    static Steps CardSteps() {
        Steps steps{};
        for (int axis = 0; axis < kTraceAxes; ++axis) steps[axis] = Load(g_SharedMemory, shm::AxisPosition, axis);
        return steps;
    }
};

}  // namespace runnertest
