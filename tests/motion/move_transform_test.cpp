// Targets through distance mode, scaling, offsets, clamping, remapping and rotation, and
// the rotation and turn helpers; every expected end worked out by hand.
#include <cmath>

#include "move_fixture.h"

namespace {

using movetest::kUnset;
using movetest::MoveTest;

// A target is scaled about the centre first and offset afterwards: 3 with scale 2 about 1 gives 1
// + (3 - 1) x 2 = 5, and offsets of 10 and 0.5 make it 15.5. An incremental target is scaled too,
// but ignores centre and offsets: 2 + 1.5 x 2 = 5.
struct TransformCase {
    const char* name;
    char distance;         // g_DistanceMode
    // Overrides the modal mode for one line, and 0 leaves the modal one in force. '[' over 'Z'
    // gives 2 + 1 = 3; 'Z' over '[' gives 1 + 10 = 11, with the work offset.
    char once;             // g_DistanceModeOnce
    // kUnset marks an axis that is not commanded. 0 is a real value: in incremental mode it is a
    // move of no length.
    float target[3];
    float scale;           // X and Y scale factor
    float centre;          // X and Y scale centre
    float work;            // X and Y work offset
    float local;           // X and Y local offset
    int useLocal;
    int useWork;
    float expected[3];
};

// Start: position X2 Y4 Z6, previous end X2 Y4 Z7.
constexpr TransformCase kTransformCases[] = {
    {"plain absolute", 'Z', 0, {3, kUnset, kUnset}, 1, 0, 0, 0, 1, 1, {3, 4, 7}},
    {"scale 2 about 1", 'Z', 0, {3, 1, kUnset}, 2, 1, 0, 0, 1, 1, {5, 1, 7}},
    {"scale and both offsets", 'Z', 0, {3, kUnset, kUnset}, 2, 1, 10, 0.5f, 1, 1, {15.5f, 4, 7}},
    {"local offset only", 'Z', 0, {3, kUnset, kUnset}, 1, 0, 10, 0.5f, 1, 0, {3.5f, 4, 7}},
    {"machine coordinates", 'Z', 0, {3, kUnset, kUnset}, 1, 0, 10, 0.5f, 0, 0, {3, 4, 7}},
    {"incremental, 0 is given", '[', 0, {1.5f, 0, kUnset}, 2, 7, 10, 1, 1, 1, {5, 4, 7}},
    {"one-line incremental", 'Z', '[', {1, kUnset, kUnset}, 1, 0, 10, 0, 1, 1, {3, 4, 7}},
    {"one-line absolute", '[', 'Z', {1, kUnset, kUnset}, 1, 0, 10, 0, 1, 1, {11, 4, 7}},
    {"clamped to MAXPARAM", 'Z', 0, {1e9f, -1e9f, kUnset}, 1, 0, 0, 0, 1, 1, {99999, -99999, 7}},
};

TEST_F(MoveTest, TargetsThroughDistanceModeScalingAndOffsets) {
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        const float position[3] = {2, 4, 6};
        for (int axis = 0; axis < 3; ++axis) {
            g_AxisPosition[axis] = position[axis];
            // Z's previous end differs from its position, so the expected 7 shows that an axis
            // left out keeps the end and not the position of 6.
            g_AxisSegmentEnd[axis] = axis == 2 ? 7.0f : position[axis];
            g_MoveTarget[axis] = c.target[axis];
        }
        for (int axis = 0; axis < 2; ++axis) {
            g_ScaleFactor[axis] = c.scale;
            g_ScaleCentre[axis] = c.centre;
            g_WorkOffset[axis] = c.work;
            g_LocalOffset[axis] = c.local;
        }
        g_DistanceMode = c.distance;
        g_DistanceModeOnce = c.once;
        g_MoveKind = interp::kCodeG1;
        ASSERT_EQ(TransformTarget(1, c.useLocal, c.useWork), 0);
        for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(g_AxisSegmentEnd[axis], c.expected[axis]) << axis;
    }
}

// A word for a missing axis is no error: the call still returns 0, and Y's 9 is dropped.
TEST_F(MoveTest, AxisNotPresentKeepsItsEnd) {
    Store(Block(), shm::AxisPresent, 1, 0);
    g_AxisSegmentEnd[1] = 4.0f;
    g_MoveTarget[0] = 1.0f;
    g_MoveTarget[1] = 9.0f;
    ASSERT_EQ(TransformTarget(1, 1, 1), 0);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[0], 1.0f);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[1], 4.0f);
}

