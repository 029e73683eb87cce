// The path mode of the drawing window: building the view, the background, the segments
// of the draw file, the tool marker, the text strip and the view's zooms.
#include "ui/viewer/path_view.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_screen.h"
#include "data/settings/units.h"
#include "data/texts/texts.h"
#include "machine/material_rect_commands.h"
#include "motion/display/display_state.h"
#include "motion/move_transform.h"
#include "ui/core/viewer/draw_file.h"
#include "ui/core/viewer/path_view_lines.h"
#include "ui/core/panels/screen_layout.h"

// Draws the job's tool path into an off-screen image and copies that image to the window at each
// paint in path mode. The public methods change the counts, the stored view window or the mode and
// ask for an update; PaintPath then redraws the background if it was invalidated and adds the
// segments between the drawn and the wanted counts. A new view window resets the drawn counts, so
// the path is replayed from the draw file. The visible range lives in the global g_ViewWindow, and
// the last cursor position is global too.
QPoint g_LastCursorPoint;

ViewWindow StoredViewWindow() { return {g_ViewWindow[0], g_ViewWindow[1], g_ViewWindow[2], g_ViewWindow[3]}; }

void StoreViewWindow(const ViewWindow& w) {
    g_ViewWindow[0] = w.left;
    g_ViewWindow[1] = w.right;
    g_ViewWindow[2] = w.bottom;
    g_ViewWindow[3] = w.top;
}

namespace {

// Colour words and pen words of the layout (see the Viewer records).
enum LayoutColour { kBox = 0, kText = 1, kTable = 3, kFeed = 4, kRapid = 5, kPreFeed = 6, kPreRapid = 7,
                    kBackground = 8, kGrid = 9, kMarker = 10, kLocal = 11, kMaterial = 12 };
constexpr int kDottedKind = 2;
constexpr int kDefaultGridSpacing = 10;

// Layout colours hold red in the low byte, then green, then blue: 0x0000ff is pure red.
QColor FromColourRef(int colour) { return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff); }

// A negative layout value selects the default of 10; zero is kept and turns the grid off in
// DrawBackground.
int GridSpacing() {
    const int spacing = g_ScreenLayoutExtras.gridSpacing;
    return spacing < 0 ? kDefaultGridSpacing : spacing;
}

// The work origin, the tool marker and the material corners are multiplied by this before they are
// compared with the table extents or mapped to pixels.
float ToInch() { return UnitFactor(g_CurrentUnit, app::kUnitInch); }

}  // namespace

CViewDispDraw::CViewDispDraw(CViewDispFile& file, QWidget* parent) : QWidget(parent), m_File(file) {
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor text
    // would stand still otherwise.
    setMouseTracking(true);
    // Qt no longer clears the widget before a paint, so each mode's paint has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    setFont(font);
}

// Swaps red and blue to get the 0xffRRGGBB form the image's pixels use: layout colour 0x0000ff
// becomes 0xffff0000. A negative kind word means a solid line and a negative width word a width of
// 1; smaller widths from the layout are raised to 1.
CViewDispDraw::Pen CViewDispDraw::LayoutPen(int colourWord, int kindWord, int widthWord) const {
    const int colour = g_ScreenLayout.colours[colourWord];
    const std::uint32_t argb = 0xff000000u | (std::uint32_t(colour & 0xff) << 16) | (colour & 0xff00) |
                               ((colour >> 16) & 0xff);
    const bool dotted = kindWord >= 0 && g_ScreenLayout.colourKinds[kindWord] == kDottedKind;
    const int width = widthWord >= 0 ? std::max(1, g_ScreenLayout.colourSwitches[widthWord]) : 1;
    return {argb, dotted, width};
}

void CViewDispDraw::MeasureArea() {
    // The text strip takes the bottom 14 pixels; a widget lower than that gets an area of height
    // 0, not a negative one.
    m_Geometry.SetArea(width(), std::max(0, height() - kTextStripHeight));
}

// Resets the counts and sets kNothing, so callers must set their own mode and status text
// afterwards. It also hides the material rectangle, which is global state.
void CViewDispDraw::ShowGenerating() {
    m_CentreMessage = TranslateText("Generating...");
    m_StatusText.clear();
    m_PlannedCount = m_PlannedDrawn = m_DoneCount = m_DoneDrawn = m_SkippedCount = 0;
    m_BackgroundDrawn = false;
    m_Mode = kNothing;
    g_MaterialRect.shown = 0;
    update();
}

