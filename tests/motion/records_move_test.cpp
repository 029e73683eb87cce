// The move record writer: ticks and 8.24 increments, directions and limits, backlash, the
// feed factor ceiling, slow engine loops and the words a move carries.
#include "data/state/axis_positions.h"
#include "motion/segment_positions.h"
#include "tests/motion/records_fixture.h"

namespace recordstest {
namespace {

constexpr int kOneStep = 16'777'216;

using MoveRecordTest = RecordsTest;

TEST_F(MoveRecordTest, StepsGiveTicksIncrementsDirectionsAndLimits) {
    struct Case {
        int dx, dy, dz;
        int ticks;
        int inc[3];
        int dir[3];
        int limitMask;
        int dirBits;
    };
    const Case cases[] = {
        {1000, 500, 0, 1000, {kOneStep, 8'388'608, 0}, {1, 1, 0}, 0x02 | 0x08, 0},
        {-500, 1000, 0, 1000, {8'388'608, kOneStep, 0}, {-1, 1, 0}, 0x01 | 0x08, 0x01},
        {0, 0, -7, 7, {0, 0, kOneStep}, {0, 0, -1}, 0x10, 0x04},
        {3, -1, 0, 3, {kOneStep, 5'592'405, 0}, {1, -1, 0}, 0x02 | 0x04, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << "," << c.dz);
        ResetMotionQueue();
        Rapid(c.dx, c.dy, c.dz, 1000);
        void* r = Rec(1);
        EXPECT_EQ(Load(r, rec::Ticks), c.ticks);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(Load(r, rec::AxisIncrement, axis), c.inc[axis]) << "axis " << axis;
            EXPECT_EQ(Load(r, rec::AxisDir, axis), c.dir[axis]) << "axis " << axis;
        }
        EXPECT_EQ(Load(r, rec::LimitMask), c.limitMask);
        EXPECT_EQ(Load(r, rec::DirBits), c.dirBits);
        EXPECT_EQ(Load(r, rec::Kind), kRecordMove);
        EXPECT_EQ(StateOf(1), kRecordPlanned);
        EXPECT_EQ(g_MotionWriteIndex, 2);
    }
}

TEST_F(MoveRecordTest, DirectionLinesAtRestAndOnlyOfAxesInUse) {
    Store(Block(), shm::DirInvertMask, 0x06);  // Y and Z lines inverted at rest
    Rapid(0, -10, 0, 1000);
    EXPECT_EQ(Load(Rec(1), rec::DirBits), 0x04);  // Y flipped back, Z at rest

    g_HoldAllAxes = 1;  // idle axes keep their lines out of the record
    Rapid(10, 0, 0, 1000);
    EXPECT_EQ(Load(Rec(2), rec::DirBits), 0x00);
    Store(Block(), shm::HeightAxis, 2);
    Rapid(10, 0, 0, 1000);
    EXPECT_EQ(Load(Rec(3), rec::DirBits), 0x04);
}

TEST_F(MoveRecordTest, AxisMovingLessThanAStepKeepsItsDirectionLine) {
    // A shallow slope in short records steps Y in some of them only. Where Y moves by less
    // than a step its line still points the way it travels, idle axes' lines held out or
    // not: dropped to rest in between, the line would change twice per Y step and the
    // engine would put an empty tick before each change.
    struct Case {
        int holdAll;
        int invert;
        float travelY;  // of the segment still ahead; 0 for an axis that does not move
        int dirBits;
    };
    const Case cases[] = {
        {1, 0x00, -0.4f, 0x02},  // negative: flipped, though no step
        {1, 0x02, 0.4f, 0x02},   // positive: at rest, in the record
        {1, 0x02, 0.0f, 0x00},   // idle: held out
        {0, 0x02, 0.0f, 0x02},   // idle, all lines in use: at rest
        {0, 0x02, -0.4f, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << c.holdAll << " invert " << c.invert << " travel " << c.travelY);
        ResetMotionQueue();
        g_HoldAllAxes = c.holdAll;
        Store(Block(), shm::DirInvertMask, c.invert);
        g_AxisPosition[1] = 5.0f;
        g_AxisSegmentEnd[1] = 5.0f + c.travelY;
        g_StepDelta[0] = 10;
        g_StepDelta[1] = 0;
        g_StepDelta[2] = 0;
        g_AxisMoveSpeed[0] = 1000;
        g_AxisMoveSpeed[1] = c.travelY != 0.0f ? 40 : 0;
        g_AxisMoveSpeed[2] = 0;
        g_MoveKind = interp::kCodeG1;
        QueueLinearMove(0);
        EXPECT_EQ(Load(Rec(1), rec::DirBits) & 0x06, c.dirBits);
        EXPECT_EQ(Load(Rec(1), rec::AxisDir, 1), 0);
        EXPECT_EQ(Load(Rec(1), rec::AxisIncrement, 1), 0);
    }
}

TEST_F(MoveRecordTest, SlaveAxisTakesItsMastersDirection) {
    Store(Block(), shm::MasterSlave, 0, 2);
    Rapid(-10, 0, 0, 1000);
    EXPECT_EQ(Load(Rec(1), rec::AxisDir, 2), -1);
    EXPECT_EQ(Load(Rec(1), rec::AxisIncrement, 2), 0);
}

TEST_F(MoveRecordTest, BacklashOnReversalOnlyAndOneShotTakeUp) {
    g_BacklashEnabled = 1;
    Store(Block(), shm::BacklashSteps, 0, 3);
    struct Step {
        int dx;
        int override;
        int ticks;
    };
    const Step steps[] = {
        {100, -1, 103},   // first move: direction unknown until now
        {100, -1, 100},   // same direction: no backlash
        {-100, -1, 103},  // reversal
        {-100, -1, 100},
        {100, 1, 102},    // one-shot take-up 1: backlash - 1 on the way up
        {-100, 1, 101},   // and 1 on the way down
        {-100, -1, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.dx << " override " << s.override);
        g_BacklashOverride[0] = s.override;
        const int index = g_MotionWriteIndex;
        Rapid(s.dx, 0, 0, 1000);
        EXPECT_EQ(Load(Rec(index), rec::Ticks), s.ticks);
        EXPECT_EQ(g_BacklashOverride[0], -1);
    }
}

TEST_F(MoveRecordTest, FeedFactorCeilingAndPlannedSpeeds) {
    struct Case {
        int moveKind;
        int speed;
        float velocity;
        int unitMode;
        float ceiling;
        int baseRate;
        int feedLimit;
        int cruise;
    };
    // 100 steps per unit: F = speed / feed rate x velocity / 60 x 100 steps/s.
    const Case cases[] = {
        {interp::kCodeG1, 4000, 600.0f, 0, 0.0f, 8000, 8192, 1000},  // F 1000 caps the plan
        {interp::kCodeG1, 1000, 6000.0f, 0, 0.0f, 2000, 65535, 2000},  // room for twice the feed
        {interp::kCodeG1, 1000, 6000.0f, 0, 1.5f, 2000, 49152, 1500},
        {interp::kCodeG1, 1000, 1.0f, 2, 0.0f, 2000, 65535, 2000},     // per revolution: x 60
        {interp::kCodeG0, 3000, 600.0f, 0, 0.0f, 3000, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " velocity " << c.velocity);
        ResetMotionQueue();
        g_StepsPerUnit[0] = 100.0f;
        g_AxisVelocity[0] = c.velocity;
        g_AxisUnitMode[0] = c.unitMode;
        g_MaxFeedFactor = c.ceiling;
        Move(c.moveKind, 1000, 0, 0, c.speed);
        void* r = Rec(1);
        EXPECT_EQ(Load(r, rec::BaseRate), c.baseRate);
        EXPECT_EQ(Load(r, rec::FeedLimit), c.feedLimit);
        EXPECT_EQ(Load(r, rec::CruiseSpeed), c.cruise);
        EXPECT_EQ(g_PreviousPlan.feedLimited, c.moveKind == interp::kCodeG1 ? 1 : 0);
    }
}

TEST_F(MoveRecordTest, SegmentWithoutStepsQueuesNothing) {
    g_PendingLaserId = 5;
    Rapid(0, 0, 0, 1000);
    EXPECT_EQ(g_MotionWriteIndex, 1);
    EXPECT_EQ(StateOf(1), kRecordFree);
    EXPECT_EQ(Load(Block(), shm::LaserPowerOn), 0);
    EXPECT_EQ(g_PendingLaserId, 5);
}

TEST_F(MoveRecordTest, SlowLoopsSwitchedAroundSwitchAndProbeMoves) {
    g_LoopsPerInterrupt = 500;
    g_DefaultSlowLoops = 6;
    g_ProbeEngineVar = 1;
    struct Step {
        int slowLoops;
        int probeFlags;
        bool command;
        int args[5];
    };
    const Step steps[] = {
        {3, 0, true, {3, 3, 0, 1, 0}},
        {3, 0, false, {}},               // already slow
        {0, 0, true, {500, 512, 0, 30, 0}},
        {0, 0, false, {}},
        {0, 0x01, true, {6, 6, 0, 1, 0}},  // a probe move: the default loop count
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "slow " << s.slowLoops << " probe " << s.probeFlags);
        g_SlowLoopsNext = s.slowLoops;
        g_ProbeFlagsNext = s.probeFlags;
        const int first = g_MotionWriteIndex;
        Rapid(10, 0, 0, 1000);
        const int moveIndex = s.command ? NextRingIndex(first) : first;
        EXPECT_EQ(g_MotionWriteIndex, NextRingIndex(moveIndex));
        EXPECT_EQ(Load(Rec(moveIndex), rec::Kind), kRecordMove);
        EXPECT_EQ(Load(Rec(moveIndex), rec::ProbeFlags), s.probeFlags);
        if (!s.command) continue;
        EXPECT_EQ(Load(Rec(first), rec::Kind), kRecordCommand);
        EXPECT_EQ(Load(Rec(first), rec::CommandCode), motion::kCommandSlowLoops);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Load(Rec(first), rec::CommandArgs, i), s.args[i]) << i;
    }
}

