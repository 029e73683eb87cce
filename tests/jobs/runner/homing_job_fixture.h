// Homing jobs end to end: G28 through the runner onto the engine on the simulated card,
// whose limit switches are input lines it raises from its own step counts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "machine_job_fixture.h"
#include "motion/axis_masks.h"
#include "interp/state.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"
#include "motion/record_text.h"
#include "motion/record_writers.h"

namespace runnertest {

// One limit switch: the input line the card raises once the step line has counted to
// `tripSteps` (`side` +1: at or above it, -1: at or below it).
struct LimitSwitch {
    int input;
    int stepLine;
    std::int64_t tripSteps;
    int side;
};

inline HomePhase DefaultPhase() {
    HomePhase phase{};
    for (float& target : phase.target) target = app::kUnsetFloat;
    phase.f = 50.0f;
    phase.t = 10.0f;
    phase.l = 400.0f;
    phase.r = 0.2f;
    return phase;
}

// The homing settings' defaults; each axis's first motor steps and steers its own
// lines, as the settings file leaves an axis with one motor.
inline void SetHomingDefaults() {
    for (HomePhase& phase : g_HomePhases) phase = DefaultPhase();
    g_HomePhaseCount = 0;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_HomeCoordinates[axis] = 0.0f;
        g_HomeAltMove[axis] = 0.0f;
    }
    g_HomeLimitCount = 0;
    g_DefaultSlowLoops = 6;
    g_SlowLoopsAlt = 60;
    g_OverrideMaxPercent = 200;
    g_OverridePercent = g_OverrideCentrePercent = 100;
    // Rapids at each axis's velocity.
    SetFeedRate("111     ", 1e6f, motion::kFeedRapid);
    AppDriverSharedMemory* b = g_SharedMemory;
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        Store(b, shm::Motor1StepMask, axis, Load(b, shm::AxisStepMask, axis));
        Store(b, shm::Motor1DirMask, axis, Load(b, shm::AxisDirMask, axis));
    }
}

// Phase `index` homes each axis of `targets` (axis, value) with the defaults otherwise.
inline HomePhase& SetPhase(int index, std::initializer_list<std::pair<int, float>> targets) {
    HomePhase& phase = g_HomePhases[index];
    phase = DefaultPhase();
    for (const auto& [axis, value] : targets) phase.target[axis] = value;
    g_HomePhaseCount = std::max(g_HomePhaseCount, index + 1);
    return phase;
}

// The axis's high switch of motor 1 (or 2) on `input`, active high, in force as
// configured.
inline void WireHighSwitch(int axis, int motor, int input) {
    AppDriverSharedMemory* b = g_SharedMemory;
    const std::int32_t bit = 1 << input;
    if (motor == 1) {
        Store(b, shm::Motor1HighLimitMask, axis, bit);
        Store(b, shm::HighLimitActiveHigh, axis, 1);
    } else {
        Store(b, shm::Motor2HighLimitMask, axis, bit);
        Store(b, shm::Motor2HighActiveHigh, axis, 1);
    }
    const bool inForce =
        motor == 1 || (Load(b, shm::AxisDualMotor, axis) != 0 && Load(b, shm::AxisSeparateLimits, axis) != 0);
    if (inForce) {
        Store(b, shm::HighLimitMask, axis, Load(b, shm::HighLimitMask, axis) | bit);
        Store(b, shm::HighLimitMaskBase, axis, Load(b, shm::HighLimitMaskBase, axis) | bit);
    }
    DeriveInputMasks();
}

// The axis drives a second motor on step and direction line `line`, with switches of its
// own.
inline void MakeGantry(int axis, int line) {
    AppDriverSharedMemory* b = g_SharedMemory;
    const std::int32_t bit = 1 << line;
    Store(b, shm::AxisDualMotor, axis, 1);
    Store(b, shm::AxisSeparateLimits, axis, 1);
    Store(b, shm::Motor2StepMask, axis, bit);
    Store(b, shm::Motor2DirMask, axis, bit);
    Store(b, shm::AxisStepMask, axis, Load(b, shm::Motor1StepMask, axis) | bit);
    Store(b, shm::AxisDirMask, axis, Load(b, shm::Motor1DirMask, axis) | bit);
}

inline cardsim::InputModel SwitchModel(std::vector<LimitSwitch> switches) {
    return [switches](const cardsim::StepPositions& p, std::uint32_t lines) {
        for (const LimitSwitch& s : switches) {
            const std::int64_t at = p[static_cast<std::size_t>(s.stepLine)];
            if (s.side > 0 ? at >= s.tripSteps : at <= s.tripSteps) lines |= 1u << s.input;
        }
        return lines;
    };
}