// An axis waiting to be homed stops a job move whatever the option says. The homing pass itself
// must get through, or the axis could not be homed, and for a continuous jog the option decides.
TEST_F(MoveTest, AxisStillToBeHomedRefusesTheMove) {
    struct Case {
        const char* name;
        int homingRun;
        int jogging;
        int jogOption;
        int error;
    } cases[] = {
        {"job move", 0, 0, 0, 60},
        {"homing pass moves it", 1, 0, 1, 0},
        {"jog with the option on", 0, 1, 1, 60},
        {"jog with the option off", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused case leaves 60 behind, which would otherwise be read as the next case's
        // result.
        g_LineError = 0;
        g_HomingPending[1] = 1;
        g_HomingRun = c.homingRun;
        g_JogContinuous = c.jogging;
        g_HomingRequired = c.jogOption;
        g_AxisSegmentEnd[1] = 0.0f;
        std::fill(g_MoveTarget, g_MoveTarget + 8, kUnset);
        g_MoveTarget[1] = 5.0f;
        EXPECT_EQ(TransformTarget(1, 1, 1), c.error);
        EXPECT_EQ(g_LineError, c.error);
        // A refusal must leave the end untouched, so that later moves are still planned from a
        // place the machine has reached.
        EXPECT_FLOAT_EQ(g_AxisSegmentEnd[1], c.error == 0 ? 5.0f : 0.0f);
    }
    g_JogContinuous = 0;
}

// The table swaps X and Y, which reads the same whether an entry names the source or the
// destination axis.
TEST_F(MoveTest, RemappingPermutesTheCommandedTargets) {
    g_AxisMapTable[0] = 1;
    g_AxisMapTable[1] = 0;
    g_AxisMapActive = 1;
    g_MoveTarget[0] = 1.0f;
    g_MoveTarget[1] = 2.0f;
    g_MoveTarget[2] = 3.0f;
    ASSERT_EQ(TransformTarget(1, 1, 1), 0);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[0], 2.0f);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[1], 1.0f);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[2], 3.0f);

    // The map stays active for this second call; it is the first argument of 0 that keeps X and Y
    // in place.
    g_MoveTarget[0] = 1.0f;
    g_MoveTarget[1] = 2.0f;
    ASSERT_EQ(TransformTarget(0, 0, 0), 0);  // machine moves are not remapped
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[0], 1.0f);
    EXPECT_FLOAT_EQ(g_AxisSegmentEnd[1], 2.0f);
}

TEST_F(MoveTest, RotationTurnsTheEndAboutItsCentre) {
    struct Case {
        const char* name;
        RotationSettings rotation;
        float x, y;
        // The previous end is already rotated, so a move without Y cannot take it from there
        // without turning it twice. With 2 kept here, the point is (3, 2), and 180 degrees make it
        // (-3, -2).
        float unrotatedY;  // the unrotated target Y a move without Y keeps
        float endX, endY;
    } cases[] = {
        {"90 about the origin", {0, 0, 90}, 1, 0, 0, 0, 1},
        {"90 about (1, 1)", {1, 1, 90}, 2, 1, 0, 1, 2},
        {"-90 about the origin", {0, 0, -90}, 0, 1, 0, 1, 0},
        {"450 is 90", {0, 0, 450}, 1, 0, 0, 0, 1},
        {"X alone takes the unrotated Y", {0, 0, 180}, 3, kUnset, 2, -3, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Rotation = c.rotation;
        g_UnrotatedTarget[1] = c.unrotatedY;
        g_MoveTarget[0] = c.x;
        g_MoveTarget[1] = c.y;
        g_MoveKind = interp::kCodeG1;
        ASSERT_EQ(TransformTarget(1, 1, 1), 0);
        EXPECT_NEAR(g_AxisSegmentEnd[0], c.endX, 1e-5);
        EXPECT_NEAR(g_AxisSegmentEnd[1], c.endY, 1e-5);
        // The commanded value is stored before rotation, ready for a later move that leaves X out.
        EXPECT_FLOAT_EQ(g_UnrotatedTarget[0], c.x);
    }
}

TEST(MoveTransform, QuadrantsAndRotationKeepTheDistance) {
    const PlanePoint centre{1, 1};
    // A point level with the centre counts as above it, and one straight over or under it counts
    // as right of it. The centre itself therefore falls in quadrant 1, (0, 1) in 2 and (1, 0) in
    // 4.
    EXPECT_EQ(PointQuadrant({1, 1}, centre), 1);
    EXPECT_EQ(PointQuadrant({0, 1}, centre), 2);
    EXPECT_EQ(PointQuadrant({0, 0}, centre), 3);
    EXPECT_EQ(PointQuadrant({1, 0}, centre), 4);
    // The offset from the centre is (3, 4), so the radius is 5 and the end can be checked against
    // a plain polar form.
    const PlanePoint turned = RotateAboutCentre({4, 5}, centre, 30.0f);
    EXPECT_NEAR(std::hypot(turned.x - 1.0f, turned.y - 1.0f), 5.0, 1e-5);
    const double polar = std::atan2(4.0, 3.0) + 30.0 * std::acos(-1.0) / 180.0;
    EXPECT_NEAR(turned.x, 1.0 + 5.0 * std::cos(polar), 1e-5);
    EXPECT_NEAR(turned.y, 1.0 + 5.0 * std::sin(polar), 1e-5);
    // The centre has no direction from itself, so the turn must leave it in place at any angle.
    const PlanePoint same = RotateAboutCentre(centre, centre, 77.0f);
    EXPECT_FLOAT_EQ(same.x, 1.0f);
    EXPECT_FLOAT_EQ(same.y, 1.0f);
}

// The turn goes from a to b and is brought into half a circle either way by whole turns: 10 - 350
// = -340 becomes 20, and 30 - 720 = -690 becomes 30.
TEST(MoveTransform, AngleDifferenceIsTheShortestSignedTurn) {
    struct Case {
        float a, b, turn;
        int sign;
    } cases[] = {
        {350, 10, 20, 1}, {10, 350, -20, -1}, {359, 1, 2, 1}, {1, 359, -2, -1},
        {0, 90, 90, 1},   {-170, 170, -20, -1}, {5, 5.0005f, 0, 0}, {720, 30, 30, 1},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that left the sign unwritten would fail,
        // also where 0 is due. The turn of 0.0005 lies within the tolerance, so only its sign
        // shows that it counts as none.
        int sign = 9;
        EXPECT_NEAR(AngleDifference(c.a, c.b, sign), c.turn, 1e-3) << c.a << " to " << c.b;
        EXPECT_EQ(sign, c.sign) << c.a << " to " << c.b;
    }
}

}  // namespace