TEST_F(MoveRecordTest, LaserWordsAndPowerGate) {
    g_PendingLaserId = 77;
    g_LaserMode = 1;
    g_LaserPowerRatio = 0.5f;
    Move(interp::kCodeG1, 10, 0, 0, 1000);
    EXPECT_EQ(Load(Rec(1), rec::LaserPower), 77);
    EXPECT_EQ(Load(Block(), shm::LaserPowerOn), 1);
    EXPECT_EQ(g_PendingLaserId, -1);
    EXPECT_EQ(Load(Rec(1), rec::PowerRatio), 32768);
    EXPECT_EQ(Load(Rec(1), rec::RasterMode), 1);

    g_LaserPowerRatio = 1.0f;
    g_AuxPerFeed = 0.5f;
    Move(interp::kCodeG1, 0, 0, 10, 1000);  // no X or Y: the laser is not gated by it
    EXPECT_EQ(Load(Rec(2), rec::LaserPower), -1);
    EXPECT_EQ(Load(Block(), shm::LaserPowerOn), 1);
    EXPECT_EQ(Load(Rec(2), rec::PowerRatio), 0xFFFF);
    EXPECT_EQ(Load(Rec(2), rec::RasterMode), 0);
    EXPECT_EQ(Load(Rec(2), rec::PowerPerFeed), 500);

    Rapid(10, 0, 0, 1000);
    EXPECT_EQ(Load(Rec(3), rec::RasterMode), 0);
    EXPECT_EQ(Load(Rec(3), rec::PowerPerFeed), 0);
}

TEST_F(MoveRecordTest, KindAndDisplayPositionStamped) {
    g_RecordKindNext = kRecordMoveToSwitches;
    g_StepDelta[0] = 10;
    g_AxisMoveSpeed[0] = 500;
    g_MoveKind = interp::kCodeG0;
    QueueLinearMove(4321);
    EXPECT_EQ(Load(Rec(1), rec::Kind), kRecordMoveToSwitches);
    EXPECT_EQ(Load(Rec(1), rec::DisplayPos), 4321);
}

}  // namespace
}  // namespace recordstest
