// World lines to whole image pixels for a redraw of up to a million segments: the
// geometry's mapping, the area's clipping and the rounding, inline, with the common cases
// (both ends inside, both ends on one pixel) taken before the general code. Every result
// equals ToPixel, ClipToArea and lround applied one line at a time.
#pragma once

#include <cmath>
#include <cstdint>

#include "ui/core/viewer/path_view_geometry.h"
#include "ui/core/viewer/path_view_pixels.h"

// A line in image pixels, rows counted from the top.
struct PixelLine {
    int x1, y1, x2, y2;
};

class PixelLineMapper {
public:
    explicit PixelLineMapper(const PathViewGeometry& geometry)
        : m_Left(geometry.Window().left), m_Bottom(geometry.Window().bottom), m_OffsetX(geometry.OffsetX()),
          m_OffsetY(geometry.OffsetY()), m_Scale(geometry.Scale()), m_Height(geometry.Height()),
          m_AreaWidth(static_cast<float>(geometry.Width())), m_AreaHeight(static_cast<float>(geometry.Height())) {}

    // False when the line leaves nothing to draw in the area.
    bool Map(float x1, float y1, float x2, float y2, PixelLine& out) const {
        // The same operations in the same order as PathViewGeometry::ToPixel.
        float ax = (x1 - m_Left + m_OffsetX) * m_Scale;
        float ay = (y1 - m_Bottom + m_OffsetY) * m_Scale;
        float bx = (x2 - m_Left + m_OffsetX) * m_Scale;
        float by = (y2 - m_Bottom + m_OffsetY) * m_Scale;
        if (ax == bx && ay == by) return false;
        if (!Inside(ax, ay) || !Inside(bx, by)) {
            if (!ClipToArea(ax, ay, bx, by, m_AreaWidth, m_AreaHeight)) return false;
        }
        out = {Round(ax), m_Height - Round(ay), Round(bx), m_Height - Round(by)};
        return true;
    }

private:
    // As ClipToArea's own test, so a NaN counts as inside there and here alike.
    bool Inside(float x, float y) const { return !(x < 0 || x > m_AreaWidth || y < 0 || y > m_AreaHeight); }

    // lround, without the library call for the pixel range: the difference from the
    // truncated value is exact for any float below 2^24, and those above are whole.
    static int Round(float v) {
        constexpr float kFastRange = 1073741824.0f;  // 2^30
        if (!(v > -kFastRange && v < kFastRange)) return static_cast<int>(std::lround(v));
        const int whole = static_cast<int>(v);
        const float fraction = v - static_cast<float>(whole);
        // Sums of comparisons: halves are as common as not, too many for branches to guess.
        return whole + static_cast<int>(fraction >= 0.5f) - static_cast<int>(fraction <= -0.5f);
    }

    float m_Left, m_Bottom, m_OffsetX, m_OffsetY, m_Scale;
    int m_Height;
    float m_AreaWidth, m_AreaHeight;
};

// StepLine, with a line that starts and ends on one pixel set directly.
inline void StepPixelLine(const PixelImage& image, const PixelLine& line, std::uint32_t colour, bool dotted) {
    if (line.x1 == line.x2 && line.y1 == line.y2) {
        if (line.x1 >= 0 && line.x1 < image.width && line.y1 >= 0 && line.y1 < image.height) {
            image.bits[static_cast<std::ptrdiff_t>(line.y1) * image.stride + line.x1] = colour;
        }
        return;
    }
    StepLine(image, line.x1, line.y1, line.x2, line.y2, colour, dotted);
}
