// G52 rotation in jobs on the engine and the simulated card: where the card stands at the
// end of each line, against points worked out by hand, and the same job with the rotation
// written out by hand (no G52), which must travel the same steps at the same speeds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "arc_job_fixture.h"
#include "homing_job_fixture.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "interp/state.h"
#include "motion/motion_queue.h"
#include "motion/move_transform.h"

namespace runnertest {
namespace {

constexpr int kRotationSyncReached = 4;
constexpr double kRotationStepsPerUnit = 1000.0;

using PlanePoints = std::vector<std::array<double, 2>>;
using CardSteps = std::vector<std::array<std::int64_t, 2>>;

// What one job did on the card: X and Y after each line (steps), the pulses each of X and
// Y put out in each direction, and the slowest vector speed any move record cruises at
// (steps per second).
struct RotationRun {
    int error = -1;
    CardSteps lineEnds;
    std::array<std::int64_t, 4> travelled{};  // X up, X down, Y up, Y down
    double slowestCruise = 0.0;
};

// The job's lines, each followed by a synchronisation point, run with no rotation from
// where the card's X and Y step lines counted 0; at each synchronisation the card has run
// dry, so its step lines stand where the line ended.
template <class Fixture>
RotationRun RunRotationLines(Fixture& test, const std::vector<std::string>& lines) {
    g_Rotation = {};
    g_DistanceMode = app::kDistanceAbsolute;
    test.ReturnToCardZero();
    std::string text;
    for (const std::string& line : lines) text += line + "\nG31\n";
    test.WriteJobFile(text);
    test.ClearCaptures();
    RotationRun run;
    g_LineError = 0;
    bool atSync = false;
    for (int steps = 0; steps < 4'000'000; ++steps) {
        // A G31 of the job's own file: no command waits on it (homing has syncs of its own).
        const bool reached = Load(g_SharedMemory, shm::DeferredState) == kRotationSyncReached && g_JobLevel == 0 &&
                             LoadText(g_SharedMemory, shm::DeferredCommandText).empty();
        if (reached && !atSync) {
            test.DrainCard();
            run.lineEnds.push_back({test.Line(0), test.Line(1)});
        }
        atSync = reached;
        if (test.StepJob() == -1) break;
    }
    run.error = g_LineError;
    test.FinishJob();
    run.travelled = test.Pulses();
    run.slowestCruise = test.SlowestCruise();
    return run;
}

PlanePoints ToUnits(const CardSteps& steps) {
    PlanePoints points;
    for (const auto& s : steps) {
        points.push_back({static_cast<double>(s[0]) / kRotationStepsPerUnit, static_cast<double>(s[1]) / kRotationStepsPerUnit});
    }
    return points;
}

// Each line's end within one step of the point worked out by hand.
void ExpectLineEnds(const RotationRun& run, const PlanePoints& expected) {
    ASSERT_EQ(run.lineEnds.size(), expected.size()) << ::testing::PrintToString(ToUnits(run.lineEnds));
    for (std::size_t line = 0; line < expected.size(); ++line) {
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(static_cast<double>(run.lineEnds[line][axis]), expected[line][axis] * kRotationStepsPerUnit, 1.0)
                << "line " << line + 1 << " axis " << "XY"[axis];
        }
    }
}

// The steps each of X and Y travelled each way, within one step of the twin's.
void ExpectSameTravel(const RotationRun& rotated, const RotationRun& twin) {
    for (int way = 0; way < 4; ++way) {
        EXPECT_NEAR(static_cast<double>(rotated.travelled[way]), static_cast<double>(twin.travelled[way]), 1.0)
            << "steps travelled on " << "XY"[way / 2] << (way % 2 == 0 ? " up" : " down");
    }
}

// The rotated job and its twin written out by hand: line ends and travelled steps within
// one step, and no record of the rotated job slower than the twin's slowest.
void ExpectTwins(const RotationRun& rotated, const RotationRun& twin, std::size_t skippedLine) {
    CardSteps ends = rotated.lineEnds;
    ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(skippedLine));
    ASSERT_EQ(ends.size(), twin.lineEnds.size());
    for (std::size_t line = 0; line < ends.size(); ++line) {
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(static_cast<double>(ends[line][axis]), static_cast<double>(twin.lineEnds[line][axis]), 1.0)
                << "line end " << line + 1 << " axis " << "XY"[axis];
        }
    }
    ExpectSameTravel(rotated, twin);
    EXPECT_GE(rotated.slowestCruise, 0.95 * twin.slowestCruise) << "a record crawls";
}

