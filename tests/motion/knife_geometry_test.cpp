// The tilted blade's offsets: the tip about the knife axis, and the sideways travel of the
// blade over the lift height, with the tilt's sign choosing the side.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "motion/knife_geometry.h"

namespace {

struct GeometryCase {
    float tilt;
    float x;
    float y;
    float y2;
    double degrees;
    BladeOffsets expected;
};

class KnifeGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToolSettings();
        ResetWorkModeSettings();
        g_KnifeSettings.z = 5.0f;
        g_KnifeSettings.p = -1.0f;
    }
    void TearDown() override {
        ResetToolSettings();
        ResetWorkModeSettings();
    }
};

TEST_F(KnifeGeometryTest, TipAndLiftOffsetsForEachTiltAndDirection) {
    const GeometryCase cases[] = {
        // Upright blade, tip 1 ahead along X: it turns with the knife, no lift travel.
        {0.0f, 1.0f, 0.0f, 0.0f, 0.0, {1.0, 0.0, -1.0, 0.0, 0.0, 0.0}},
        {0.0f, 1.0f, 0.0f, 0.0f, 90.0, {0.0, 1.0, 0.0, -1.0, 0.0, 0.0}},
        // The second Y of L30.1 adds to KNIFEANGLE= Y.
        {0.0f, 0.0f, 0.5f, 0.5f, 0.0, {0.0, 1.0, 0.0, -1.0, 0.0, 0.0}},
        // 45 degrees over a lift of 6 travels 6 sideways; a negative tilt the other side.
        {45.0f, 0.0f, 0.0f, 0.0f, 0.0, {0.0, 0.0, 0.0, 0.0, 0.0, 6.0}},
        {45.0f, 0.0f, 0.0f, 0.0f, 90.0, {0.0, 0.0, 0.0, 0.0, 6.0, 0.0}},
        {-45.0f, 1.0f, 0.0f, 0.0f, 0.0, {-1.0, 0.0, 1.0, 0.0, 0.0, -6.0}},
        // A blade lying flat would travel without end: no travel instead.
        {90.0f, 0.0f, 0.0f, 0.0f, 0.0, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
    };
    for (const GeometryCase& c : cases) {
        g_KnifeGeometry.a = c.tilt;
        g_KnifeGeometry.x = c.x;
        g_KnifeGeometry.y = c.y;
        g_KnifeOffsetY2 = c.y2;
        const BladeOffsets got = BladeGeometry(c.degrees * std::numbers::pi / 180.0, c.degrees);
        EXPECT_NEAR(got.tipX, c.expected.tipX, 1e-5) << c.tilt << " " << c.degrees;
        EXPECT_NEAR(got.tipY, c.expected.tipY, 1e-5) << c.tilt << " " << c.degrees;
        EXPECT_NEAR(got.oppositeX, c.expected.oppositeX, 1e-5) << c.tilt << " " << c.degrees;
        EXPECT_NEAR(got.oppositeY, c.expected.oppositeY, 1e-5) << c.tilt << " " << c.degrees;
        EXPECT_NEAR(got.liftX, c.expected.liftX, 1e-4) << c.tilt << " " << c.degrees;
        EXPECT_NEAR(got.liftY, c.expected.liftY, 1e-4) << c.tilt << " " << c.degrees;
        EXPECT_TRUE(std::isfinite(got.liftX) && std::isfinite(got.liftY));
    }
}

}  // namespace
