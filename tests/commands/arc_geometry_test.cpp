// Arc geometry worked by hand: chord counts, sweeps in both directions, the radius
// correction table, and the centre of a radius arc.
#include <cmath>
#include <numbers>

#include "data/settings/settings_gcode.h"
#include "motion/arc_test_settings.h"
#include "data/settings/settings_runtime.h"
#include "commands/arc_commands.h"
#include "motion/arc_expansion.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class ArcGeometryTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        arctest::SetArcDefaults();
        g_DistanceMode = 'Z';
    }
};

PlanePoint Polar(float radius, float degrees) {
    return {radius * std::cos(degrees * kPi / 180.0f), radius * std::sin(degrees * kPi / 180.0f)};
}

struct DivisionCase {
    const char* name;
    float radius;
    float fromDegrees;
    float toDegrees;
    bool clockwise;
    float sweepDegrees;
    int chords;
};

TEST_F(ArcGeometryTest, ChordCountsAndSweeps) {
    const DivisionCase cases[] = {
        // 91 by the degree rule; the tolerance alone asks for 79 (steps of 1.15 degrees).
        {"quarter, radius 10", 10.0f, 0.0f, 90.0f, false, 90.0f, 91},
        // 2 pi 0.05 / 0.01 = 31.4 chords of the minimum length; the tolerance needs 6.
        {"quarter, radius 0.05", 0.05f, 0.0f, 90.0f, false, 90.0f, 31},
        // Clockwise from 0 to 90 degrees goes the long way round. A sweep that crosses
        // the half turn gains the table's turn 6.28318, a hair under 360 degrees, so its
        // whole degrees round down by one.
        {"three quarters clockwise", 10.0f, 0.0f, 90.0f, true, 270.0f, 270},
        {"past 180 counter-clockwise", 10.0f, 90.0f, 0.0f, false, 270.0f, 270},
        {"half clockwise", 1.0f, 180.0f, 0.0f, true, 180.0f, 180},
        {"whole turn counter-clockwise", 2.0f, 30.0f, 30.0f, false, 360.0f, 360},
        {"whole turn clockwise", 2.0f, 30.0f, 30.0f, true, 360.0f, 360},
        // Radius 0.01: the whole circle is 6 chords of the minimum length; the tolerance
        // step is 2 acos(0.95) = 36.4 degrees, so 3 for a quarter.
        {"tiny quarter", 0.01f, 0.0f, 90.0f, false, 90.0f, 6},
    };
    for (const DivisionCase& c : cases) {
        const ArcDivision arc = DivideArc(Polar(c.radius, c.fromDegrees), Polar(c.radius, c.toDegrees), c.clockwise);
        EXPECT_NEAR(arc.sweep * 180.0f / kPi, c.sweepDegrees, 0.01f) << c.name;
        EXPECT_EQ(arc.chords, c.chords) << c.name;
        EXPECT_NEAR(arc.radius, c.radius, 1e-5f) << c.name;
    }
}

TEST_F(ArcGeometryTest, CoarserToleranceNeverDropsBelowTheDegreeRule) {
    g_ArcChordTolerance = 0.5f;
    EXPECT_EQ(DivideArc(Polar(10, 0), Polar(10, 90), false).chords, 91);
    // Longer minimum chords: a whole circle of radius 1 holds 62.8 chords of 0.1, which
    // caps the degree rule (91); the tolerance asks for 25.
    g_ArcSegmentLength = 0.1f;
    g_ArcChordTolerance = 0.0005f;
    EXPECT_EQ(DivideArc(Polar(1, 0), Polar(1, 90), false).chords, 62);
}

TEST_F(ArcGeometryTest, RadiusCorrectionInterpolatesByDirection) {
    g_ArcRadiusCorrection[0] = 0.01f;
    g_ArcRadiusCorrection[8] = 0.01f;
    const struct {
        float degrees;
        float correction;
    } cases[] = {{0, 0.01f}, {22.5f, 0.005f}, {45, 0}, {180, 0}, {315, 0}, {337.5f, 0.005f}, {360, 0.01f},
                 {-22.5f, 0.005f}, {405, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(ArcRadiusCorrection(c.degrees * kPi / 180.0f), c.correction, 1e-4f) << c.degrees;
    }
}

struct CentreCase {
    const char* name;
    PlanePoint end;
    float radius;
    int direction;
    PlanePoint centre;
};

TEST_F(ArcGeometryTest, CentreFromRadius) {
    constexpr float kNone = interp::kUnsetValue;
    const CentreCase cases[] = {
        // Chord (0,0)-(1,0) of length 1, radius 0.5: the centre is its middle.
        {"half circle", {1, 0}, 0.5f, interp::kClockwise, {0.5f, 0}},
        // Chord (0,0)-(1,1), radius 1: middle (0.5, 0.5), h = k c = 0.7071, k = 0.5.
        {"G2 R+", {1, 1}, 1.0f, interp::kClockwise, {0, 1}},
        {"G2 R-", {1, 1}, -1.0f, interp::kClockwise, {1, 0}},
        {"G3 R+", {1, 1}, 1.0f, interp::kCounterClockwise, {1, 0}},
        {"G3 R-", {1, 1}, -1.0f, interp::kCounterClockwise, {0, 1}},
        // 2 x (0.4 + 0.01) < 1: out of reach; radius 0 never reaches.
        {"unreachable", {1, 0}, 0.4f, interp::kClockwise, {kNone, kNone}},
        {"radius 0", {1, 0}, 0.0f, interp::kClockwise, {kNone, kNone}},
        {"no end", {kNone, kNone}, 1.0f, interp::kClockwise, {kNone, kNone}},
        // Within the tolerance: 2 x (0.495 + 0.01) >= 1, h = sqrt|0.245 - 0.25|.
        {"within tolerance", {1, 0}, 0.495f, interp::kClockwise, {0.5f, 0.0707f}},
        // An absent end coordinate takes the start's: chord (0,0)-(0,2).
        {"only Y", {kNone, 2}, 1.0f, interp::kCounterClockwise, {0, 1}},
    };
    for (const CentreCase& c : cases) {
        const PlanePoint centre = ArcCentreFromRadius({0, 0}, c.radius, c.end, c.direction);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-3f) << c.name;
        EXPECT_NEAR(centre.y, c.centre.y, 1e-3f) << c.name;
    }
}

TEST_F(ArcGeometryTest, CentreFromRadiusStartsInProgramCoordinatesWhenAbsolute) {
    g_WorkOffset[0] = 10.0f;
    g_LocalOffset[1] = 5.0f;
    g_AxisPosition[0] = 10.0f;
    g_AxisPosition[1] = 5.0f;
    const PlanePoint unset{interp::kUnsetValue, interp::kUnsetValue};
    PlanePoint centre = ArcCentreFromRadius(unset, 0.5f, {1, 0}, interp::kClockwise);
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
    g_DistanceMode = '[';
    centre = ArcCentreFromRadius(unset, 0.5f, {11, 5}, interp::kClockwise);
    EXPECT_NEAR(centre.x, 10.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace interptest