// The run helpers on top of a job-run fixture.
template <class Base>
class RotationRig : public Base {
public:
    // A move in machine coordinates to where the card's X and Y lines count 0, which then
    // become machine 0 again (a homing's L28 parts the two).
    void ReturnToCardZero() {
        char line[96];
        std::snprintf(line, sizeof line, "G53 X%.4f Y%.4f\nL28 X0 Y0\n",
                      static_cast<double>(g_AxisPosition[0]) - static_cast<double>(Line(0)) / kRotationStepsPerUnit,
                      static_cast<double>(g_AxisPosition[1]) - static_cast<double>(Line(1)) / kRotationStepsPerUnit);
        this->WriteFile("PRE.TAP", line);
        ClearCaptures();
        ASSERT_EQ(this->RunJob("PRE.TAP"), 0);
        ASSERT_EQ(Line(0), 0);
        ASSERT_EQ(Line(1), 0);
    }
    void WriteJobFile(const std::string& text) { this->WriteFile("ROT.TAP", text); }
    void ClearCaptures() {
        ResetMotionQueue();
        this->released_.clear();
        this->ticks_.clear();
        this->RestartCaptures();
    }
    int StepJob() { return this->Step("ROT.TAP"); }
    void DrainCard() {
        EXPECT_TRUE(this->DriveUntil([this] { return this->card_->State().fifoFill == 0; }));
    }
    void FinishJob() {
        this->CaptureReleased();
        EXPECT_TRUE(this->DriveUntil([] { return GetQueueRunFlag() < 0; }));
        DrainCard();
        CloseJobStreams();
    }
    std::int64_t Line(int axis) const { return this->card_->State().lines[axis].position; }
    // A step line counts up with its direction line low.
    std::array<std::int64_t, 4> Pulses() const {
        std::array<std::int64_t, 4> pulses{};
        for (const cardsim::ExecutedTick& tick : this->ticks_) {
            for (int axis = 0; axis < 2; ++axis) {
                if (((tick.stepBits >> axis) & 1) == 0) continue;
                ++pulses[2 * axis + ((tick.directionLines >> axis) & 1)];
            }
        }
        return pulses;
    }
    // The vector speed a move record cruises at: its leading axis's rate scaled up to the
    // path in the X, Y plane.
    double SlowestCruise() const {
        double slowest = 1e12;
        for (const e2etest::CapturedRecord& record : this->released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordMove) continue;
            const double x = static_cast<double>(RecordAxisSteps(bytes, 0));
            const double y = static_cast<double>(RecordAxisSteps(bytes, 1));
            const double lead = std::max(std::fabs(x), std::fabs(y));
            if (lead == 0.0) continue;
            slowest = std::min(slowest, Load(bytes, rec::CruiseSpeed) * std::hypot(x, y) / lead);
        }
        return slowest;
    }
};

struct RotationCase {
    const char* name;
    std::vector<std::string> lines;
    PlanePoints ends;                    // the card after each line, worked out by hand
    std::vector<std::string> twin;       // the rotation written out by hand
    std::size_t g52Line;                 // the line the twin leaves out
};

std::ostream& operator<<(std::ostream& out, const RotationCase& c) { return out << c.name; }

class RotationJobTest : public RotationRig<ArcJobTest>, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(RotationJobTest, LinesEndAtTheTurnedPointsAndMatchTheTwinWrittenByHand) {
    const RotationCase& c = GetParam();
    const RotationRun rotated = RunRotationLines(*this, c.lines);
    EXPECT_EQ(rotated.error, 0);
    ExpectLineEnds(rotated, c.ends);
    const RotationRun twin = RunRotationLines(*this, c.twin);
    EXPECT_EQ(twin.error, 0);
    ExpectTwins(rotated, twin, c.g52Line);
}

