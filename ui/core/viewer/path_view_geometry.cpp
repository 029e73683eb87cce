// World window, pixel mapping, zoom limits, grid step, clipping and cursor text.
#include "ui/core/viewer/path_view_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/settings/settings_limits.h"
#include "data/settings/units.h"

namespace {

// Maps a world window in inches onto a pane of pixels and back, and supplies the zoom limits, grid
// step, line clipping and cursor text that go with it. SetArea stores the pane's size and
// SetWindow derives scale and offsets from it, so a new size takes effect in the scale with the
// next SetWindow. ToPixel and ToWorld then use the same scale and offsets. The remaining functions
// work on their arguments and the table settings alone.
constexpr float kMinWindow = 0.5f;
constexpr float kMaxTableMultiple = 10.0f;
constexpr float kMaxCoordinate = 10000.0f;

bool Outside(float x, float y, float width, float height) {
    return x < 0 || x > width || y < 0 || y > height;
}

// The crossing of the line with one edge, when it lies on the edge inside the area and
// between the two points.
bool Between(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Moves one end of the line to the edge x = `edge`, or leaves it alone when the crossing lies
// outside the area or the segment. From (-10, 0) to (10, 20) with edge 0, y = 0 + 20 * 10 / 20 =
// 10, and the first end becomes (0, 10).
void ClipAtX(float edge, bool low, float& x1, float& y1, float& x2, float& y2, float height) {
    const float y = y1 + (y2 - y1) * (edge - x1) / (x2 - x1);
    if (y < 0 || y > height || !Between(edge, x1, x2) || !Between(y, y1, y2)) return;
    // `low` tells which side of the edge is outside, and so which end has to move.
    const bool secondBeyond = low ? x2 <= edge : x2 >= edge;
    if (secondBeyond) {
        x2 = edge;
        y2 = y;
    } else {
        x1 = edge;
        y1 = y;
    }
}

void ClipAtY(float edge, bool low, float& x1, float& y1, float& x2, float& y2, float width) {
    const float x = x1 + (x2 - x1) * (edge - y1) / (y2 - y1);
    if (x < 0 || x > width || !Between(x, x1, x2) || !Between(edge, y1, y2)) return;
    const bool secondBeyond = low ? y2 <= edge : y2 >= edge;
    if (secondBeyond) {
        x2 = x;
        y2 = edge;
    } else {
        x1 = x;
        y1 = edge;
    }
}

const char* UnitText(int unit) {
    switch (unit) {
        case app::kUnitCentimetre: return "cm.";
        case app::kUnitMillimetre: return "mm.";
        default: return "in.";
    }
}

}  // namespace

void PathViewGeometry::SetArea(int width, int height) {
    m_Width = std::max(width, 0);
    m_Height = std::max(height, 0);
}

bool PathViewGeometry::ZoomAllowed(const ViewWindow& w) {
    if (std::fabs(w.right - w.left) < kMinWindow || std::fabs(w.top - w.bottom) < kMinWindow) return false;
    // A table 48 wide allows a window up to 480 wide.
    if (w.right - w.left > kMaxTableMultiple * (g_TableExtents[1] - g_TableExtents[0])) return false;
    if (w.top - w.bottom > kMaxTableMultiple * (g_TableExtents[3] - g_TableExtents[2])) return false;
    for (float v : {w.left, w.right, w.bottom, w.top}) {
        // Written as a negated test so that a NaN is refused as well.
        if (!(std::fabs(v) <= kMaxCoordinate)) return false;
    }
    return true;
}

void PathViewGeometry::FitScale() {
    const float width = m_Window.right - m_Window.left;
    const float height = m_Window.top - m_Window.bottom;
    // Catches empty, reversed and NaN windows; scale 0 then marks that there is no mapping.
    if (!(width > 0) || !(height > 0)) {
        m_Scale = 0.0f;
        return;
    }
    // One scale for both axes keeps the proportions, and the smaller ratio makes both fit: 800 x
    // 600 pixels for 40 x 20 gives min(20, 30) = 20.
    m_Scale = std::min(m_Width / width, m_Height / height);
}

void PathViewGeometry::SetWindow(const ViewWindow& window, int centring) {
    m_Window = window;
    FitScale();
    // Centring 0 keeps the earlier offsets, 1 computes them anew, and other values leave them at
    // zero.
    if (centring == 0) return;
    m_OffsetX = m_OffsetY = 0.0f;
    if (centring != 1 || m_Scale <= 0) return;
    // Offsets are in world units. A square window of 30 in 800 x 600 pixels has scale 20 and 200
    // pixels to spare, so 100 / 20 = 5 on each side.
    if (m_Width > m_Height) m_OffsetX = static_cast<float>((m_Width - m_Height) / 2) / m_Scale;
    if (m_Height > m_Width) m_OffsetY = static_cast<float>((m_Height - m_Width) / 2) / m_Scale;
}

// The result's y counts upward from the bottom of the pane, whereas ToWorld takes a y counted from
// the top.
PixelPoint PathViewGeometry::ToPixel(float x, float y) const {
    return {(x - m_Window.left + m_OffsetX) * m_Scale, (y - m_Window.bottom + m_OffsetY) * m_Scale};
}

PixelPoint PathViewGeometry::ToWorld(int x, int y) const {
    // A pane of no size has no scale; its only point is the window's corner.
    const float scale = m_Scale > 0 ? m_Scale : 1.0f;
    const float px = m_Scale > 0 ? static_cast<float>(x) : 0.0f;
    const float py = m_Scale > 0 ? static_cast<float>(m_Height - y) : 0.0f;
    return {px / scale + m_Window.left - m_OffsetX, py / scale + m_Window.bottom - m_OffsetY};
}

int GridStep(float unitToInch, float scale, int spacingPx) {
    for (int step : {1, 2, 5, 10, 20, 50, 100, 1000}) {
        // Takes the first step whose lines are far enough apart. For millimetres at scale 20 one
        // unit is about 0.79 pixels, so a spacing of 10 skips step 10 (7.9) and takes 20 (15.7).
        if (step * unitToInch * scale >= spacingPx) return step;
    }
    return 10000;
}

bool ClipToArea(float& x1, float& y1, float& x2, float& y2, float width, float height) {
    if (x1 == x2 && y1 == y2) return false;
    const bool out1 = Outside(x1, y1, width, height);
    const bool out2 = Outside(x2, y2, width, height);
    if (out1 && out2) {
        // Both ends beyond the same side cannot cross the area. Ends beyond different sides may,
        // so they go on to the clipping.
        if ((x1 < 0 && x2 < 0) || (x1 > width && x2 > width) || (y1 < 0 && y2 < 0) ||
            (y1 > height && y2 > height)) {
            return false;
        }
    }
    if (!out1 && !out2) return true;
    if (x1 != x2) {
        ClipAtX(0, true, x1, y1, x2, y2, height);
        ClipAtX(width, false, x1, y1, x2, y2, height);
    }
    // The x edges may already have moved an end, so this works on the shortened line.
    if (y1 != y2) {
        ClipAtY(0, true, x1, y1, x2, y2, width);
        ClipAtY(height, false, x1, y1, x2, y2, width);
    }
    // A line that crossed no edge inside the area misses it; a rounding of the crossing
    // may leave a point a hair outside, which the pixel stepper bounds anyway.
    constexpr float kSlack = 1.0f;
    // Shifting by 1 and widening by 2 accepts -1 to width + 1.
    return !Outside(x1 + kSlack, y1 + kSlack, width + 2 * kSlack, height + 2 * kSlack) &&
           !Outside(x2 + kSlack, y2 + kSlack, width + 2 * kSlack, height + 2 * kSlack);
}

std::string CursorText(float x, float y, float localOriginX, float localOriginY, int unit,
                       char firstAxis, char secondAxis, int gridStep, bool grid) {
    const float toUnit = UnitFactor(app::kUnitInch, unit);
    // The position is converted from inches first; the origin is subtracted as it is, so it must
    // already be in `unit`. 2 inches with an origin of 10 mm shows 40.8.
    const float shownX = x * toUnit - localOriginX;
    const float shownY = y * toUnit - localOriginY;
    const char* unitText = UnitText(unit);
    char text[160];
    if (grid) {
        std::snprintf(text, sizeof text, "%c:%.4f %s, %c:%.4f %s [%d %s]          ", firstAxis, shownX,
                      unitText, secondAxis, shownY, unitText, gridStep, unitText);
    } else {
        std::snprintf(text, sizeof text, "%c:%.4f %s, %c:%.4f %s                      ", firstAxis, shownX,
                      unitText, secondAxis, shownY, unitText);
    }
    return text;
}
