// Torch and height-control jobs on the engine and the simulated card: a plasma machine
// with 100 steps per unit on X and Y, its torch on output 4 (card port 4, bit 3), a torch
// and a laser height control configured, the feed override on with limits 1 to 200, and
// the default arc settings, and the torch clock stepped by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "devices/height_clock.h"
#include "io_job_fixture.h"
#include "motion/arc_test_settings.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_writers.h"
#include "motion/output_switch.h"

namespace runnertest {

// A change of the torch output: where the engine had counted X to when it started the
// record that carries it, whether it turned the torch on, and whether it came with a
// dwell record (the settle wait) rather than with a move.
struct TorchSwitch {
    std::int64_t xSteps;
    bool on;
    bool withDwell;
    bool operator==(const TorchSwitch&) const = default;
};

class TorchJobTest : public IoJobTest {
protected:
    static constexpr int kTorchOutput = 4;
    static constexpr std::uint32_t kTorchLine = 1u << (kTorchOutput - 1);
    static constexpr float kPlasmaStepsPerUnit = 100.0f;

    void SetUp() override {
        IoJobTest::SetUp();
        if (HasFatalFailure()) return;
        InstallIoImageHandlers();
        AllocDisplayQueue();
        arctest::SetArcDefaults();
        for (int axis = 0; axis < 2; ++axis) {
            g_StepsPerUnit[axis] = kPlasmaStepsPerUnit;
            g_AxisVelocity[axis] = static_cast<float>(e2etest::kAxisMaxRate[axis]) * 60.0f / kPlasmaStepsPerUnit;
            const float accel = static_cast<float>(e2etest::kAxisAccel[axis]) * 60.0f / kPlasmaStepsPerUnit;
            g_AxisFeedAccel[axis] = g_AxisFeedAccelSet[axis] = accel;
            g_AxisRapidAccel[axis] = g_AxisRapidAccelSet[axis] = accel;
        }
        g_OverrideEnabled = g_OverrideSwitch = 1;
        g_OverrideMinPercent = g_OverrideLowPercent = 1;
        g_OverrideMaxPercent = g_OverrideHighPercent = 200;
        g_OverridePercent = g_OverrideCentrePercent = g_OverrideThirdPercent = 100;
        g_OverrideChanged = 0;
        Store(g_SharedMemory, shm::FeedOverride, FeedOverrideWord());
        g_ActiveThcConfig.ThcEnabled = 1;
        g_ActiveThcConfig.TorchOutput = kTorchOutput;
        g_LhcSettings.configured = 1;
        s_now = 1'000'000;
        SetHeightClock(Now);
    }
    void TearDown() override {
        SetHeightClock(nullptr);
        SetOutputSwitch(nullptr, nullptr);
        FreeDisplayQueue();
        IoJobTest::TearDown();
    }

    static std::int64_t Now() { return s_now; }
    static std::uint16_t OverrideWord() { return Load(g_SharedMemory, shm::FeedOverride); }

    // The display records of the last job (each job starts the queue afresh): opcode and
    // first int each.
    static std::vector<std::pair<int, int>> JobDisplayRecords() {
        std::vector<std::pair<int, int>> records;
        int position = 0;
        while (position != DisplayWritePosition()) {
            DecodedDisplayRecord record;
            position = DecodeDisplayRecord(position, e2etest::kAxes, record);
            records.emplace_back(record.opcode, record.intCount > 0 ? record.ints[0] : 0);
        }
        return records;
    }

    // Runs `lines` as MAIN.TAP with the records the engine starts captured afresh.
    int RunCut(const std::string& lines) {
        started_.clear();
        return RunLines(lines);
    }

    // Each change of the torch output in the records the engine ran, in order.
    std::vector<TorchSwitch> TorchSwitches() const {
        std::vector<TorchSwitch> switches;
        std::int64_t x = 0;
        bool on = false;
        for (const e2etest::CapturedRecord& record : started_) {
            const std::uint8_t* bytes = record.bytes.data();
            const int kind = Load(bytes, rec::Kind);
            const auto mask = static_cast<std::uint32_t>(Load(bytes, rec::OutputMask));
            if ((mask >> kOutputPort & 1) != 0) {
                const bool now = (Load(bytes, rec::OutputValues, kOutputPort) & kTorchLine) != 0;
                if (now != on) switches.push_back({x, now, kind == kRecordDwell});
                on = now;
            }
            if (kind == kRecordMove) {
                const double steps = Load(bytes, rec::AxisIncrement, 0) * static_cast<double>(Load(bytes, rec::Ticks));
                x += Load(bytes, rec::AxisDir, 0) * std::llround(steps / 16'777'216.0);
            }
        }
        return switches;
    }

    static inline std::int64_t s_now = 0;
};

}  // namespace runnertest
