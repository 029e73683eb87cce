// Machine commands in jobs: a job file run through the runner onto the engine on the
// simulated card in a temporary program folder, with the machine's accelerations
// configured, menu posts recorded and files read back as bytes.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/state/axis_positions.h"
#include "data/state/point_tables.h"
#include "data/state/run_state.h"
#include "interp/state.h"
#include "machine/state.h"
#include "motion/feed_rate.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"
#include "motion/motion_queue.h"
#include "motion/segment_positions.h"
#include "data/shared/controller_access.h"
#include "data/shared/record_fields.h"
#include "data/shared/motion_record.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"
#include "platform/recording_services.h"
#include "runner_fixture.h"

namespace runnertest {

class MachineJobTest : public JobRunTest {
protected:
    void SetUp() override {
        JobRunTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMachineState();
        ResetPointTables();
        ResetAxisGroups();
        ConfigureAccelerations();
        platform::SetViewPost(&posts_);
    }
    void TearDown() override {
        platform::SetViewPost(nullptr);
        ResetMachineState();
        JobRunTest::TearDown();
    }

    // The ring machine's accelerations in units per minute per second, configured and in
    // force.
    static float Accel(int axis) {
        return static_cast<float>(e2etest::kAxisAccel[axis]) * 60.0f / e2etest::kStepsPerUnit;
    }
    static void ConfigureAccelerations() {
        for (int axis = 0; axis < e2etest::kAxes; ++axis) {
            g_AxisFeedAccel[axis] = g_AxisFeedAccelSet[axis] = Accel(axis);
            g_AxisRapidAccel[axis] = g_AxisRapidAccelSet[axis] = Accel(axis);
        }
    }

    // Runs `lines` as the job file MAIN.TAP on an idle ring, as the job thread starts
    // each job; the line error the job ended with. The captures hold this job's records.
    int RunLines(const std::string& lines) {
        WriteFile("MAIN.TAP", lines);
        ResetMotionQueue();
        released_.clear();
        ticks_.clear();
        RestartCaptures();
        return RunJob("MAIN.TAP");
    }

    // A Simulate pass of `lines` as MAIN.TAP: no record reaches the card, so the job ends
    // without waiting for it. The pass's line error.
    int SimulateLines(const std::string& lines) {
        constexpr int kSimulatePass = 3;
        WriteFile("MAIN.TAP", lines);
        ResetMotionQueue();
        g_PreviewMode = kSimulatePass;
        g_LineError = 0;
        for (int steps = 0; RunJobStep("MAIN.TAP") != -1; ++steps) {
            if (steps > 100'000) {
                ADD_FAILURE() << "the pass never ended";
                break;
            }
        }
        CloseJobStreams();
        g_PreviewMode = 0;
        return g_LineError;
    }

    // The axis stands at `position` for the planner and the engine.
    static void StandAt(int axis, float position) {
        g_AxisPosition[axis] = g_AxisSegmentEnd[axis] = position;
        const auto steps = static_cast<std::int32_t>(position * g_StepsPerUnit[axis]);
        g_SegmentStartSteps[axis] = g_SegmentEndSteps[axis] = steps;
        Store(g_SharedMemory, shm::AxisPosition, axis, steps);
    }
    static std::int32_t EngineSteps(int axis) { return Load(g_SharedMemory, shm::AxisPosition, axis); }
    // The step line of the axis as the card counted it (its pulses with direction).
    std::int64_t LinePosition(int axis) const { return card_->State().lines[axis].position; }

    // The bytes of the program folder's file `name`, or "<missing>".
    std::string ReadBack(const std::string& name) const {
        const std::string path = platform::ResolvePath(folder_.Path() + "/" + name);
        if (!platform::PathExists(path)) return "<missing>";
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The highest step rate the card put out on the axis's step line, in steps per second:
    // its pulses closest together.
    double PeakStepRate(int axis) const {
        std::int64_t last = -1;
        std::int64_t closest = 0;
        for (const cardsim::ExecutedTick& tick : ticks_) {
            if ((tick.stepBits >> axis & 1) == 0) continue;
            if (last >= 0 && (closest == 0 || tick.startPs - last < closest)) closest = tick.startPs - last;
            last = tick.startPs;
        }
        return closest == 0 ? 0.0 : static_cast<double>(cardsim::kPsPerSecond) / static_cast<double>(closest);
    }

    // The released command records: code and first two arguments each.
    std::vector<std::array<std::int32_t, 3>> CommandRecords() const {
        std::vector<std::array<std::int32_t, 3>> commands;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordCommand) continue;
            commands.push_back({Load(bytes, rec::CommandCode), Load(bytes, rec::CommandArgs, 0),
                                Load(bytes, rec::CommandArgs, 1)});
        }
        return commands;
    }

    // A released move record: each axis's direction (+1, -1, 0) and the lead axis's
    // cruise rate in steps per second.
    struct MoveSeen {
        std::array<int, e2etest::kAxes> dir{};
        std::int32_t cruise = 0;
    };
    std::vector<MoveSeen> Moves() const {
        std::vector<MoveSeen> moves;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordMove) continue;
            MoveSeen move;
            for (int axis = 0; axis < e2etest::kAxes; ++axis) move.dir[axis] = Load(bytes, rec::AxisDir, axis);
            move.cruise = Load(bytes, rec::CruiseSpeed);
            moves.push_back(move);
        }
        return moves;
    }
    // The axis directions of the moves, records of one move (the same directions in a
    // row) taken once.
    std::vector<std::array<int, e2etest::kAxes>> MoveDirections() const {
        std::vector<std::array<int, e2etest::kAxes>> directions;
        for (const MoveSeen& move : Moves()) {
            if (directions.empty() || directions.back() != move.dir) directions.push_back(move.dir);
        }
        return directions;
    }

    platform::RecordingViewPost posts_;
};

}  // namespace runnertest