// Starts with the whole table and narrows the view to the path's extents when zoomToPath is 1. If
// ZoomTo refuses those extents, the table window stays in force.
void CViewDispDraw::BuildPathView(int zoomToPath, int centreMessage) {
    m_DragState = 0;
    MeasureArea();
    const float margin = g_TableMargin;
    // The margin widens each side: extents 0, 48, 0, 96 with a margin of 1 give the window -1, 49,
    // -1, 97.
    StoreViewWindow({g_TableExtents[0] - margin, g_TableExtents[1] + margin, g_TableExtents[2] - margin,
                     g_TableExtents[3] + margin});
    ShowGenerating();
    m_CentreMessageState = centreMessage;
    m_Geometry.SetWindow(StoredViewWindow(), -1);
    if (zoomToPath == 1) {
        ViewWindow path;
        // GetExtents fills left, bottom, right, top, which is not the member order of ViewWindow.
        m_File.GetExtents(path.left, path.bottom, path.right, path.top);
        ZoomTo(path, 0);
        // The planned count is left to PaintPath, which reads it from the file once the background
        // has been drawn.
        m_CountRefresh = true;
    }
    m_Geometry.SetWindow(StoredViewWindow(), -1);
    UpdateGridStep();
    m_ZoomRect = QRect(0, 0, m_Geometry.Width(), m_Geometry.Height());
    // A new QImage has undefined pixels; clearing m_BackgroundDrawn below makes the next paint
    // fill it. The minimum of 1 keeps the image valid when the area is empty.
    m_Image = QImage(std::max(1, m_Geometry.Width()), std::max(1, m_Geometry.Height()), kImageFormat);
    m_Mode = kPath;
    m_BackgroundDrawn = false;
    update();
}

// A refused window leaves the stored window, the counts and the image untouched.
bool CViewDispDraw::ZoomTo(const ViewWindow& window, int centring) {
    if (!PathViewGeometry::ZoomAllowed(window)) return false;
    StoreViewWindow(window);
    SetView(centring);
    UpdateGridStep();
    return true;
}

void CViewDispDraw::SetView(int centring) {
    m_DragState = 0;
    MeasureArea();
    // A changed view needs the path drawn anew: planned segments from record 0, done ones from the
    // first record after the skipped part. With 500 skipped and a done count of 800, records 500
    // to 799 are replayed as done.
    m_PlannedDrawn = 0;
    m_DoneDrawn = m_SkippedCount;
    m_Geometry.SetWindow(StoredViewWindow(), centring);
    m_ZoomRect = QRect(0, 0, m_Geometry.Width(), m_Geometry.Height());
    // The image is replaced only when the area's size changed; otherwise DrawBackground overwrites
    // the old one.
    if (m_Image.width() != std::max(1, m_Geometry.Width()) || m_Image.height() != std::max(1, m_Geometry.Height())) {
        m_Image = QImage(std::max(1, m_Geometry.Width()), std::max(1, m_Geometry.Height()), kImageFormat);
    }
    m_Mode = kPath;
    m_BackgroundDrawn = false;
    update();
}

// The step depends on the geometry's scale, so this has to follow SetWindow.
void CViewDispDraw::UpdateGridStep() { m_GridStep = GridStep(ToInch(), m_Geometry.Scale(), GridSpacing()); }

// A nonzero restartLine counts the segment as skipped: it moves the start of the done range and
// needs no repaint.
void CViewDispDraw::CountSegment(int restartLine) {
    if (restartLine != 0) {
        ++m_SkippedCount;
        return;
    }
    ++m_DoneCount;
    update();
}

void CViewDispDraw::RedrawPath(int refreshCount) {
    ViewWindow path;
    m_File.GetExtents(path.left, path.bottom, path.right, path.top);
    ZoomTo(path, 0);
    // The moves before the restart point are shown as planned only when the recording
    // holds the whole job (the flag); the ones after it are counted as done from here.
    if (refreshCount != 0) m_PlannedCount = m_File.GetCount();
    // Both counts start at the skipped count: with 200 skipped, the first segment drawn as done is
    // record 200.
    m_DoneCount = m_DoneDrawn = m_SkippedCount;
    ShowCursorText(g_LastCursorPoint, true);
    update();
}

