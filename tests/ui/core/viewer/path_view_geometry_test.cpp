// The path view's mapping, zoom limits, grid step, clipping, cursor text and pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/settings/settings_limits.h"
#include "data/settings/units.h"
#include "square_table_fixture.h"
#include "ui/core/viewer/path_view_geometry.h"
#include "ui/core/viewer/path_view_pixels.h"

namespace {

using PathViewGeometryTest = uicoretest::SquareTableTest;

// Checks the path view's arithmetic from window to pixels: which windows may be zoomed to, how
// world and pixel positions convert, how wide the grid is, where lines are cut and what is written
// into the image. The mapping tests set the area before the window and run on the fixture's 36 by
// 36 table. The grid, clipping and pixel tests call free functions on plain values and need no
// fixture.
TEST_F(PathViewGeometryTest, ZoomLimits) {
    struct Case {
        ViewWindow window;
        bool allowed;
    };
    // Both sides must be at least 0.5 and at most 360, ten times the table's 36. The last window
    // is only 11 wide and is refused for where it lies.
    const Case cases[] = {
        {{-1, 37, -1, 37}, true},
        {{0, 0.49f, 0, 10}, false},
        {{0, 10, 0, 0.49f}, false},
        {{0, 0.5f, 0, 0.5f}, true},
        {{0, 361, 0, 10}, false},
        {{0, 360, 0, 360}, true},
        {{-10001, -9990, 0, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathViewGeometry::ZoomAllowed(c.window), c.allowed) << c.window.left << " " << c.window.right;
    }
}

TEST_F(PathViewGeometryTest, CursorAtTheAreasBottomLeftIsTheWindowCorner) {
    PathViewGeometry geometry;
    geometry.SetArea(500, 386);
    geometry.SetWindow({-1, 37, -1, 37}, -1);
    // ToWorld counts pixel rows downwards, so row 386 of a 386 high area is the window's bottom,
    // -1.
    const PixelPoint world = geometry.ToWorld(0, 386);
    EXPECT_EQ(CursorText(world.x, world.y, 0, 0, app::kUnitInch, 'X', 'Y', 2, true),
              "X:-1.0000 in., Y:-1.0000 in. [2 in.]          ");
    // The position is in inches and the offset in the shown unit: 1 inch is 25.4 mm, less 0.5
    // gives 24.9. The trailing blanks belong to the text.
    EXPECT_EQ(CursorText(25.4f / 25.4f, 0, 0.5f, 0, app::kUnitMillimetre, 'X', 'Y', 0, false),
              "X:24.9000 mm., Y:0.0000 mm.                      ");
}

TEST_F(PathViewGeometryTest, CentringAndZeroSizeArea) {
    PathViewGeometry geometry;
    geometry.SetArea(400, 200);
    geometry.SetWindow({0, 10, 0, 10}, 1);
    // The tighter side sets the scale: 400/10 is 40, 200/10 is 20, so 20. The width then holds 20
    // units for a window of 10, and half the spare 10 is the offset of 5, or 100 pixels.
    EXPECT_FLOAT_EQ(geometry.Scale(), 20.0f);
    EXPECT_FLOAT_EQ(geometry.OffsetX(), 5.0f);
    EXPECT_FLOAT_EQ(geometry.ToPixel(0, 0).x, 100.0f);
    EXPECT_FLOAT_EQ(geometry.ToPixel(10, 10).y, 200.0f);

    PathViewGeometry empty;
    empty.SetArea(0, 0);
    empty.SetWindow({-1, 37, -1, 37}, 1);
    // With no area the scale is 0, and ToWorld must give the window's corner instead of dividing
    // by it.
    EXPECT_EQ(empty.Scale(), 0.0f);
    const PixelPoint world = empty.ToWorld(10, 10);
    EXPECT_EQ(world.x, -1.0f);
    EXPECT_EQ(world.y, -1.0f);
}

TEST(PathViewGridStep, FirstStepWideEnough) {
    const float mmToInch = UnitFactor(app::kUnitMillimetre, app::kUnitInch);
    // A step of 2 at 10 pixels a unit just reaches the 20 wanted. In millimetres 50 would give
    // 19.7 pixels, so 100 is taken. The last case gets 10000 although that covers only 10 pixels.
    EXPECT_EQ(GridStep(1.0f, 10.0f, 20), 2);
    EXPECT_EQ(GridStep(mmToInch, 10.0f, 20), 100);
    EXPECT_EQ(GridStep(1.0f, 0.001f, 20), 10000);
}

TEST(PathViewClip, Cases) {
    struct Case {
        const char* name;
        float in[4];
        bool drawn;
        float out[4];
    };
    // The diagonal reaches y 0 halfway, at x 55. The corner case is at y 110 when x reaches 0,
    // already above the area, so nothing is left to draw.
    const Case cases[] = {
        {"inside", {10, 10, 50, 60}, true, {10, 10, 50, 60}},
        {"equal points", {10, 10, 10, 10}, false, {}},
        {"both left", {-5, 10, -1, 60}, false, {}},
        {"both above", {5, 101, 60, 150}, false, {}},
        {"crosses the left edge", {-10, 50, 10, 50}, true, {0, 50, 10, 50}},
        {"second beyond right", {90, 20, 110, 20}, true, {90, 20, 100, 20}},
        {"across both", {-10, 50, 110, 50}, true, {0, 50, 100, 50}},
        {"diagonal through the bottom", {50, -50, 60, 50}, true, {55, 0, 60, 50}},
        {"misses the corner", {-10, 90, 10, 130}, false, {}},
    };
    for (const Case& c : cases) {
        // Copies, because ClipToArea moves the end points in place.
        float x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        EXPECT_EQ(ClipToArea(x1, y1, x2, y2, 100, 100), c.drawn) << c.name;
        if (!c.drawn) continue;
        EXPECT_FLOAT_EQ(x1, c.out[0]) << c.name;
        EXPECT_FLOAT_EQ(y1, c.out[1]) << c.name;
        EXPECT_FLOAT_EQ(x2, c.out[2]) << c.name;
        EXPECT_FLOAT_EQ(y2, c.out[3]) << c.name;
    }
}

TEST(PathViewPixels, StepperSetsTheLineAndDotsRapids) {
    std::vector<std::uint32_t> bits(20 * 10, 0);
    const PixelImage image{bits.data(), 20, 20, 10};
    // Both ends lie outside the 20 pixel row; the part inside must still be filled from edge to
    // edge.
    StepLine(image, -5, 2, 25, 2, 0xff00ff00u, false);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(bits[2 * 20 + x], 0xff00ff00u) << x;
    StepLine(image, 0, 5, 11, 5, 0xffff0000u, true);
    int set = 0;
    for (int x = 0; x < 20; ++x) set += bits[5 * 20 + x] != 0;
    EXPECT_EQ(set, 6) << "three on, three off over twelve pixels";
    StepLine(image, 3, 0, 3, 9, 0xff0000ffu, false);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(bits[y * 20 + 3], 0xff0000ffu);
}

TEST(PathViewPixels, ScanColoursAndAveraging) {
    const std::uint32_t grey = ScanSampleColour(5, 1024, 0, 0.5f, 0, 10);
    // 5 is halfway from 0 to 10, and half of 255 cut to a whole number is 127, or 7f.
    EXPECT_EQ(grey, 0xff7f7f7fu);
    EXPECT_EQ(ScanSampleColour(5, 1024, 1, 0.5f, 0, 10), kScanRed) << "an error word";
    EXPECT_EQ(ScanSampleColour(5, 100, 0, 0.5f, 0, 10), kScanRed) << "a weak signal";
    EXPECT_EQ(ScanSampleColour(-5, 1024, 0, 0.5f, 0, 10), 0xff000000u) << "below low is black";
    EXPECT_EQ(ScanSampleColour(50, 1024, 0, 0.5f, 0, 10), 0xffffffffu);
    EXPECT_EQ(AverageColour(kScanRed, grey), kScanRed) << "red stays red after a later row";
    EXPECT_EQ(AverageColour(grey, kScanRed), kScanRed);
    // Black gives way to the other colour instead of darkening it; otherwise channels are
    // averaged, as in (255 + 127) / 2 = 191, or bf.
    EXPECT_EQ(AverageColour(0xff000000u, grey), grey);
    EXPECT_EQ(AverageColour(0xffffffffu, 0xff7f7f7fu), 0xffbfbfbfu);
}

}  // namespace