class HomingJobTest : public MachineJobTest {
protected:
    static constexpr int kSimulate = 3;

    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        SetHomingDefaults();
    }
    void TearDown() override {
        if (card_ != nullptr) card_->SetInputModel(nullptr);
        g_HomingActive = g_HomingRun = 0;
        MachineJobTest::TearDown();
    }

    void SetSwitches(std::vector<LimitSwitch> switches) { card_->SetInputModel(SwitchModel(std::move(switches))); }

    // The card's motion as runs of stepping ticks (a tick that steps no line ends a run):
    // per run, the steps each of the first `lines` step lines made.
    using Run = std::vector<std::int64_t>;
    std::vector<Run> CardRuns(int lines) const {
        std::vector<Run> runs;
        bool inRun = false;
        for (const cardsim::ExecutedTick& tick : ticks_) {
            if (tick.stepBits == 0) {
                inRun = false;
                continue;
            }
            if (!inRun) runs.emplace_back(static_cast<std::size_t>(lines), 0);
            inRun = true;
            for (int line = 0; line < lines; ++line) {
                if ((tick.stepBits >> line & 1) == 0) continue;
                runs.back()[static_cast<std::size_t>(line)] += (tick.directionLines >> line & 1) == 0 ? 1 : -1;
            }
        }
        return runs;
    }

    // The released records that move, wait or command, one short word each: "k1 X+ Y+"
    // (a move of kind 1, its axes' directions), "d20" (a dwell of 20 ticks), "c6:1"
    // (command 6 for axis 1). Commands 10 (the engine's slow loops) are left out.
    std::vector<std::string> HomingRecords() const {
        std::vector<std::string> words;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            const std::uint8_t kind = Load(bytes, rec::Kind);
            std::string word;
            if (kind <= kRecordMoveToLimit) {
                word = "k" + std::to_string(kind);
                for (int axis = 0; axis < e2etest::kAxes; ++axis) {
                    const std::int32_t dir = Load(bytes, rec::AxisDir, axis);
                    if (dir != 0) word += std::string(" ") + "XYZ"[axis] + (dir > 0 ? "+" : "-");
                }
            } else if (kind == kRecordDwell) {
                word = "d" + std::to_string(Load(bytes, rec::Ticks));
            } else if (kind == kRecordCommand && Load(bytes, rec::CommandCode) != motion::kCommandSlowLoops) {
                word = "c" + std::to_string(Load(bytes, rec::CommandCode)) + ":" +
                       std::to_string(Load(bytes, rec::CommandArgs, 0));
            }
            if (!word.empty()) words.push_back(word);
        }
        return words;
    }

    // The words of HomingRecords from the first search (the first kind-1 or kind-2 move)
    // to the dwell after command 5, which ends the homing run.
    std::vector<std::string> HomingRun() const {
        const std::vector<std::string> all = HomingRecords();
        auto first = std::find_if(all.begin(), all.end(), [](const std::string& w) { return w.rfind("k1", 0) == 0 || w.rfind("c3", 0) == 0; });
        auto last = std::find(first, all.end(), "c5:0");
        for (int i = 0; i < 2 && last != all.end(); ++i) ++last;
        return {first, last};
    }
    // The cruise speed (steps/s) of each released record of `kind`.
    std::vector<std::int32_t> Cruises(std::uint8_t kind) const {
        std::vector<std::int32_t> speeds;
        for (const e2etest::CapturedRecord& record : released_) {
            if (Load(record.bytes.data(), rec::Kind) == kind) speeds.push_back(Load(record.bytes.data(), rec::CruiseSpeed));
        }
        return speeds;
    }

    // The released move records' planned steps of `axis`, signed, in ring order.
    std::vector<long long> PlannedSteps(int axis) const {
        std::vector<long long> steps;
        for (const e2etest::CapturedRecord& record : released_) {
            if (Load(record.bytes.data(), rec::Kind) > kRecordMoveToLimit) continue;
            steps.push_back(RecordAxisSteps(record.bytes.data(), axis));
        }
        return steps;
    }

    // `lines` as MAIN.TAP in a Simulate pass; the line error it ended with.
    int SimulateLines(const std::string& lines) {
        WriteFile("MAIN.TAP", lines);
        ResetMotionQueue();
        released_.clear();
        ticks_.clear();
        g_PreviewMode = kSimulate;
        g_LineError = 0;
        for (int steps = 0; RunJobStep("MAIN.TAP") != -1 && steps < 100'000; ++steps) {
        }
        CloseJobStreams();
        g_PreviewMode = 0;
        CaptureReleased();
        return g_LineError;
    }

    std::string TempProgram() const {
        std::ifstream file(folder_.Path() + "/CNC.TMP", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        return all.substr(0, all.find('\x1a'));
    }
};

}  // namespace runnertest