void CViewDispDraw::FinishPath(int runMode) {
    // DrawTextStrip shows the centre text only while this is 1.
    m_CentreMessageState = 0;
    if (runMode != 0) {
        ViewWindow path;
        m_File.GetExtents(path.left, path.bottom, path.right, path.top);
        ZoomTo(path, 0);
        // Taking the file's full count makes the next paint draw the remaining records as done.
        m_DoneCount = m_File.GetCount();
        ShowCursorText(g_LastCursorPoint, true);
    }
    update();
}

void CViewDispDraw::SetWorkOrigin(float x, float y) {
    if (m_Mode != kPath) return;
    m_LocalX = x;
    m_LocalY = y;
    // The grid and the origin lines are part of the image, so the unchanged window is applied
    // again to force a full redraw.
    ZoomTo(StoredViewWindow(), 0);
    ShowCursorText(g_LastCursorPoint, true);
    update();
}

// The marker is painted over the copied image, never into it, so moving it needs no redraw of the
// path.
void CViewDispDraw::SetToolMarker(float x, float y) {
    m_MarkerX = x;
    m_MarkerY = y;
    update();
}

void CViewDispDraw::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    switch (m_Mode) {
        case kPath: PaintPath(painter); break;
        case kBitmapPreview:
        case kBitmapEngrave: PaintBitmap(painter); break;
        case kScan: PaintScanImage(painter); break;
        default: painter.fillRect(rect(), FromColourRef(g_ScreenLayout.colours[kBackground])); break;
    }
    // Only the paint that follows a synchronous record's replay lets the job thread on.
    if (m_AcknowledgePending) {
        m_AcknowledgePending = false;
        g_ViewHandshake.store(0);
    }
}

void CViewDispDraw::PaintPath(QPainter& painter) {
    // After BuildPathView with a zoom, two paints are needed: the first shows the background and
    // the centre text, the second reads the count here and draws the segments. A long path thus
    // doesn't hold back the first picture.
    if (m_BackgroundDrawn && m_CountRefresh) {
        m_PlannedCount = m_File.GetCount();
        m_CountRefresh = false;
    }
    if (!m_BackgroundDrawn) {
        DrawBackground();
        update();
        m_BackgroundDrawn = true;
    }
    if (m_BackgroundDrawn && !m_CountRefresh && (m_PlannedCount != 0 || m_DoneCount != 0)) {
        // Planned segments go first so that done ones cover them where both run.
        DrawSegments(m_PlannedCount, m_PlannedDrawn, false);
        DrawSegments(m_DoneCount, m_DoneDrawn, true);
    }
    painter.drawImage(0, 0, m_Image);
    // The zoom rectangle is drawn on the window only, so dragging it leaves no trace in the image.
    if (m_DragState == 2) {
        painter.setPen(QPen(palette().color(QPalette::Dark), 2));
        painter.drawRect(m_ZoomRect.normalized().adjusted(0, 0, 2, 2));
    }
    if (g_ScreenLayout.colourKinds[6] == 1) DrawToolMarker(painter);
    DrawTextStrip(painter);
}

