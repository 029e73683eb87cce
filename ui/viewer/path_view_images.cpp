// The drawing window's images: a bitmap before and while it is engraved, and the image of
// a laser scan, which laser scanning fills from the job thread.
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/state/run_state.h"
#include "data/shared/shared_fields.h"
#include "platform/files.h"
#include "ui/viewer/path_view.h"

namespace {

// Shows a bitmap before and during engraving, and a laser scan as it grows. LoadBitmapPreview
// takes the status text from the file's header and scales the picture to fit; SetEngraveProgress
// then sets the row up to which PaintBitmap uncovers it. The scan methods change the image under
// m_ScanLock and queue the repaint to the widget's thread, where PaintScanImage copies it under
// the same lock.
constexpr double kInchesPerMetre = 39.37007874015748;
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 44;

// Copied with memcpy because header fields need not be aligned: the width lies at byte 18 of the
// file.
template <class T>
T Field(const unsigned char* bytes, int offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

}  // namespace

// A file that can't be opened, a short header or a resolution of zero or less leaves the present
// view in place, since these checks come before ShowGenerating.
void CViewDispDraw::LoadBitmapPreview(const std::string& imageFile, int mode, int) {
    std::FILE* file = OpenFileShared(imageFile.c_str(), "rb");
    if (!file) {
        update();
        return;
    }
    unsigned char header[kFileHeaderBytes + kInfoHeaderBytes] = {};
    const bool whole = std::fread(header, sizeof header, 1, file) == 1;
    CloseFileShared(file);
    const unsigned char* info = header + kFileHeaderBytes;
    const std::int32_t imageWidth = Field<std::int32_t>(info, 4);
    // A negative height marks a top-down bitmap; its size is the magnitude.
    const std::int32_t imageHeight = std::abs(Field<std::int32_t>(info, 8));
    const int bits = Field<std::uint16_t>(info, 14);
    // The header stores pixels per metre: 11811 gives about 300 per inch, and 3000 pixels then
    // measure 10 inches.
    double resX = Field<std::int32_t>(info, 24) / kInchesPerMetre;
    double resY = Field<std::int32_t>(info, 28) / kInchesPerMetre;
    if (!whole || resX <= 0 || resY <= 0) {
        update();
        return;
    }
    double sizeX = imageWidth / resX;
    double sizeY = imageHeight / resY;
    const float unitsPerMetre = g_SharedMemory ? Load(g_SharedMemory, shm::UnitsPerMetre) : 0.0f;
    const char* unit = "in.";
    if (unitsPerMetre == 100.0f || unitsPerMetre == 1000.0f) {
        // Sizes grow and resolutions shrink by the same factor: 10 in. at 300 becomes 254 mm at
        // about 11.8. Other values, or no shared memory, keep inches.
        const double factor = unitsPerMetre == 100.0f ? 2.54 : 25.4;
        unit = unitsPerMetre == 100.0f ? "cm." : "mm.";
        resX /= factor;
        resY /= factor;
        sizeX *= factor;
        sizeY *= factor;
    }
    // Has to come before the status text and the mode are set, as it resets both.
    ShowGenerating();
    char text[160];
    std::snprintf(text, sizeof text, "%.1fx%.1f%s %.0fx%.0fres. %dbit", sizeX, sizeY, unit, resX, resY, bits);
    m_StatusText = text;
    const QImage full(QString::fromStdString(imageFile));
    MeasureArea();
    const int areaWidth = m_Geometry.Width(), areaHeight = m_Geometry.Height();
    m_ImageScale = 1.0f;
    if (!full.isNull()) {
        // The limit of 1 keeps small pictures from being enlarged. A 2000 x 1000 picture in a 500
        // x 400 area gets the scale 0.25 and becomes 500 x 250, placed at 0, 75.
        m_ImageScale = std::min({1.0f, static_cast<float>(areaWidth) / full.width(),
                                 static_cast<float>(areaHeight) / full.height()});
        m_Bitmap = full.scaled(static_cast<int>(full.width() * m_ImageScale),
                               static_cast<int>(full.height() * m_ImageScale));
    } else {
        m_Bitmap = QImage();
    }
    m_ImageOrigin = QPoint(std::max(0, (areaWidth - m_Bitmap.width()) / 2), std::max(0, (areaHeight - m_Bitmap.height()) / 2));
    m_Mode = mode;
    m_EngravedRow = m_PreviousRow = 0;
    update();
}

void CViewDispDraw::SetEngraveProgress(int row) {
    m_PreviousRow = m_EngravedRow;
    m_EngravedRow = row;
    update();
}

void CViewDispDraw::PaintBitmap(QPainter& painter) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Painting on this copy detaches it, so m_Bitmap keeps the whole picture.
    QImage shown = m_Bitmap;
    if (m_Mode == kBitmapEngrave && !shown.isNull()) {
        QPainter white(&shown);
        // The picture is uncovered from the bottom: at height 250, scale 0.25 and row 400, the
        // upper 150 rows are white and the lower 100 show.
        const int rows = shown.height() - static_cast<int>(m_EngravedRow * m_ImageScale);
        white.fillRect(0, 0, shown.width(), std::max(0, rows), Qt::white);
    }
    painter.drawImage(m_ImageOrigin, shown);
    DrawTextStrip(painter);
}

void CViewDispDraw::BeginScanImage(int mode, int columns, int rows, float low, float high) {
    {
        std::lock_guard<std::mutex> lock(m_ScanLock);
        const int areaWidth = width(), areaHeight = std::max(0, height() - kTextStripHeight);
        float scale = 1.0f;
        // The tests avoid dividing by a zero size.
        if (columns > 0) scale = std::min(scale, static_cast<float>(areaWidth) / columns);
        if (rows > 0) scale = std::min(scale, static_cast<float>(areaHeight) / rows);
        m_ImageScale = scale;
        // At least one pixel each way, so the image is never null.
        const int w = std::max(1, static_cast<int>(columns * scale));
        const int h = std::max(1, static_cast<int>(rows * scale));
        m_ScanImage = QImage(w, h, QImage::Format_ARGB32);
        m_ScanImage.fill(Qt::black);
        m_ImageOrigin = QPoint(std::max(0, (areaWidth - w) / 2), std::max(0, (areaHeight - h) / 2));
        char text[80];
        std::snprintf(text, sizeof text, "Zodoviv Laser Scan: %d x %d", columns, rows);
        m_StatusText = text;
        m_ScanLow = low;
        m_ScanHigh = high;
        m_Mode = mode;
    }
    // Widgets may be updated only on their own thread, so the call is queued there, after the lock
    // is released.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void CViewDispDraw::UpdateScanPixel(const ScanRow& row) {
    {
        std::lock_guard<std::mutex> lock(m_ScanLock);
        // Rows that arrive before BeginScanImage has made an image are dropped.
        if (m_ScanImage.isNull()) return;
        const PixelImage image{reinterpret_cast<std::uint32_t*>(m_ScanImage.bits()),
                               static_cast<int>(m_ScanImage.bytesPerLine() / 4), m_ScanImage.width(),
                               m_ScanImage.height()};
        PaintScanRow(image, row, m_ImageScale, m_ScanLow, m_ScanHigh);
    }
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void CViewDispDraw::PaintScanImage(QPainter& painter) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QImage copy;
    QPoint origin;
    {
        std::lock_guard<std::mutex> lock(m_ScanLock);
        // A deep copy lets the drawing run without the lock while the job thread goes on writing.
        copy = m_ScanImage.copy();
        origin = m_ImageOrigin;
    }
    painter.drawImage(origin, copy);
    DrawTextStrip(painter);
}
