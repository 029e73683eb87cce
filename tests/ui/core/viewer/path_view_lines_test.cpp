// The redraw's inline line mapping gives the very pixels of the mapping, the clipping and
// lround taken one step at a time: on exact halves either side of zero, on the edges,
// beyond them, far away, and for coordinates that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "data/settings/settings_limits.h"
#include "square_table_fixture.h"
#include "ui/core/viewer/path_view_geometry.h"
#include "ui/core/viewer/path_view_lines.h"

namespace {

// Compares PixelLineMapper with a slow reference built from ToPixel, ClipToArea and lround.
// StepByStep produces the reference as an Expected, and ExpectSame runs both on one line and
// compares first the drawn flag, then the four pixel coordinates. The main test feeds it chosen
// edge cases and a pseudo-random spread in four views. The last test covers StepPixelLine, which
// takes such a PixelLine and writes it into an image.
struct Expected {
    bool drawn;
    PixelLine line;
};

Expected StepByStep(const PathViewGeometry& g, float x1, float y1, float x2, float y2) {
    const PixelPoint a = g.ToPixel(x1, y1);
    const PixelPoint b = g.ToPixel(x2, y2);
    float ax = a.x, ay = a.y, bx = b.x, by = b.y;
    // Clipping comes before rounding, so the cut is made on the exact line and not on one already
    // shifted to whole pixels.
    if (!ClipToArea(ax, ay, bx, by, static_cast<float>(g.Width()), static_cast<float>(g.Height()))) return {false, {}};
    const int h = g.Height();
    // Rows are flipped after rounding, and the order shows on halves: with height 100 and ay 0.5
    // this gives 100 - 1 = 99, while rounding 99.5 would give 100.
    return {true,
            {static_cast<int>(std::lround(ax)), h - static_cast<int>(std::lround(ay)),
             static_cast<int>(std::lround(bx)), h - static_cast<int>(std::lround(by))}};
}

class PathViewLinesTest : public uicoretest::SquareTableTest {
protected:
    static void ExpectSame(const PathViewGeometry& g, float x1, float y1, float x2, float y2) {
        const Expected expected = StepByStep(g, x1, y1, x2, y2);
        // Filled with -7 so that a coordinate Map leaves unwritten shows up in the comparison.
        PixelLine line{-7, -7, -7, -7};
        const bool drawn = PixelLineMapper(g).Map(x1, y1, x2, y2, line);
        ASSERT_EQ(drawn, expected.drawn) << x1 << "," << y1 << " " << x2 << "," << y2;
        // A line that is not drawn has no pixels to compare.
        if (!drawn) return;
        EXPECT_EQ(line.x1, expected.line.x1) << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_EQ(line.y1, expected.line.y1) << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_EQ(line.x2, expected.line.x2) << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_EQ(line.y2, expected.line.y2) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
};

TEST_F(PathViewLinesTest, MapGivesThePixelsOfMappingClippingAndRounding) {
    struct View {
        int width, height;
        ViewWindow window;
        int centring;
    };
    // Scale 1 with the origin at the corner puts world halves on pixel halves.
    const View views[] = {
        {100, 100, {0, 100, 0, 100}, -1},
        {100, 60, {-50, 50, -30, 30}, -1},
        {640, 480, {-1, 37, -1, 37}, 1},
        {1280, 1024, {16.1f, 19.9f, 16.1f, 19.9f}, 0},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const View& v : views) {
        PathViewGeometry g;
        g.SetArea(v.width, v.height);
        g.SetWindow(v.window, v.centring);
        const float l = v.window.left, r = v.window.right, b = v.window.bottom, t = v.window.top;
        // Offsets are taken from the window's edges so that each view gets the same situations. In
        // the first view 1.49999994 lies just under the half and rounds to 1, while 1.5 rounds to
        // 2. For nan and infinite ends both ways only have to agree.
        const float lines[][4] = {
            {l + 0.5f, b + 0.5f, l + 2.5f, b + 1.5f},   {l - 0.5f, b + 3, l + 4.5f, b + 3},
            {l + 1.49999994f, b, l + 1.5f, b + 9},       {l - 1.5f, b - 1.5f, r + 1.5f, t + 1.5f},
            {l - 3, b - 3, l - 1, t + 5},                {l, b, l, b},
            {l + 0.2f, b + 0.2f, l + 0.4f, b + 0.3f},   {r, t, l, b},
            {1e4f, b + 1, -1e4f, b + 2},                {l + 1, b - 1e4f, l + 2, t + 1e4f},
            {nan, b + 1, l + 3, b + 3},                  {l + 1, b + 1, inf, b + 2},
            {r - 0.5f, t - 0.5f, r + 0.5f, t + 0.5f},   {l + 3, -inf, l + 3, inf},
        };
        for (const auto& line : lines) ExpectSame(g, line[0], line[1], line[2], line[3]);
        // A spread of short and long lines over and around the window.
        std::uint32_t seed = 99;
        // A fixed seed repeats the numbers in every view. The top 24 bits over 2^24 fit a float
        // exactly and stay below 1.
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        const float w = r - l, h = t - b;
        for (int i = 0; i < 20000; ++i) {
            // Starts range from half a window before the lower edge to half a window past the
            // upper one.
            const float x = l - w / 2 + 2 * w * next(), y = b - h / 2 + 2 * h * next();
            // Even rounds make lines of at most 1% of the width each way, odd ones up to 40%.
            const float reach = (i % 2 == 0 ? 0.02f : 0.8f) * w;
            ExpectSame(g, x, y, x + reach * (next() - 0.5f), y + reach * (next() - 0.5f));
            // An ASSERT leaves only ExpectSame, so the loop has to stop itself at the first
            // mismatch.
            if (HasFailure()) return;
        }
    }
}

TEST(PathViewPixelLines, OnePixelLineSetsThatPixelOnlyInsideTheImage) {
    std::vector<std::uint32_t> bits(8 * 4, 0);
    const PixelImage image{bits.data(), 8, 6, 4};  // a stride wider than the image
    StepPixelLine(image, {2, 1, 2, 1}, 0xff123456u, true);
    EXPECT_EQ(bits[1 * 8 + 2], 0xff123456u) << "a dotted line's first pixel is on";
    // Column 6 is outside the image but inside the stride, so a stray write would land in the
    // buffer and be counted below. Column -1 would hit the row before, and row 4 lies past the
    // last word.
    for (const PixelLine outside : {PixelLine{6, 0, 6, 0}, PixelLine{-1, 2, -1, 2}, PixelLine{0, 4, 0, 4}}) {
        StepPixelLine(image, outside, 0xffffffffu, false);
    }
    int set = 0;
    for (std::uint32_t pixel : bits) set += pixel != 0;
    EXPECT_EQ(set, 1);
}

}  // namespace