// Draws the records from drawn up to count and advances drawn through the reference, so the next
// call goes on from there. From 0 to 2500 it reads chunks of 1024, 1024 and 452 records.
void CViewDispDraw::DrawSegments(int count, int& drawn, bool done) {
    const Pen rapid = done ? LayoutPen(kRapid, 2, 2) : LayoutPen(kPreRapid, 4, 4);
    const Pen feed = done ? LayoutPen(kFeed, 1, 1) : LayoutPen(kPreFeed, 3, 3);
    const PixelLineMapper mapper(m_Geometry);
    const PixelImage image = ImagePixels();
    // Wide pens need a painter; it is made for the first such line and kept for the rest.
    std::optional<QPainter> painter;
    const Pen* painterPen = nullptr;
    m_File.Rewind();
    if (m_ReadBuffer.empty()) m_ReadBuffer.resize(kReadChunk);
    for (int n = std::max(drawn, 0); n < count;) {
        const int wanted = std::min(count - n, kReadChunk);
        const int got = m_File.ReadRange(n, wanted, m_ReadBuffer.data());
        // Leaving before drawn moves on lets the next paint try the same chunk again.
        if (got < 0) return;
        // Records past a short read are skipped, as a failed read of one record is.
        n += wanted;
        drawn = n;
        for (int i = 0; i < got; ++i) {
            const DrawSegment& segment = m_ReadBuffer[i];
            // Records of other kinds take up a number in the count but draw nothing.
            if (segment.kind != kDrawRapid && segment.kind != kDrawFeed) continue;
            PixelLine line;
            if (!mapper.Map(segment.start[0], segment.start[1], segment.end[0], segment.end[1], line)) continue;
            const Pen& pen = segment.kind == kDrawRapid ? rapid : feed;
            // Thin lines are written straight into the image's pixels, without a painter.
            if (pen.width <= 1) {
                StepPixelLine(image, line, pen.colour, pen.dotted);
                continue;
            }
            if (!painter) painter.emplace(&m_Image);
            // Both pens outlive the loop, so comparing addresses is enough to set the painter's
            // pen only when the kind of move changes.
            if (painterPen != &pen) {
                SetPainterPen(*painter, pen);
                painterPen = &pen;
            }
            painter->drawLine(line.x1, line.y1, line.x2, line.y2);
        }
    }
}

void CViewDispDraw::DrawWorldLine(float x1, float y1, float x2, float y2, const Pen& pen) {
    // Lines the background draws unclipped are clipped too: what lies outside the image
    // would not show, and stepping it would cost time.
    PixelLine line;
    if (!PixelLineMapper(m_Geometry).Map(x1, y1, x2, y2, line)) return;
    if (pen.width <= 1) {
        StepPixelLine(ImagePixels(), line, pen.colour, pen.dotted);
        return;
    }
    QPainter painter(&m_Image);
    SetPainterPen(painter, pen);
    painter.drawLine(line.x1, line.y1, line.x2, line.y2);
}

// The stride is in pixels, four bytes each. The pointer holds only until m_Image is replaced or
// detached, so fetch it anew for each drawing pass.
PixelImage CViewDispDraw::ImagePixels() {
    return {reinterpret_cast<std::uint32_t*>(m_Image.bits()), static_cast<int>(m_Image.bytesPerLine() / 4),
            m_Image.width(), m_Image.height()};
}

void CViewDispDraw::SetPainterPen(QPainter& painter, const Pen& pen) {
    painter.setPen(QPen(QColor::fromRgba(pen.colour), pen.width, pen.dotted ? Qt::DotLine : Qt::SolidLine));
}

