// A small machine for the motion, modal and feed word tests: the interpreter fixture's
// built-in commands and shared block with X, Y, Z at 100 steps per unit and 600 units/min,
// no soft limits, and an engine stand-in that frees every released record when the
// writer waits for room.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "interp_fixture.h"
#include "motion/compensation_maps.h"
#include "motion/feed_rate.h"
#include "motion/move_execution.h"
#include "motion/move_machine.h"
#include "motion/move_segment.h"
#include "motion/segment_positions.h"
#include "motion/soft_limits.h"
#include "motion/record_consumer.h"

namespace interptest {

constexpr float kStepsPerUnit = 100.0f;

struct Point {
    float x;
    float y;
    float z;
};

class GcodeTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        ResetMoveExecution();
        ResetSoftLimits();
        ResetSegmentPositions();
        ResetMoveSegment();
        ResetFeedRateState();
        ResetAxisGroups();
        ResetCompensationMaps();
        movetest::SetUpMachine(g_SharedMemory, {kStepsPerUnit, 600.0f, 20'000, 1'000, movetest::kNoLimit});
        g_RapidScale = 1.0f;
        g_MotionQueuePause = FreeReleasedRecords;
        ResetMoveExecution();
    }

    // Runs the lines in turn; the first error ends the run and is returned.
    int RunLines(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            if (const int error = RunLine(line); error != 0) return error;
        }
        return 0;
    }

    static Point Position() { return {g_AxisPosition[0], g_AxisPosition[1], g_AxisPosition[2]}; }

    // Positions P0..P`positions`, homes H1.., tools T1..; every axis unset.
    static void MakeRecords(int positions, int homes, int tools) {
        g_PositionCount = positions;
        g_HomeCount = homes;
        g_ToolCount = tools;
        const int count = positions + 1 + homes + tools;
        g_PositionRecords = static_cast<PositionRecord*>(std::calloc(count, sizeof(PositionRecord)));
        for (int index = 0; index < count; ++index) {
            std::fill(std::begin(g_PositionRecords[index].axis), std::end(g_PositionRecords[index].axis),
                      interp::kUnsetValue);
            g_PositionRecords[index].clearance = interp::kUnsetValue;
        }
    }
};

}  // namespace interptest