// G52 I50 J50 A90 turns a quarter turn about (50, 50): (x, y) goes to (100 - y, x).
// A30: (50 + 0.8660254 dx - 0.5 dy, 50 + 0.5 dx + 0.8660254 dy) with d = (x, y) - (50, 50).
INSTANTIATE_TEST_SUITE_P(
    Jobs, RotationJobTest,
    ::testing::Values(
        RotationCase{"ArcThenLine",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G2 X60 Y50 I5 J0 F600", "G1 X60 Y60"},
                     {{50, 50}, {50, 50}, {50, 60}, {40, 60}},
                     {"~G0 X50 Y50", "G2 X50 Y60 I0 J5 F600", "G1 X40 Y60"},
                     1},
        RotationCase{"TwoArcsInARow",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G2 X60 Y50 I5 J0 F600", "G2 X70 Y50 I5 J0", "G1 X70 Y60"},
                     {{50, 50}, {50, 50}, {50, 60}, {50, 70}, {40, 70}},
                     {"~G0 X50 Y50", "G2 X50 Y60 I0 J5 F600", "G2 X50 Y70 I0 J5", "G1 X40 Y70"},
                     1},
        RotationCase{"IncrementalLines",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G91", "G1 X10 F600", "G1 X10", "G1 Y10"},
                     {{50, 50}, {50, 50}, {50, 50}, {50, 60}, {50, 70}, {40, 70}},
                     {"~G0 X50 Y50", "G91", "G1 Y10 F600", "G1 Y10", "G1 X-10"},
                     1},
        RotationCase{"IncrementalArcThenLine",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G91", "G2 X10 Y0 I5 J0 F600", "G1 X5"},
                     {{50, 50}, {50, 50}, {50, 50}, {50, 60}, {50, 65}},
                     {"~G0 X50 Y50", "G91", "G2 X0 Y10 I0 J5 F600", "G1 Y5"},
                     1},
        RotationCase{"CounterClockwiseArc",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G3 X60 Y50 I5 J0 F600", "G1 X60 Y40"},
                     {{50, 50}, {50, 50}, {50, 60}, {60, 60}},
                     {"~G0 X50 Y50", "G3 X50 Y60 I0 J5 F600", "G1 X60 Y60"},
                     1},
        RotationCase{"FullCircle",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G0 X60 Y50", "G2 X60 Y50 I-5 J0 F600", "G1 X65 Y50"},
                     {{50, 50}, {50, 50}, {50, 60}, {50, 60}, {50, 65}},
                     {"~G0 X50 Y50", "G0 X50 Y60", "G2 X50 Y60 I0 J-5 F600", "G1 X50 Y65"},
                     1},
        RotationCase{"MachineCoordinatesThenIncrement",
                     {"~G0 X50 Y50", "G52 I50 J50 A90", "G53 X60 Y50", "G91", "G1 X5 F600"},
                     {{50, 50}, {50, 50}, {60, 50}, {60, 50}, {60, 55}},
                     {"~G0 X50 Y50", "G53 X60 Y50", "G91", "G1 Y5 F600"},
                     1},
        RotationCase{"ThirtyDegrees",
                     {"~G0 X50 Y50", "G52 I50 J50 A30", "G1 X60 Y50 F600", "G2 X70 Y50 I5 J0", "G91", "G1 X5"},
                     {{50, 50}, {50, 50}, {58.660254, 55}, {67.320508, 60}, {67.320508, 60}, {71.650635, 62.5}},
                     {"~G0 X50 Y50", "G1 X58.660254 Y55 F600", "G2 X67.320508 Y60 I4.330127 J2.5", "G91",
                      "G1 X4.330127 Y2.5"},
                     1}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

// Homing under a rotation searches along the machine's own axes.
class RotatedHomingTest : public RotationRig<HomingJobTest> {};

TEST_F(RotatedHomingTest, HomingRunsAlongTheMachineAxes) {
    // G28MOVE=X-5 Y-5 F600 T60 L50 R1; X's switch where the card has counted 120 mm.
    HomePhase& phase = SetPhase(0, {{0, -5.0f}, {1, -5.0f}});
    phase.f = 600.0f;
    phase.t = 60.0f;
    phase.l = 50.0f;
    phase.r = 1.0f;
    WireHighSwitch(0, 1, 0);
    SetSwitches({{0, 0, 120'000, 1}});
    const RotationRun rotated = RunRotationLines(*this, {"~G0 X100 Y100", "G52 I0 J0 A90", "G28 X"});
    EXPECT_EQ(rotated.error, 0);
    ASSERT_EQ(rotated.lineEnds.size(), 3u);
    // X found its switch and stands 5 below it; Y never left 100.
    EXPECT_NEAR(static_cast<double>(rotated.lineEnds[2][0]), 115'000.0, 3.0);
    EXPECT_EQ(rotated.lineEnds[2][1], 100'000);
    const RotationRun twin = RunRotationLines(*this, {"~G0 X100 Y100", "G28 X"});
    EXPECT_EQ(twin.error, 0);
    CardSteps ends = rotated.lineEnds;
    ends.erase(ends.begin() + 1);
    ASSERT_EQ(ends.size(), twin.lineEnds.size());
    for (std::size_t line = 0; line < ends.size(); ++line) {
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(static_cast<double>(ends[line][axis]), static_cast<double>(twin.lineEnds[line][axis]), 1.0);
        }
    }
    ExpectSameTravel(rotated, twin);
}

}  // namespace
}  // namespace runnertest
