// G28 in jobs: the phases' searches, back-offs, slow approaches, squaring and offsets as
// the engine runs them against switches the simulated card raises from its step counts,
// and the positions L28 sets afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "data/settings/settings_axes.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_limits.h"
#include "files/user_data/positions.h"
#include "commands/cutter_comp.h"
#include "motion/compensation_maps.h"
#include "motion/maps/map_switches.h"
#include "motion/soft_limits.h"
#include "../../motion/arc_test_settings.h"
#include "homing_job_fixture.h"
#include "interp/state.h"
#include "motion/levels/temp_program.h"
#include "motion/move_transform.h"

namespace runnertest {
namespace {

constexpr int kX = 0;
constexpr int kY = 1;
constexpr int kZ = 2;
// Steps a switch move may run past the trip point: the card's queue ahead of the engine
// at search speed, one read of the switch at the slow approach.
constexpr std::int64_t kSearchOvershoot = 40;
constexpr std::int64_t kApproachOvershoot = 2;

using Words = std::vector<std::string>;

// The card stands `offsetSteps` from the trip point, away from the switch, give or take
// what the slow approach ran past it.
void ExpectFromTrip(std::int64_t line, std::int64_t tripSteps, std::int64_t offsetSteps) {
    EXPECT_GE(line, tripSteps + offsetSteps);
    EXPECT_LE(line, tripSteps + offsetSteps + kApproachOvershoot);
}

TEST_F(HomingJobTest, PhaseOfXAndYSearchesBacksOffApproachesAndEndsAtTheOffset) {
    SetPhase(0, {{kX, -5.0f}, {kY, -5.0f}});
    g_HomeCoordinates[kX] = 10.0f;
    g_HomeCoordinates[kY] = -2.5f;
    WireHighSwitch(kX, 1, 0);
    WireHighSwitch(kY, 1, 1);
    SetSwitches({{0, kX, 1500, 1}, {1, kY, 2000, 1}});
    ASSERT_EQ(RunLines("G28 X Y\n"), 0);
    EXPECT_EQ(TempProgram(), "G28 X Y\nL28X10.0000Y-2.5000\n");
    // Searches XY, X, Y; back-off; slow approach; back-off; offset; the switches back.
    EXPECT_EQ(HomingRun(), (Words{"k1 X+ Y+", "d20", "k1 X+", "d20", "k1 Y+", "d20", "k0 X- Y-", "d20", "k1 X+ Y+",
                                  "d20", "k0 X- Y-", "d20", "k0 X- Y-", "d20", "c5:0", "d20"}));
    EXPECT_EQ(PlannedSteps(kX), (std::vector<long long>{400'000, 400'000, 0, -200, 400, -200, -4'800}));
    EXPECT_EQ(PlannedSteps(kY), (std::vector<long long>{400'000, 0, 400'000, -200, 400, -200, -4'800}));
    // F 50 (833 steps/s, 589 per axis on the diagonal) and T 10 (166, 117 per axis),
    // each doubled in the record for the feed override's headroom above its centre.
    EXPECT_EQ(Cruises(kRecordMoveToSwitches), (std::vector<std::int32_t>{1'178, 1'666, 1'666, 234}));
    // What the card did: up to each switch, the searches alone already there, back 0.2,
    // slowly to the switch again, back 0.2, then 4.8 away.
    const std::vector<Run> runs = CardRuns(3);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_GE(runs[0][kX], 1500);
    EXPECT_LE(runs[0][kX], 1500 + kSearchOvershoot);
    EXPECT_EQ(runs[1], (Run{-200, -200, 0}));
    EXPECT_EQ(runs[3], (Run{-200, -200, 0}));
    EXPECT_EQ(runs[4], (Run{-4'800, -4'800, 0}));
    ExpectFromTrip(LinePosition(kX), 1500, -5'000);
    ExpectFromTrip(LinePosition(kY), 2000, -5'000);
    // L28 gave planner and engine the home coordinates.
    EXPECT_EQ(EngineSteps(kX), 10'000);
    EXPECT_EQ(EngineSteps(kY), -2'500);
    EXPECT_FLOAT_EQ(g_AxisPosition[kX], 10.0f);
    EXPECT_FLOAT_EQ(g_AxisPosition[kY], -2.5f);
    EXPECT_EQ(g_SegmentEndSteps[kX], 10'000);
    EXPECT_EQ(g_HomingActive, 0);
    EXPECT_EQ(g_HomingRun, 0);
}

// The generated program for each machine state, and the state after it ran: the maps
// and limits it switched off are on again, the debounce count back at its setting.
class HomingProgramTest : public HomingJobTest {
protected:
    void TearDown() override {
        ResetCompensationMaps();
        ResetMapSwitches();
        ResetSoftLimits();
        g_SoftLimitMode = 0;
        MachineJobTest::TearDown();
    }
    static void MapXAxis() {
        g_AxisMap.configured = 1;
        g_AxisMap.axisConfigured[kX] = 1;
        g_AxisMap.axisInEffect[kX] = 1;
        g_AxisMap.start[kX] = 0;
        g_AxisMap.end[kX] = 100;
        g_AxisMap.spacing[kX] = 10;
        g_AxisMap.Allocate();
        g_Positions.LoadAxisMaps();
    }
    static void SoftLimitsOn() {
        g_SoftLimitMode = 1;
        SetSoftLimitLow({-1000.0f, -1000.0f, -1000.0f, 1e8f, 1e8f, 1e8f});
        SetSoftLimitHigh({1000.0f, 1000.0f, 1000.0f, 1e8f, 1e8f, 1e8f});
        EnableSoftLimits(1);
    }
    static void AreaMapsOn() {
        g_SurfaceMap.area = MapArea{1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 20, 10, 0, 10, 0.5f, 0};
        g_SurfaceMap.Allocate();
        g_GridMap.area = MapArea{1, 1, 0, 1, 2, 0, 0, 0, 0, 0, 10, 10, 1, 10, 0.5f, 0};
        g_GridMap.Allocate();
    }
};

TEST_F(HomingProgramTest, ProgramSwitchesOffWhatIsOnAroundTheHomingAndOnAgain) {
    struct Case {
        const char* name;
        void (*setUp)();
        const char* line;
        const char* program;
    };
    const Case cases[] = {
        {"defaults", [] {}, "G28 X Y\n", "G28 X Y\nL28X0.0000Y0.0000\n"},
        {"one axis", [] {}, "G28 Z\n", "G28 Z\nL28Z0.0000\n"},
        {"every axis", [] { g_HomeCoordinates[kY] = 12.5f; }, "G28\n", "G28 \nL28X0.0000Y12.5000Z0.0000\n"},
        {"axis map and soft limits",
         [] {
             MapXAxis();
             SoftLimitsOn();
         },
         "G28 X Y\n", "L600\nL21\nG28 X Y\nL28X0.0000Y0.0000\nL601\nL20\n"},
        {"all three maps",
         [] {
             MapXAxis();
             AreaMapsOn();
         },
         "G28 X\n", "L600\nL610\nL620\nG28 X\nL28X0.0000\nL601\nL611\nL621\n"},
        {"debounce count", [] { g_HomeLimitCount = 5; }, "G28 X Y\n", "L901 D5\nG28 X Y\nL901\nL28X0.0000Y0.0000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCompensationMaps();
        ResetMapSwitches();
        ResetSoftLimits();
        g_SoftLimitMode = 0;
        SetHomingDefaults();
        Store(g_SharedMemory, shm::LimitDebounceDefault, 1);
        Store(g_SharedMemory, shm::LimitDebounce, kX, 1);
        c.setUp();
        const bool axisMap = g_AxisMap.axisInEffect[kX] != 0;
        const bool limits = SoftLimitsEnabled();
        const bool areas = g_SurfaceMap.area.inEffect != 0;
        EXPECT_EQ(RunLines(c.line), 0);
        EXPECT_EQ(TempProgram(), c.program);
        EXPECT_EQ(g_AxisMap.axisInEffect[kX] != 0, axisMap);
        EXPECT_EQ(SoftLimitsEnabled(), limits);
        EXPECT_EQ(g_SurfaceMap.area.inEffect != 0, areas);
        EXPECT_EQ(g_GridMap.area.inEffect != 0, areas);
        EXPECT_EQ(Load(g_SharedMemory, shm::LimitDebounce, kX), 1);
    }
}

TEST_F(HomingJobTest, DebounceCountOfHomingHoldsTheSwitchesForItsReads) {
    // Four reads of a switch before it counts: the slow approach runs on a few steps more.
    g_HomeLimitCount = 4;
    Store(g_SharedMemory, shm::LimitDebounceDefault, 1);
    SetPhase(0, {{kX, -5.0f}});
    WireHighSwitch(kX, 1, 0);
    SetSwitches({{0, kX, 1100, 1}});
    ASSERT_EQ(RunLines("G28 X\n"), 0);
    const std::int64_t past = LinePosition(kX) - (1100 - 5'000);
    EXPECT_GE(past, 2) << "one read of the switch stops within a step";
    EXPECT_LE(past, 4 + kApproachOvershoot);
    // L901 put the count back to its setting.
    EXPECT_EQ(Load(g_SharedMemory, shm::LimitDebounce, kX), 1);
    EXPECT_EQ(Load(g_SharedMemory, shm::LimitDebounceOn), 0);
}

TEST_F(HomingJobTest, PhaseWithMFinishesBeforeTheNextPhaseSearches) {
    SetPhase(0, {{kZ, -5.0f}}).m = 1;
    SetPhase(1, {{kX, -50.0f}, {kY, -50.0f}});
    for (int axis : {kX, kY, kZ}) WireHighSwitch(axis, 1, axis);
    SetSwitches({{0, kX, 1000, 1}, {1, kY, 1200, 1}, {2, kZ, 800, 1}});
    ASSERT_EQ(RunLines("G28\n"), 0);
    EXPECT_EQ(TempProgram(), "G28 \nL28X0.0000Y0.0000Z0.0000\n");
    EXPECT_EQ(HomingRun(), (Words{"k1 Z+",    "d20", "k0 Z-",    "d20", "k1 Z+",    "d20", "k0 Z-",    "d20",
                                  "k0 Z-",    "d20", "k1 X+ Y+", "d20", "k1 X+",    "d20", "k1 Y+",    "d20",
                                  "k0 X- Y-", "d20", "k1 X+ Y+", "d20", "k0 X- Y-", "d20", "k0 X- Y-", "d20",
                                  "c5:0",     "d20"}));
    ExpectFromTrip(LinePosition(kZ), 800, -5'000);
    ExpectFromTrip(LinePosition(kX), 1000, -50'000);
    ExpectFromTrip(LinePosition(kY), 1200, -50'000);
}

TEST_F(HomingJobTest, FinishingAPhaseWithMFinishesEarlierPhasesOnce) {
    // X is found in the first phase and finished with Z's: once, not again at the end.
    SetPhase(0, {{kX, -5.0f}});
    SetPhase(1, {{kZ, -5.0f}}).m = 1;
    WireHighSwitch(kX, 1, 0);
    WireHighSwitch(kZ, 1, 2);
    SetSwitches({{0, kX, 1000, 1}, {2, kZ, 800, 1}});
    ASSERT_EQ(RunLines("G28 X Z\n"), 0);
    EXPECT_EQ(HomingRun(), (Words{"k1 X+", "d20", "k1 Z+", "d20", "k0 X- Z-", "d20", "k1 X+ Z+", "d20", "k0 X- Z-",
                                  "d20", "k0 X- Z-", "d20", "d20", "d20", "d20", "d20", "c5:0", "d20"}));
    ExpectFromTrip(LinePosition(kX), 1000, -5'000);
    ExpectFromTrip(LinePosition(kZ), 800, -5'000);
}

TEST_F(HomingJobTest, ThreeAxisPhaseSearchesEverySubsetLargestFirst) {
    SetPhase(0, {{kX, -5.0f}, {kY, -5.0f}, {kZ, -5.0f}});
    for (int axis : {kX, kY, kZ}) WireHighSwitch(axis, 1, axis);
    SetSwitches({{0, kX, 300, 1}, {1, kY, 400, 1}, {2, kZ, 500, 1}});
    ASSERT_EQ(RunLines("G28\n"), 0);
    Words searches;
    for (const std::string& word : HomingRun()) {
        if (word.rfind("k1", 0) == 0) searches.push_back(word);
    }
    EXPECT_EQ(searches, (Words{"k1 X+ Y+ Z+", "k1 X+ Y+", "k1 X+ Z+", "k1 Y+ Z+", "k1 X+", "k1 Y+", "k1 Z+",
                               "k1 X+ Y+ Z+"}));
}

TEST_F(HomingJobTest, GantryMotorsAreSquaredEachOnItsOwnSwitch) {
    // Y drives a second motor on line 3, whose switch trips 0.3 further out.
    MakeGantry(kY, 3);
    WireHighSwitch(kY, 1, 1);
    WireHighSwitch(kY, 2, 3);
    g_HomeAltMove[kY] = 0.05f;
    SetPhase(0, {{kY, -5.0f}});
    SetSwitches({{1, kY, 2000, 1}, {3, 3, 2300, 1}});
    ASSERT_EQ(RunLines("G28 Y\n"), 0);
    EXPECT_EQ(HomingRun(),
              (Words{// The search with both motors, then each motor to its switch.
                     "k1 Y+", "d20", "c6:1", "d20", "k2 Y+", "d20", "c7:1", "d20", "k2 Y+", "d20", "c8:1", "d20",
                     // Back-off; no slow approach of a squared axis but its own, motor by motor.
                     "k0 Y-", "d20", "d20", "c6:1", "d20", "k2 Y+", "d20", "c7:1", "d20", "k2 Y+", "d20", "c8:1", "d20",
                     // Back-off, offset, the second motor's extra 0.05.
                     "k0 Y-", "d20", "k0 Y-", "d20", "c7:1", "d20", "k0 Y+", "d20", "c8:1", "d20", "c5:0", "d20"}));
    ExpectFromTrip(card_->State().lines[1].position, 2000, -5'000);
    ExpectFromTrip(card_->State().lines[3].position, 2300, -5'000 + 50);
    // Both motors step and both switches count again.
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisStepMask, kY), 1 << 1 | 1 << 3);
    EXPECT_EQ(Load(g_SharedMemory, shm::HighLimitMask, kY), 1 << 1 | 1 << 3);
    EXPECT_EQ(Load(g_SharedMemory, shm::HighLimitMaskBase, kY), 1 << 1 | 1 << 3);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisDirMask, kY), 1 << 1 | 1 << 3);
}

TEST_F(HomingJobTest, PhaseWithSHomesOnTheSecondMotorsSwitchesAndPutsTheFirstBack) {
    SetPhase(0, {{kX, -5.0f}}).flag = 1;
    WireHighSwitch(kX, 1, 0);
    WireHighSwitch(kX, 2, 4);
    SetSwitches({{0, kX, 1500, 1}, {4, kX, 1200, 1}});
    ASSERT_EQ(RunLines("G28 X\n"), 0);
    const Words run = HomingRun();
    ASSERT_GE(run.size(), 4u);
    EXPECT_EQ(Words(run.begin(), run.begin() + 4), (Words{"c3:0", "c4:0", "d20", "k1 X+"}));
    ExpectFromTrip(LinePosition(kX), 1200, -5'000);
    EXPECT_EQ(run.back(), "d20");
    EXPECT_EQ(run[run.size() - 2], "c5:0");
    EXPECT_EQ(Load(g_SharedMemory, shm::HighLimitMask, kX), 1 << 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::HighLimitMaskBase, kX), 1 << 0);
}

TEST_F(HomingJobTest, SecondMotorMoveOnASingleMotorAxisSkipsTheSlowApproach) {
    g_HomeAltMove[kX] = 0.05f;
    SetPhase(0, {{kX, -5.0f}});
    WireHighSwitch(kX, 1, 0);
    SetSwitches({{0, kX, 1500, 1}});
    ASSERT_EQ(RunLines("G28 X\n"), 0);
    EXPECT_EQ(HomingRun(), (Words{"k1 X+", "d20", "k0 X-", "d20", "d20", "k0 X-", "d20", "k0 X-", "d20", "c7:0", "d20",
                                  "k0 X+", "d20", "c8:0", "d20", "c5:0", "d20"}));
    // No second motor to step: the card sees the search, two back-offs and the offset.
    // (The planner's positions, far out after the search, truncate to a step either way.)
    const std::vector<Run> runs = CardRuns(1);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_NEAR(runs[1][0], -200, 1);
    EXPECT_NEAR(runs[2][0], -200, 1);
    EXPECT_NEAR(runs[3][0], -4'800, 1);
    EXPECT_EQ(runs[1][0] + runs[2][0] + runs[3][0], -5'200);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisStepMask, kX), 1 << 0);
}

TEST_F(HomingJobTest, DwellOfThePhaseFollowsItsSearches) {
    SetPhase(0, {{kX, -5.0f}, {kY, -5.0f}}).d = 0.5f;
    WireHighSwitch(kX, 1, 0);
    WireHighSwitch(kY, 1, 1);
    SetSwitches({{0, kX, 500, 1}, {1, kY, 600, 1}});
    ASSERT_EQ(RunLines("G28\n"), 0);
    const Words run = HomingRun();
    ASSERT_GE(run.size(), 8u);
    EXPECT_EQ(Words(run.begin(), run.begin() + 8), (Words{"k1 X+ Y+", "d20", "k1 X+", "d20", "k1 Y+", "d20", "d100", "k0 X- Y-"}));
}

TEST_F(HomingJobTest, DwellOfThePhaseFollowsEachSquaredAxisToo) {
    MakeGantry(kY, 3);
    WireHighSwitch(kY, 1, 1);
    WireHighSwitch(kY, 2, 3);
    g_HomeAltMove[kY] = 0.05f;
    SetPhase(0, {{kY, -5.0f}}).d = 0.5f;
    SetSwitches({{1, kY, 400, 1}, {3, 3, 500, 1}});
    ASSERT_EQ(RunLines("G28 Y\n"), 0);
    const Words run = HomingRun();
    ASSERT_GE(run.size(), 15u);
    EXPECT_EQ(Words(run.begin(), run.begin() + 15), (Words{"k1 Y+", "d20", "d100", "c6:1", "d20", "k2 Y+", "d20", "c7:1", "d20",
                                                           "k2 Y+", "d20", "c8:1", "d20", "d100", "k0 Y-"}));
}

TEST_F(HomingJobTest, SwitchThatNeverTripsLetsTheAxisTravelTheSearchAndTheJobGoesOn) {
    SetPhase(0, {{kX, -5.0f}}).l = 3.0f;
    ASSERT_EQ(RunLines("G28 X\nG1 X1 F600\n"), 0);
    const std::vector<Run> runs = CardRuns(1);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0][0], 3'000);
    EXPECT_EQ(runs[1][0], -200);
    EXPECT_EQ(runs[2][0], 400);
    EXPECT_EQ(runs[3][0], -200);
    EXPECT_EQ(runs[4][0], -4'800);
    EXPECT_EQ(runs[5][0], 1'000);
    EXPECT_EQ(EngineSteps(kX), 1'000);
}

TEST_F(HomingJobTest, HomingMovesAreStraightWhateverTheModalMotion) {
    SetPhase(0, {{kX, -5.0f}});
    WireHighSwitch(kX, 1, 0);
    SetSwitches({{0, kX, 2700, 1}});
    arctest::SetArcDefaults();
    g_ArcModal = 1;
    ASSERT_EQ(RunLines("G2 X2 Y0 I1 J0 F600\nG28 X\n"), 0);
    EXPECT_EQ(HomingRun(), (Words{"k1 X+", "d20", "k0 X-", "d20", "k1 X+", "d20", "k0 X-", "d20", "k0 X-", "d20", "c5:0",
                                  "d20"}));
    ExpectFromTrip(LinePosition(kX), 2700, -5'000);
    EXPECT_EQ(LinePosition(kY), 0);
}

TEST_F(HomingJobTest, ScalingOfTheProgramDoesNotStretchTheHomingDistances) {
    SetPhase(0, {{kX, -5.0f}});
    WireHighSwitch(kX, 1, 0);
    SetSwitches({{0, kX, 900, 1}});
    // After homing the scaling holds again: X1 is two units from the home at 0.
    ASSERT_EQ(RunLines("G51 X2\nG28 X\nG1 X1 F600\n"), 0);
    const std::vector<long long> planned = PlannedSteps(kX);
    ASSERT_EQ(planned.size(), 6u);
    EXPECT_EQ(planned[0], 400'000);
    EXPECT_EQ(planned[4], -4'800);
    const std::vector<Run> runs = CardRuns(1);
    ASSERT_EQ(runs.size(), 6u);
    ExpectFromTrip(runs[0][0] + runs[1][0] + runs[2][0] + runs[3][0] + runs[4][0], 900, -5'000);
    EXPECT_EQ(runs[5][0], 2'000);
    EXPECT_EQ(EngineSteps(kX), 2'000);
}

TEST_F(HomingJobTest, HomingResetsTheFeedOverrideAndHeightHoldAndMovesAxesStillToBeHomed) {
    g_OverridePercent = 150;
    Store(g_SharedMemory, shm::HeightHold, 1);
    g_HomingPending[kX] = g_HomingPending[kY] = 1;
    SetPhase(0, {{kX, -5.0f}});
    WireHighSwitch(kX, 1, 0);
    SetSwitches({{0, kX, 700, 1}});
    ASSERT_EQ(RunLines("G28 X\n"), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::FeedOverride), 0x7FFF);
    EXPECT_EQ(g_OverridePercent, 100);
    EXPECT_EQ(g_OverrideChanged, 1);
    EXPECT_EQ(Load(g_SharedMemory, shm::HeightHold), 0);
    ExpectFromTrip(LinePosition(kX), 700, -5'000);
    EXPECT_EQ(g_HomingPending[kX], 0);
    EXPECT_EQ(g_HomingPending[kY], 1);
    EXPECT_EQ(RunLines("G0 Y1\n"), motion::kErrorHomingRequired);
    g_HomingPending[kY] = 0;
}

TEST_F(HomingJobTest, G28InsideACompensatedBlockHomesAndTheBlockGoesOn) {
    g_CutCompOptions = {0, 1, 0.0005f, {0.003f, 0.1f}};
    SetPhase(0, {{kZ, -5.0f}});
    WireHighSwitch(kZ, 1, 2);
    SetSwitches({{2, kZ, 600, 1}});
    ASSERT_EQ(RunLines("G41 O0.1\nG1 X10 F600\nG1 Y10\nG28 Z\nG1 X0\nG1 Y0\nG40\n"), 0);
    EXPECT_EQ(TempProgram(), "G28 Z\nL28Z0.0000\n");
    // Z homed while X and Y stood still; the square's offset path went on after it.
    std::vector<Run> zRuns;
    for (const Run& run : CardRuns(3)) {
        if (run[kZ] != 0) {
            EXPECT_EQ(run[kX], 0);
            EXPECT_EQ(run[kY], 0);
            zRuns.push_back(run);
        }
    }
    EXPECT_EQ(zRuns.size(), 5u);
    ExpectFromTrip(LinePosition(kZ), 600, -5'000);
    EXPECT_EQ(EngineSteps(kZ), 0);
    EXPECT_EQ(LinePosition(kX), -100);
    EXPECT_EQ(LinePosition(kY), 0);
    EXPECT_FALSE(g_CutterComp.IsActive());
}

TEST_F(HomingJobTest, SimulateParsesTheLineAndNeitherWritesNorMoves) {
    SetPhase(0, {{kX, -5.0f}});
    EXPECT_EQ(SimulateLines("G28 X Y\n"), 0);
    EXPECT_EQ(TempProgram(), "");
    EXPECT_TRUE(CardRuns(3).empty());
    EXPECT_EQ(g_HomingActive, 0);
}

TEST_F(HomingJobTest, ProgramThatCannotBeWrittenEndsTheLineAndHomesNothing) {
    SetPhase(0, {{kX, -5.0f}});
    CloseTempProgram();
    EXPECT_EQ(RunLines("G28 X\nG1 X1 F600\n"), interp::kErrorCouldNotOpenFile);
    EXPECT_TRUE(CardRuns(3).empty());
    EXPECT_EQ(EngineSteps(kX), 0);
}

TEST_F(HomingJobTest, ParseErrorInTheLettersRunsNoneOfTheProgram) {
    SetPhase(0, {{kX, -5.0f}});
    EXPECT_EQ(RunLines("G28 X{\n"), interp::kErrorSyntax);
    EXPECT_TRUE(CardRuns(3).empty());
}

}  // namespace
}  // namespace runnertest
