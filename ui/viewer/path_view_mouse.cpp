// The path view's mouse: zoom to the table, pan, rubber band zoom, click zoom and the
// cursor coordinates. Only in the path mode, once its background is drawn.
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

#include "data/settings/settings_limits.h"
#include "motion/display/display_state.h"
#include "data/state/run_state.h"
#include "data/shared/shared_fields.h"
#include "ui/viewer/path_view.h"

namespace {

// Turns presses, moves and releases into new view windows handed to ZoomTo. A press with Shift
// alone or Control alone acts at once and sets m_Handled; a plain press only notes the button, and
// the left one also starts a possible drag. Moves raise m_DragState from 1 to 2 once the rectangle
// is large enough, and the release then picks the rectangle zoom, the click zoom or nothing.
// Pixels become view units by dividing by the geometry's scale, with y turned over because pixels
// count downwards.
constexpr int kMinDragPixels = 4;
constexpr int kMaxClickZoomLag = 500;
constexpr float kClickZoom = 1.1f;

// Bytes of display records the screen is behind the machine: 0 while no record runs
// (position -1), counted forward around the ring.
int DisplayLag() {
    // Without shared memory there is no lag to measure, so 0 lets click zooms through.
    if (g_SharedMemory == nullptr) return 0;
    const int position = Load(g_SharedMemory, shm::DisplayPosition);
    if (position < 0) return 0;
    return DisplayQueueDistance(g_DisplayReadPos.load(), position);
}

}  // namespace

bool CViewDispDraw::InsideArea(QPoint point) const {
    // Both far edges count as inside: a point with x equal to the width passes.
    return point.x() >= 0 && point.y() >= 0 && point.x() <= m_Geometry.Width() && point.y() <= m_Geometry.Height();
}

void CViewDispDraw::ZoomToTable() {
    const float b = g_TableMargin;
    // The margin widens every side: extents 0, 1000, 0, 500 with a margin of 10 give -10, 1010,
    // -10, 510.
    ZoomTo({g_TableExtents[0] - b, g_TableExtents[1] + b, g_TableExtents[2] - b, g_TableExtents[3] + b}, -1);
}

void CViewDispDraw::PanTo(QPoint point) {
    if (!InsideArea(point) || m_Geometry.Scale() <= 0) return;
    const float scale = m_Geometry.Scale();
    // Brings the clicked point to the centre while the window keeps its size. With a width of 400,
    // a scale of 2 and a click at x 300, dx is (200 - 300) / 2 = -50, so subtracting it moves the
    // window 50 units to the right.
    const float dx = static_cast<float>(m_Geometry.Width() / 2 - point.x()) / scale;
    const float dy = static_cast<float>(m_Geometry.Height() / 2 + point.y() - m_Geometry.Height()) / scale;
    const ViewWindow w = StoredViewWindow();
    ZoomTo({w.left - dx, w.right - dx, w.bottom - dy, w.top - dy}, 0);
}

void CViewDispDraw::ZoomByClick(bool in) {
    // Each click zoom starts from the stored window, and none is made while the screen is more
    // than kMaxClickZoomLag bytes behind. The scale is a divisor below, so it must be above 0.
    if (DisplayLag() > kMaxClickZoomLag || m_Geometry.Scale() <= 0) return;
    const float scale = m_Geometry.Scale();
    const ViewWindow w = StoredViewWindow();
    // The zoom keeps the middle of the view, not the clicked point; taking off the offset gives
    // the coordinate at the area's left edge.
    const float cx = w.left - m_Geometry.OffsetX() + static_cast<float>(m_Geometry.Width() / 2) / scale;
    const float cy = w.bottom - m_Geometry.OffsetY() + static_cast<float>(m_Geometry.Height() / 2) / scale;
    // The shorter side sets a square window. An area of 400 by 300 at scale 2 has a side of 150,
    // so h is about 68.2 zooming in and 82.5 zooming out.
    const float side = static_cast<float>(std::min(m_Geometry.Width(), m_Geometry.Height())) / scale;
    const float h = in ? side / kClickZoom / 2 : side * kClickZoom / 2;
    ZoomTo({cx - h, cx + h, cy - h, cy + h}, 1);
}