// Later layers cover earlier ones: grid, work origin lines, table border, then the material
// rectangle.
void CViewDispDraw::DrawBackground() {
    m_Image.fill(FromColourRef(g_ScreenLayout.colours[kBackground]));
    const float f = ToInch();
    const float xMin = g_TableExtents[0], xMax = g_TableExtents[1], yMin = g_TableExtents[2], yMax = g_TableExtents[3];
    if (GridSpacing() != 0) {
        UpdateGridStep();
        const float s = m_GridStep * f;
        // Steps back from the work origin to the first grid line inside the table, so that the
        // grid passes through the origin. With xMin 0, a step of 10 and the origin at 25, x goes
        // 25, 15, 5 and the lines fall at 5, 15, 25 and on. An origin left of the table starts the
        // grid at its edge; y works alike.
        float x = m_LocalX * f;
        while (x > xMin + s) x -= s;
        if (x < xMin) x = xMin;
        float y = m_LocalY * f;
        while (y > yMin + s) y -= s;
        if (y < yMin) y = yMin;
        if (x < xMax && y < yMax && s > 0) {
            const Pen grid = LayoutPen(kGrid, 5, 5);
            for (float gx = x; gx < xMax; gx += s) DrawWorldLine(gx, yMin, gx, yMax, grid);
            for (float gy = y; gy < yMax; gy += s) DrawWorldLine(xMin, gy, xMax, gy, grid);
        }
    }
    const Pen local = LayoutPen(kLocal, 7, 6);
    // Each origin line is drawn only when it lies strictly inside the table, so it never replaces
    // a border line.
    if (xMin < m_LocalX * f && m_LocalX * f < xMax) DrawWorldLine(m_LocalX * f, yMin, m_LocalX * f, yMax, local);
    if (yMin < m_LocalY * f && m_LocalY * f < yMax) DrawWorldLine(xMin, m_LocalY * f, xMax, m_LocalY * f, local);
    const Pen table = LayoutPen(kTable, 0, 0);
    DrawWorldLine(xMin, yMin, xMax, yMin, table);
    DrawWorldLine(xMax, yMin, xMax, yMax, table);
    DrawWorldLine(xMax, yMax, xMin, yMax, table);
    DrawWorldLine(xMin, yMax, xMin, yMin, table);
    const MaterialRect& m = g_MaterialRect;
    if (m.shown != 0 && m.width > 0 && m.height > 0) {
        float corners[4][2] = {{m.x, m.y}, {m.x + m.width, m.y}, {m.x + m.width, m.y + m.height}, {m.x, m.y + m.height}};
        const float angle = g_Rotation.angleDegrees * static_cast<float>(M_PI) / 180.0f;
        // Corner 0 is the pivot and stays put. At 90 degrees, with the pivot at 0, 0 and a width
        // of 4, corner 1 moves from 4, 0 to 0, 4.
        for (int i = 1; i < 4 && angle != 0; ++i) {
            const float dx = corners[i][0] - corners[0][0], dy = corners[i][1] - corners[0][1];
            corners[i][0] = corners[0][0] + dx * std::cos(angle) - dy * std::sin(angle);
            corners[i][1] = corners[0][1] + dx * std::sin(angle) + dy * std::cos(angle);
        }
        const Pen material = LayoutPen(kMaterial, 8, 7);
        for (int i = 0; i < 4; ++i) {
            // The modulo joins the last corner to the first.
            const int j = (i + 1) % 4;
            DrawWorldLine(corners[i][0] * f, corners[i][1] * f, corners[j][0] * f, corners[j][1] * f, material);
        }
    }
}

void CViewDispDraw::DrawToolMarker(QPainter& painter) {
    const float f = ToInch();
    const PixelPoint p = m_Geometry.ToPixel(m_MarkerX * f, m_MarkerY * f);
    const int x = static_cast<int>(std::lround(p.x));
    // The mapped y counts from the bottom, widget rows from the top: in an area 400 high, 100
    // becomes row 300.
    const int y = m_Geometry.Height() - static_cast<int>(std::lround(p.y));
    painter.setPen(FromColourRef(g_ScreenLayout.colours[kMarker]));
    // y grows upward in the drawing, so +2 is above.
    const int points[13][2] = {{0, 0},  {-1, -2}, {0, -2}, {1, -2}, {-1, 2}, {0, 2}, {1, 2},
                               {2, 1},  {2, 0},   {2, -1}, {-2, 1}, {-2, 0}, {-2, -1}};
    for (const auto& d : points) painter.drawPoint(x + d[0], y + d[1]);
}

void CViewDispDraw::DrawTextStrip(QPainter& painter) {
    if (m_Mode == kPath && m_CentreMessageState == 1) {
        painter.setPen(FromColourRef(g_ScreenLayout.colours[kText]));
        painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(m_CentreMessage));
    }
    if (m_Mode < kBitmapPreview || m_Mode > kScan) return;
    const QRect strip(0, height() - kTextStripHeight, width(), kTextStripHeight);
    painter.fillRect(strip, FromColourRef(g_ScreenLayout.colours[kBox]));
    painter.setPen(FromColourRef(g_ScreenLayout.colours[kText]));
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(m_StatusText));
}

// With keep set, point is ignored and the last position is used again, so the text follows a
// changed view or origin while the mouse rests. Only the strip is repainted.
void CViewDispDraw::ShowCursorText(QPoint point, bool keep) {
    if (!keep) g_LastCursorPoint = point;
    const QPoint p = g_LastCursorPoint;
    const PixelPoint world = m_Geometry.ToWorld(p.x(), p.y());
    m_StatusText = CursorText(world.x, world.y, m_LocalX, m_LocalY, g_CurrentUnit, g_AxisLetters[0],
                              g_AxisLetters[1], m_GridStep, GridSpacing() != 0);
    update(0, height() - kTextStripHeight, width(), kTextStripHeight);
}