void CViewDispDraw::ZoomToRectangle() {
    const float scale = m_Geometry.Scale();
    if (scale <= 0) return;
    // A drag up or to the left gives a negative width or height; normalizing makes the sizes below
    // positive.
    const QRect r = m_ZoomRect.normalized();
    const float cx = static_cast<float>(r.width() / 2 + r.left()) / scale;
    const float cy = static_cast<float>(m_Geometry.Height() - r.height() / 2 - r.top()) / scale;
    // The longer side decides, so the whole rectangle fits a square window: 100 by 40 pixels at
    // scale 2 give a half side of 25 units.
    const float half = static_cast<float>(std::max(r.width(), r.height())) / 2 / scale;
    const ViewWindow w = StoredViewWindow();
    const float left = w.left - m_Geometry.OffsetX();
    const float bottom = w.bottom - m_Geometry.OffsetY();
    ZoomTo({cx - half + left, cx + half + left, cy - half + bottom, cy + half + bottom}, 1);
}

void CViewDispDraw::mousePressEvent(QMouseEvent* event) {
    if (m_Mode != kPath || !m_BackgroundDrawn) return;
    const QPoint point = event->position().toPoint();
    const Qt::KeyboardModifiers keys = event->modifiers();
    // Compared for equality, so Shift and Control together match neither and count as a plain
    // press.
    const bool shiftOnly = keys == Qt::ShiftModifier;
    const bool controlOnly = keys == Qt::ControlModifier;
    if (event->button() == Qt::LeftButton) {
        m_LeftDown = true;
        if (shiftOnly || controlOnly) {
            if (shiftOnly) ZoomToTable(); else PanTo(point);
            m_Handled = true;
            ShowCursorText(point, false);
            return;
        }
        m_DragState = 1;
        m_DragStart = point;
        m_ZoomRect = QRect(point, point);
    } else if (event->button() == Qt::RightButton) {
        m_RightDown = true;
        if (shiftOnly || controlOnly) {
            if (shiftOnly) ZoomToTable(); else PanTo(point);
            m_Handled = true;
            ShowCursorText(point, false);
        }
    }
}

void CViewDispDraw::mouseMoveEvent(QMouseEvent* event) {
    if (m_Mode != kPath || !m_BackgroundDrawn) return;
    const QPoint point = event->position().toPoint();
    if (point.x() > m_Geometry.Width() || point.y() > m_Geometry.Height()) return;
    // Both directions must reach the minimum: a drag of 30 by 2 pixels stays in state 1, and its
    // release is still a click zoom.
    const bool farEnough = std::abs(point.x() - m_DragStart.x()) >= kMinDragPixels &&
                           std::abs(point.y() - m_DragStart.y()) >= kMinDragPixels;
    if (m_DragState == 1) {
        m_ZoomRect = QRect(m_DragStart, point);
        if (farEnough) {
            m_DragState = 2;
            m_Handled = true;
        }
        update();
    } else if (m_DragState == 2 && farEnough) {
        m_ZoomRect = QRect(m_DragStart, point);
        update();
    }
    ShowCursorText(point, false);
}

void CViewDispDraw::mouseReleaseEvent(QMouseEvent* event) {
    if (m_Mode != kPath) return;
    // A release that comes before the repaint of a zoom made by its own press still ends
    // the press: a kept "handled" flag would swallow the next plain click.
    const bool act = m_BackgroundDrawn;
    const QPoint point = event->position().toPoint();
    // The button flag is set only by a press that was accepted, so a release whose press was
    // ignored does nothing.
    if (event->button() == Qt::LeftButton && m_LeftDown) {
        m_LeftDown = false;
        if (act && m_DragState == 2) {
            ZoomToRectangle();
        } else if (act && !m_Handled) {
            ZoomByClick(true);
        }
        m_DragState = 0;
        m_Handled = false;
        if (act) ShowCursorText(point, false);
    } else if (event->button() == Qt::RightButton && m_RightDown) {
        m_RightDown = false;
        if (act && !m_Handled) ZoomByClick(false);
        m_Handled = false;
        if (act) ShowCursorText(point, false);
    }
}
